// Cost of the drawing kit's two hottest calls: a taskbar-sized picture read and drawn pixel by
// pixel from its file, and the clock text drawn with the pixel font.
#include <benchmark/benchmark.h>

#include <string>

#include "desktop/picture.hpp"
#include "draw/pixel_font.hpp"
#include "support/test_rig.hpp"

namespace {

using bevel::testing::TestRig;

std::string ThirtyTwoSquarePicture() {
  std::string text = "31,31\n";
  for (int i = 0; i < 32; ++i) {
    for (int k = 0; k < 32; ++k)
      text += std::to_string((i + k) % 17 == 0 ? 99 : (i ^ k) % 16) + ",";
    text += "\n";
  }
  return text;
}

void BM_DrawIcon32x32(benchmark::State& state) {
  TestRig rig;
  rig.platform.SelectGraphicsScreen();
  rig.WriteFile("run.ico", ThirtyTwoSquarePicture());
  bevel::shell::Shell shell(rig.platform);
  for (auto _ : state) {
    bevel::desktop::DrawIcon(shell, "run", 10, 460);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 32 * 32);
}
BENCHMARK(BM_DrawIcon32x32);

void BM_DrawClockText(benchmark::State& state) {
  TestRig rig;
  rig.platform.SelectGraphicsScreen();
  bevel::shell::Shell shell(rig.platform);
  for (auto _ : state) {
    bevel::draw::DrawText(shell, "12:05 PM", 580, 465, 0, bevel::draw::kNoShadow);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawClockText);

}  // namespace

BENCHMARK_MAIN();
