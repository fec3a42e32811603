// The emulated PC's costs that the shell pays most often: saving and putting back the Run
// dialog's block, converting the screen for display, one idle mouse poll, and a fade.
#include <benchmark/benchmark.h>

#include "frontend/display_image.hpp"
#include "platform/mouse.hpp"
#include "platform/palette.hpp"
#include "support/test_rig.hpp"

namespace {

using bevel::testing::TestRig;

void FillPattern(TestRig& rig) {
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      rig.machine.graphics().SetPixel(x, y, static_cast<std::uint8_t>((x ^ y) & 15));
}

void BM_SaveRunDialogBlock(benchmark::State& state) {
  TestRig rig;
  rig.platform.SelectGraphicsScreen();
  FillPattern(rig);
  bevel::platform::BlockBuffer buffer(10000);
  for (auto _ : state) {
    rig.platform.SaveBlock(130, 170, 455, 300, buffer);
    benchmark::DoNotOptimize(buffer.bytes().data());
  }
}
BENCHMARK(BM_SaveRunDialogBlock);

void BM_PutRunDialogBlockXor(benchmark::State& state) {
  TestRig rig;
  rig.platform.SelectGraphicsScreen();
  FillPattern(rig);
  bevel::platform::BlockBuffer buffer(10000);
  rig.platform.SaveBlock(130, 170, 455, 300, buffer);
  for (auto _ : state) {
    rig.platform.FilledBox(130, 170, 455, 300, 0);
    rig.platform.PutBlock(130, 170, buffer, bevel::platform::PutMode::ExclusiveOr);
  }
}
BENCHMARK(BM_PutRunDialogBlockXor);

// The whole screen through the colour table into 32-bit pixels, with a 16-entry lookup.
void BM_ConvertScreenToRgba(benchmark::State& state) {
  TestRig rig;
  rig.platform.SelectGraphicsScreen();
  FillPattern(rig);
  std::vector<std::uint32_t> rgba(640 * 480);
  for (auto _ : state) {
    const auto palette = bevel::frontend::ExpandPalette(rig.machine.dac().entries());
    std::uint32_t lookup[16];
    for (int i = 0; i < 16; ++i)
      lookup[i] = 0xFF000000u | (palette[static_cast<std::size_t>(i)].red << 16) |
                  (palette[static_cast<std::size_t>(i)].green << 8) |
                  palette[static_cast<std::size_t>(i)].blue;
    const auto& pixels = rig.machine.graphics().pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i) rgba[i] = lookup[pixels[i] & 15];
    benchmark::DoNotOptimize(rgba.data());
  }
}
BENCHMARK(BM_ConvertScreenToRgba);

// One "get" that finds nothing new: the driver call through the placed routine, and the host's
// wait (here returning at once), which is what an idle desktop pays per pass besides sleeping.
void BM_IdleMousePoll(benchmark::State& state) {
  TestRig rig;
  rig.host.idle_limit = 1 << 30;
  bevel::platform::InterruptRoutineBytes routine{};
  bevel::platform::PlaceInterruptRoutine(routine);
  bevel::platform::MouseState mouse;
  for (auto _ : state) {
    bevel::platform::Mouse(rig.platform, routine, mouse, "get");
    benchmark::DoNotOptimize(mouse.MouseX);
  }
}
BENCHMARK(BM_IdleMousePoll);

// A 100-step fade to black; the frame count is the number of displayed frames it lasts.
void BM_FadeToBlack(benchmark::State& state) {
  TestRig rig;
  rig.platform.SelectGraphicsScreen();
  bevel::platform::SavedPaletteTables saved;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    bevel::platform::SavePalette(rig.platform, saved);
    std::int16_t r = 0, g = 0, b = 0, steps = 100;
    const std::uint64_t before = rig.machine.FrameCount();
    bevel::platform::FadeToColour(rig.platform, saved, r, g, b, steps);
    frames = rig.machine.FrameCount() - before;
    rig.machine.dac().LoadStandardColours();
  }
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_FadeToBlack);

}  // namespace

BENCHMARK_MAIN();
