// What showing one frame in the window costs: converting the screen through the colour table
// (plain, and as the window does it), presenting on either path, and the length of a 100-step
// fade in frames. The presenting cases need a display (run them under Xvfb); without one they
// are skipped.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "frontend/display_image.hpp"
#include "frontend/sdl_frame.hpp"
#include "frontend/sdl_host.hpp"
#include "frontend/sdl_video.hpp"
#include "platform/palette.hpp"
#include "support/test_rig.hpp"

namespace {

using namespace bevel;
using frontend::PresentPath;

void FillPattern(machine::Machine& m) {
  m.SetVideoMode(machine::VideoMode::Graphics);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      m.graphics().SetPixel(x, y, static_cast<std::uint8_t>((x / 8 ^ y / 8) & 15));
}

void TouchColourTable(machine::Machine& m, int i) {
  m.dac().SetWriteIndex(static_cast<std::uint8_t>(i & 15));
  for (int k = 0; k < 3; ++k) m.dac().WriteData(static_cast<std::uint8_t>(i & 63));
}

// The baseline: every pixel through the 6-bit table to 32 bits, as a first version would.
void BM_ConvertPlainLoop(benchmark::State& state) {
  testing::TestRig rig;
  FillPattern(rig.machine);
  std::vector<std::uint32_t> out(640 * 480);
  for (auto _ : state) {
    const auto& pixels = rig.machine.graphics().pixels();
    const auto& dac = rig.machine.dac();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const machine::Rgb6& c = dac.Entry(pixels[i]);
      out[i] = 0xFF000000u | std::uint32_t{machine::Expand6To8(c.red)} << 16 |
               std::uint32_t{machine::Expand6To8(c.green)} << 8 | machine::Expand6To8(c.blue);
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ConvertPlainLoop)->Unit(benchmark::kMicrosecond);

// As the window does it: a colour-table change converts every row through a lookup.
void BM_ConvertWholeFrame(benchmark::State& state) {
  testing::TestRig rig;
  FillPattern(rig.machine);
  frontend::ScreenFrame frame;
  int i = 0;
  for (auto _ : state) {
    TouchColourTable(rig.machine, ++i);
    frame.Update(rig.machine);
    benchmark::DoNotOptimize(frame.pixels().data());
  }
}
BENCHMARK(BM_ConvertWholeFrame)->Unit(benchmark::kMicrosecond);

// The usual case on the desktop: a few rows changed (the clock, a button).
void BM_ConvertChangedRows(benchmark::State& state) {
  testing::TestRig rig;
  FillPattern(rig.machine);
  frontend::ScreenFrame frame;
  frame.Update(rig.machine);
  int i = 0;
  for (auto _ : state) {
    rig.machine.graphics().FillRect(540, 460, 637, 475, static_cast<std::uint8_t>(++i & 15));
    frame.Update(rig.machine);
    benchmark::DoNotOptimize(frame.pixels().data());
  }
}
BENCHMARK(BM_ConvertChangedRows)->Unit(benchmark::kMicrosecond);

// Presenting: range(0) is the path, range(1) the scale, range(2) 1 for a whole frame (a fade
// step), 0 for a pointer move only.
void BM_Present(benchmark::State& state) {
  const auto path = static_cast<PresentPath>(state.range(0));
  auto opened = frontend::Video::Open({static_cast<int>(state.range(1)), false, path});
  if (!opened.video) {
    state.SkipWithError(opened.error.c_str());
    return;
  }
  auto presenter = opened.video->TakePresenter();
  testing::TestRig rig;
  FillPattern(rig.machine);
  frontend::ScreenFrame frame(presenter->pixel_layout());
  frame.Update(rig.machine);
  presenter->Present(frame, {}, true);
  const bool whole = state.range(2) != 0;
  int i = 0;
  for (auto _ : state) {
    ++i;
    if (whole) TouchColourTable(rig.machine, i);
    frame.Update(rig.machine);
    presenter->Present(frame, {true, 100 + (i & 63), 100 + (i & 31)}, false);
  }
  state.SetLabel(path == PresentPath::Framebuffer ? "framebuffer" : "renderer");
}
BENCHMARK(BM_Present)
    ->ArgsProduct({{0, 1}, {1, 2}, {1, 0}})
    ->ArgNames({"renderer", "scale", "whole"})
    ->Unit(benchmark::kMicrosecond);

// A 100-step fade to black and back through the real window host: its length in seconds and in
// presented frames.
void BM_Fade100(benchmark::State& state) {
  const auto path = static_cast<PresentPath>(state.range(0));
  auto opened = frontend::Video::Open({1, false, path});
  if (!opened.video) {
    state.SkipWithError(opened.error.c_str());
    return;
  }
  frontend::SdlHost host(opened.video->window(), opened.video->TakePresenter(),
                         [] { return std::filesystem::temp_directory_path(); });
  testing::TempFolder folder;
  machine::Machine machine(host, {folder.path(), folder.path()});
  platform::Platform platform(machine);
  FillPattern(machine);
  host.PresentIfChanged(machine);
  platform::SavedPaletteTables saved;
  platform::SavePalette(platform, saved);
  double seconds = 0, frames = 0;
  for (auto _ : state) {
    std::int16_t r = 0, g = 0, b = 0, steps = 100;
    const auto presents = host.presents();
    const auto start = std::chrono::steady_clock::now();
    platform::FadeToColour(platform, saved, r, g, b, steps);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames = static_cast<double>(host.presents() - presents);
    state.SetIterationTime(seconds);
  }
  state.counters["fade_s"] = seconds;
  state.counters["presented_frames"] = frames;
  state.counters["frames_of_60Hz"] = seconds * 60;
  state.SetLabel(path == PresentPath::Framebuffer ? "framebuffer" : "renderer");
}
BENCHMARK(BM_Fade100)->Arg(0)->Arg(1)->ArgName("renderer")->Iterations(1)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
