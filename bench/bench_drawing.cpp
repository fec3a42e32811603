// Cost of the drawing kit's two hottest calls: a picture read and drawn pixel by pixel from its
// file (taskbar-sized and desktop-icon-sized), and the clock text drawn with the pixel font.
#include <benchmark/benchmark.h>

#include <string>

#include "desktop/picture.hpp"
#include "draw/pixel_font.hpp"
#include "support/test_rig.hpp"

namespace {

using bevel::testing::TestRig;

// A square picture of `size` pixels with a few transparent ones.
std::string SquarePicture(int size) {
  std::string text = std::to_string(size - 1) + "," + std::to_string(size - 1) + "\n";
  for (int i = 0; i < size; ++i) {
    for (int k = 0; k < size; ++k)
      text += std::to_string((i + k) % 17 == 0 ? 99 : (i ^ k) % 16) + ",";
    text += "\n";
  }
  return text;
}

// range(0): the picture's size: 10, as the taskbar's icons (9 x 10 to 10 x 10), or 32, as the
// desktop icons.
void BM_DrawIcon(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  TestRig rig;
  rig.platform.SelectGraphicsScreen();
  rig.WriteFile("icon.ico", SquarePicture(size));
  bevel::context::Shell shell(rig.platform);
  for (auto _ : state) {
    bevel::desktop::DrawIcon(shell, "icon", 10, 400);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * size * size);
  state.SetLabel(size <= 10 ? "taskbar icon" : "desktop icon");
}
BENCHMARK(BM_DrawIcon)->Arg(10)->Arg(32)->ArgName("size")->Unit(benchmark::kMicrosecond);

void BM_DrawClockText(benchmark::State& state) {
  TestRig rig;
  rig.platform.SelectGraphicsScreen();
  bevel::context::Shell shell(rig.platform);
  for (auto _ : state) {
    bevel::draw::DrawText(shell.platform, "12:05 PM", 580, 465, 0, bevel::draw::kNoShadow);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawClockText);

}  // namespace

BENCHMARK_MAIN();
