// The emulated PC's costs that the shell pays most often: saving and putting back the Run
// dialog's block (against memcpy of the same rows), one idle mouse poll, and a fade. The
// window's conversion of the screen is timed in bench_present.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/mouse.hpp"
#include "platform/palette.hpp"
#include "support/test_rig.hpp"

namespace {

using bevel::testing::TestRig;
using Clock = std::chrono::steady_clock;

void FillPattern(TestRig& rig) {
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      rig.machine.graphics().SetPixel(x, y, static_cast<std::uint8_t>((x ^ y) & 15));
}

// The Run dialog's block: 326 x 131 pixels from (130, 170).
constexpr int kBlockX1 = 130, kBlockY1 = 170, kBlockX2 = 455, kBlockY2 = 300;
constexpr int kBlockWidth = kBlockX2 - kBlockX1 + 1, kBlockHeight = kBlockY2 - kBlockY1 + 1;

double Seconds(Clock::duration span) {
  return std::chrono::duration<double>(span).count();
}

void BM_SaveRunDialogBlock(benchmark::State& state) {
  TestRig rig;
  rig.platform.SelectGraphicsScreen();
  FillPattern(rig);
  bevel::platform::BlockBuffer buffer(10000);
  for (auto _ : state) {
    rig.platform.SaveBlock(kBlockX1, kBlockY1, kBlockX2, kBlockY2, buffer);
    benchmark::DoNotOptimize(buffer.bytes().data());
  }
}
BENCHMARK(BM_SaveRunDialogBlock)->Unit(benchmark::kMicrosecond);

// range(0): 0 replace, 1 exclusive-or.
void BM_PutRunDialogBlock(benchmark::State& state) {
  TestRig rig;
  rig.platform.SelectGraphicsScreen();
  FillPattern(rig);
  bevel::platform::BlockBuffer buffer(10000);
  rig.platform.SaveBlock(kBlockX1, kBlockY1, kBlockX2, kBlockY2, buffer);
  const auto mode = state.range(0) == 0 ? bevel::platform::PutMode::Replace
                                        : bevel::platform::PutMode::ExclusiveOr;
  for (auto _ : state) {
    rig.platform.PutBlock(kBlockX1, kBlockY1, buffer, mode);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PutRunDialogBlock)->Arg(0)->Arg(1)->ArgName("xor")->Unit(benchmark::kMicrosecond);

// Save and put back, each step followed by the memcpy floor, so both see the same load.
void BM_SaveAndPutRunDialogBlock(benchmark::State& state) {
  TestRig rig;
  rig.platform.SelectGraphicsScreen();
  FillPattern(rig);
  bevel::platform::BlockBuffer buffer(10000);
  auto screen = rig.machine.graphics().pixels();  // the floor's screen, of the same layout
  std::vector<std::uint8_t> copy(static_cast<std::size_t>(kBlockWidth * kBlockHeight));
  double bevel_s = 0, floor_s = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    rig.platform.SaveBlock(kBlockX1, kBlockY1, kBlockX2, kBlockY2, buffer);
    benchmark::ClobberMemory();
    rig.platform.PutBlock(kBlockX1, kBlockY1, buffer, bevel::platform::PutMode::Replace);
    benchmark::ClobberMemory();
    const double took = Seconds(Clock::now() - start);
    state.SetIterationTime(took);
    bevel_s += took;
    start = Clock::now();
    for (int y = 0; y < kBlockHeight; ++y)
      std::memcpy(&copy[static_cast<std::size_t>(y * kBlockWidth)],
                  &screen[static_cast<std::size_t>((kBlockY1 + y) * 640 + kBlockX1)], kBlockWidth);
    benchmark::ClobberMemory();
    for (int y = 0; y < kBlockHeight; ++y)
      std::memcpy(&screen[static_cast<std::size_t>((kBlockY1 + y) * 640 + kBlockX1)],
                  &copy[static_cast<std::size_t>(y * kBlockWidth)], kBlockWidth);
    benchmark::ClobberMemory();
    floor_s += Seconds(Clock::now() - start);
  }
  state.counters["memcpy_us"] = floor_s / static_cast<double>(state.iterations()) * 1e6;
  state.counters["per_memcpy"] = bevel_s / floor_s;
}
BENCHMARK(BM_SaveAndPutRunDialogBlock)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
