// What showing one frame in the window costs: converting the screen through the colour table
// (plain, and as the window does it), presenting on either path against a minimal SDL program
// doing the same update, and a 100-step fade through the window host. The presenting cases need
// a display (run them under Xvfb); without one they are skipped. Each window is opened once and
// kept for the whole run, so repetitions measure the same window.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "frontend/display_image.hpp"
#include "frontend/window/pointer_shape.hpp"
#include "frontend/window/screen_frame.hpp"
#include "frontend/window/sdl_host.hpp"
#include "frontend/window/sdl_video.hpp"
#include "platform/palette.hpp"
#include "support/test_rig.hpp"

// Last: X11's headers define names (None, Status) that Bevel's own use.
#include <SDL_syswm.h>

namespace {

using namespace bevel;
using Clock = std::chrono::steady_clock;
using frontend::PresentPath;

double Seconds(Clock::duration span) {
  return std::chrono::duration<double>(span).count();
}

void FillPattern(machine::Machine& m) {
  m.SetVideoMode(console::VideoMode::Graphics);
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
      const console::Rgb6& c = dac.Entry(pixels[i]);
      out[i] = 0xFF000000u | std::uint32_t{console::Expand6To8(c.red)} << 16 |
               std::uint32_t{console::Expand6To8(c.green)} << 8 | console::Expand6To8(c.blue);
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ConvertPlainLoop)->Unit(benchmark::kMicrosecond);

// The window's converter: a colour-table change converts every row through a lookup.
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

// Windows opened on first use and kept until the program ends. SDL's video stays up from the
// first window to the end, so a window opened and closed by a benchmark never shuts it down.
class Windows {
 public:
  struct Window {
    std::unique_ptr<frontend::Video> video;
    std::unique_ptr<frontend::Presenter> presenter;
    std::string error;
  };
  Windows() = default;
  Windows(const Windows&) = delete;
  Windows& operator=(const Windows&) = delete;
  ~Windows() {
    if (holding_video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // One window a path, scale and purpose, so a benchmark never shares another's presenter.
  Window& Get(PresentPath path, int scale, const std::string& purpose) {
    const auto key = std::make_tuple(static_cast<int>(path), scale, purpose);
    auto found = windows_.find(key);
    if (found != windows_.end()) return found->second;
    Window window;
    auto opened = Open(path, scale);
    if (opened) {
      window.video = std::move(*opened);
      // Side by side, the floor's right of the others: a window over another would spare the
      // server the copy into the one below.
      SDL_SetWindowPosition(window.video->window(), purpose == "floor" ? 660 : 0, 0);
      window.presenter = window.video->TakePresenter();
    } else {
      window.error = frontend::Describe(opened.problem());
    }
    return windows_.emplace(key, std::move(window)).first->second;
  }

  // A window of its own for the caller.
  frontend::Result<std::unique_ptr<frontend::Video>> Open(PresentPath path, int scale) {
    auto opened = frontend::Video::Open({scale, false, path});
    if (opened && !holding_video_) holding_video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return opened;
  }

 private:
  std::map<std::tuple<int, int, std::string>, Window> windows_;
  bool holding_video_ = false;
};

// Waits until the X server has done what the window was asked, so a present's time includes the
// server's share of it and none is left over for the next present to wait for.
void FinishX(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    XSync(info.info.x11.display, False);
}

// The pointer's place in step `i`: it moves one pixel right and down, and back every 64 steps.
frontend::PointerView PointerAt(int i) {
  return {true, 100 + (i & 63), 100 + (i & 63)};
}

// The floor: a minimal SDL program presenting on its own window's framebuffer (a window of
// Bevel's own video set-up, presented by SDL alone).
class FloorWindow {
 public:
  enum class What {
    PointerBand,  // the band a one-pixel pointer move changes, the pointer drawn in it
    NewFrame,     // a ready 32-bit frame copied into the window, then the window updated
    UpdateOnly,   // the update alone, of a window whose pixels are already there
  };

  explicit FloorWindow(Windows& windows) : frame_(640 * 480) {
    Windows::Window& window = windows.Get(PresentPath::Framebuffer, 1, "floor");
    error_ = window.error;
    if (!window.video) return;
    window_ = window.video->window();
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr || surface_->format->BytesPerPixel != 4) {
      error_ = "no 32-bit window framebuffer";
      surface_ = nullptr;
    }
    for (std::size_t i = 0; i < frame_.size(); ++i)
      frame_[i] = static_cast<std::uint32_t>(i * 2654435761u);
  }

  bool ready() const { return surface_ != nullptr; }
  const std::string& error() const { return error_; }

  // Step `i` of `what`; the seconds its present took.
  double Present(What what, int i) {
    // A new frame is made before it is shown, as Bevel's conversion makes one (untimed here as
    // there): its pixels come fresh from the cache, not from memory.
    if (what == What::NewFrame)
      for (std::uint32_t& pixel : frame_) pixel += 0x010101;
    benchmark::ClobberMemory();
    const auto start = Clock::now();
    if (what == What::PointerBand) {
      // The band's picture back, the pointer drawn at its new place, the band shown.
      const frontend::PointerView was = PointerAt(i - 1), now = PointerAt(i);
      const SDL_Rect band{std::min(was.x, now.x), std::min(was.y, now.y),
                          frontend::PointerShape::kWidth + std::abs(now.x - was.x),
                          frontend::PointerShape::kHeight + std::abs(now.y - was.y)};
      for (int y = band.y; y < std::min(band.y + band.h, surface_->h); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface_->pixels) +
                                                     static_cast<std::size_t>(y) *
                                                         static_cast<std::size_t>(surface_->pitch));
        std::memcpy(row + band.x, &frame_[static_cast<std::size_t>(y) * 640 + band.x],
                    static_cast<std::size_t>(band.w) * 4);
        frontend::DrawPointerRow({row, static_cast<std::size_t>(std::min(640, surface_->w))}, y,
                                 now.x, now.y, 0xFF000000u, 0xFFFFFFFFu);
      }
      SDL_UpdateWindowSurfaceRects(window_, &band, 1);
    } else {
      if (what == What::NewFrame) {
        const int rows = std::min(480, surface_->h), bytes = 4 * std::min(640, surface_->w);
        for (int y = 0; y < rows; ++y)
          std::memcpy(static_cast<std::uint8_t*>(surface_->pixels) +
                          static_cast<std::size_t>(y) * static_cast<std::size_t>(surface_->pitch),
                      &frame_[static_cast<std::size_t>(y) * 640], static_cast<std::size_t>(bytes));
      }
      SDL_UpdateWindowSurface(window_);
    }
    FinishX(window_);
    return Seconds(Clock::now() - start);
  }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  std::vector<std::uint32_t> frame_;
  std::string error_;
};

// Presenting alone (the conversion is done first, untimed): range(0) the path, range(1) the
// scale, range(2) 1 for a whole frame (a fade step, a scroll), 0 for a pointer move only. On the
// framebuffer path at scale 1 every step is followed by the floor's present of the same area,
// so both see the same load: floor_us and per_floor.
void Present(benchmark::State& state, Windows& windows) {
  const auto path = static_cast<PresentPath>(state.range(0));
  const int scale = static_cast<int>(state.range(1));
  const bool whole = state.range(2) != 0;
  Windows::Window& window = windows.Get(path, scale, "present");
  if (!window.presenter) {
    state.SkipWithError(window.error.c_str());
    return;
  }
  FloorWindow floor(windows);
  const bool with_floor = floor.ready() && path == PresentPath::Framebuffer && scale == 1;
  testing::TestRig rig;
  FillPattern(rig.machine);
  frontend::ScreenFrame frame(window.presenter->pixel_layout());
  frame.Update(rig.machine);
  window.presenter->Present(frame, PointerAt(0), true);
  double bevel_s = 0, floor_s = 0;
  int i = 0;
  for (auto _ : state) {
    ++i;
    if (whole) TouchColourTable(rig.machine, i);
    frame.Update(rig.machine);
    const auto start = Clock::now();
    window.presenter->Present(frame, PointerAt(i), false);
    FinishX(window.video->window());
    const double took = Seconds(Clock::now() - start);
    state.SetIterationTime(took);
    bevel_s += took;
    if (with_floor)
      floor_s +=
          floor.Present(whole ? FloorWindow::What::NewFrame : FloorWindow::What::PointerBand, i);
  }
  if (with_floor) {
    state.counters["floor_us"] = floor_s / static_cast<double>(state.iterations()) * 1e6;
    state.counters["per_floor"] = bevel_s / floor_s;
  }
  state.SetLabel(path == PresentPath::Framebuffer ? "framebuffer" : "renderer");
}

// The floor on its own. range(0): 0 the pointer band, 1 a new frame, 2 the update alone.
void PresentFloor(benchmark::State& state, Windows& windows) {
  const auto what = static_cast<FloorWindow::What>(state.range(0));
  FloorWindow floor(windows);
  if (!floor.ready()) {
    state.SkipWithError(floor.error().c_str());
    return;
  }
  int i = 0;
  for (auto _ : state) state.SetIterationTime(floor.Present(what, ++i));
  state.SetLabel(what == FloorWindow::What::PointerBand ? "pointer band"
                 : what == FloorWindow::What::NewFrame  ? "new frame"
                                                        : "update only");
}

// A 100-step fade to black through the real window host: its length in seconds, the retrace
// frames it lasts (102: steps 0 to 100 and the closing write), and how many of them were
// presented (a step whose values round to the last step's changes nothing to present).
void Fade100(benchmark::State& state, Windows& windows) {
  const auto path = static_cast<PresentPath>(state.range(0));
  auto opened = windows.Open(path, 1);
  if (!opened) {
    state.SkipWithError(frontend::Describe(opened.problem()).c_str());
    return;
  }
  const std::unique_ptr<frontend::Video> video = std::move(*opened);
  frontend::SdlHost host(video->window(), video->TakePresenter(),
                         [] { return std::filesystem::temp_directory_path(); });
  testing::TempFolder folder;
  machine::Machine machine(host, {folder.path(), folder.path()});
  platform::Platform platform(machine);
  FillPattern(machine);
  host.PresentIfChanged(machine);
  platform::SavedPaletteTables saved;
  platform::SavePalette(platform, saved);
  double seconds = 0, frames = 0, presented = 0;
  for (auto _ : state) {
    state.PauseTiming();
    machine.dac().LoadStandardColours();
    host.PresentIfChanged(machine);
    state.ResumeTiming();
    std::int16_t r = 0, g = 0, b = 0, steps = 100;
    const auto presents = host.presents();
    const auto frames_before = machine.FrameCount();
    const auto start = Clock::now();
    platform::FadeToColour(platform, saved, r, g, b, steps);
    const double took = Seconds(Clock::now() - start);
    state.SetIterationTime(took);
    seconds += took;
    frames += static_cast<double>(machine.FrameCount() - frames_before);
    presented += static_cast<double>(host.presents() - presents);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["fade_s"] = seconds / n;
  state.counters["frames"] = frames / n;
  state.counters["presented_frames"] = presented / n;
  state.counters["frames_of_60Hz"] = seconds / n * 60;
  state.SetLabel(path == PresentPath::Framebuffer ? "framebuffer" : "renderer");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Windows windows;
  benchmark::RegisterBenchmark("BM_Present", Present, std::ref(windows))
      ->ArgsProduct({{0, 1}, {1, 2}, {1, 0}})
      ->ArgNames({"renderer", "scale", "whole"})
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_PresentFloor", PresentFloor, std::ref(windows))
      ->Arg(0)
      ->Arg(1)
      ->Arg(2)
      ->ArgName("what")
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_Fade100", Fade100, std::ref(windows))
      ->Arg(0)
      ->Arg(1)
      ->ArgName("renderer")
      ->Iterations(3)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
