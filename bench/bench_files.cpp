// Reading files through the platform: what opening a large picture costs when only its size is
// read (as DrawIcon's first open does), and a whole picture drawn item by item.
#include <benchmark/benchmark.h>

#include <string>

#include "context/shell_context.hpp"
#include "desktop/picture.hpp"
#include "support/test_rig.hpp"

namespace {

// A picture of width x height pixels in many colours, one column a line.
std::string Picture(int width, int height) {
  std::string text = std::to_string(width - 1) + "," + std::to_string(height - 1) + "\r\n";
  for (int i = 0; i < width; ++i) {
    for (int k = 0; k < height; ++k) text += std::to_string((i + k) % 16) + ",";
    text += "\r\n";
  }
  return text;
}

// Open, read W and H, close: on a full-screen picture of about 1 MB.
void BM_OpenLargePictureForItsSize(benchmark::State& state) {
  bevel::testing::TestRig rig;
  rig.WriteFile("big.ico", Picture(640, 480));
  for (auto _ : state) {
    rig.platform.OpenForReading("big.ico", 1);
    benchmark::DoNotOptimize(rig.platform.ReadInteger(1));
    benchmark::DoNotOptimize(rig.platform.ReadInteger(1));
    rig.platform.Close(1);
  }
}
BENCHMARK(BM_OpenLargePictureForItsSize)->Unit(benchmark::kMicrosecond);

// DrawIcon of a 200 x 200 picture: two opens and 40,000 colour numbers.
void BM_DrawIcon200(benchmark::State& state) {
  bevel::testing::TestRig rig;
  rig.WriteFile("pic.ico", Picture(200, 200));
  bevel::context::Shell shell(rig.platform);
  rig.platform.SelectGraphicsScreen();
  for (auto _ : state) bevel::desktop::DrawIcon(shell, "pic", 100, 100);
  state.SetItemsProcessed(state.iterations() * 200 * 200);
}
BENCHMARK(BM_DrawIcon200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
