// The desktop as a user waits for it: one whole build (settings, background, taskbar, icons,
// clock) measured against a single fill of the screen, and, through the real desktop loop, the
// release on Run until the dialog stands and the click on Cancel until the desktop is back.
// bench_run_dialog times the dialog's own parts; here the loop's part around them is included.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine/machine.hpp"
#include "platform/mouse.hpp"
#include "shell/start_desktop.hpp"
#include "support/test_rig.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using bevel::console::MouseButton;
using bevel::machine::Machine;
using bevel::machine::PowerOff;

double Seconds(Clock::duration span) {
  return std::chrono::duration<double>(span).count();
}

std::string SolidPicture(int width, int height, int colour) {
  std::string text = std::to_string(width - 1) + "," + std::to_string(height - 1) + "\n";
  for (int i = 0; i < width * height; ++i) text += std::to_string(colour) + ",";
  return text + "\n";
}

// The default desktop when the repository has one, else a small desktop of plain pictures.
class Desk {
 public:
  Desk() {
    const std::filesystem::path assets = std::filesystem::path(BEVEL_SOURCE_DIR) / "assets";
    if (std::filesystem::exists(assets / "OS.INI")) {
      for (const auto& entry : std::filesystem::directory_iterator(assets))
        if (entry.is_regular_file())
          std::filesystem::copy_file(entry.path(), rig.folder.path() / entry.path().filename());
      on_default_desktop = true;
    } else {
      rig.WriteFile("bg8.ico", SolidPicture(30, 30, 3));
      for (const char* icon : {"run", "Programs", "ctrlpanl", "shutdwn"})
        rig.WriteFile(std::string(icon) + ".ico", SolidPicture(16, 16, 5));
      rig.WriteFile("OS.INI",
                    "FOREGROUND=7\nBORDER1=8\nBORDERLIGHT1=15\nBORDER2=0\nBORDERLIGHT2=8\n"
                    "TITLEBAR=1\nTEXTHIGHLT=12\nTEXT=0\n");
    }
    bevel::platform::PlaceInterruptRoutine(shell.state.InterruptRoutine);
    rig.platform.SelectGraphicsScreen();
    rig.platform.ClearScreen();
  }

  // Builds the desktop and runs its loop on the queued input; the last input switches off.
  void RunQueued() {
    rig.Then([](Machine&) { throw PowerOff{0}; });
    rig.host.idle_waits = 0;
    try {
      bevel::shell::StartDesktop(shell);
    } catch (const PowerOff&) {
    }
  }

  bevel::testing::TestRig rig;
  bevel::context::Shell shell{rig.platform};
  bool on_default_desktop = false;
};

// A rebuild, from reading the settings until the loop first waits for input.
// Each build is followed by its floor, a few fills of the whole screen, so both see the same load.
void BM_StartDesktopBuild(benchmark::State& state) {
  Desk desk;
  constexpr int kFills = 10;
  double built_s = 0, fill_s = 0;
  int colour = 0;
  for (auto _ : state) {
    Clock::time_point built{};
    desk.rig.Then([&](Machine&) { built = Clock::now(); });
    const Clock::time_point start = Clock::now();
    desk.RunQueued();
    state.SetIterationTime(Seconds(built - start));
    built_s += Seconds(built - start);
    const Clock::time_point fills_start = Clock::now();
    for (int i = 0; i < kFills; ++i) desk.rig.platform.FilledBox(0, 0, 639, 479, ++colour % 16);
    benchmark::ClobberMemory();
    fill_s += Seconds(Clock::now() - fills_start) / kFills;
  }
  fill_s /= static_cast<double>(state.iterations());
  state.counters["screen_fills"] = built_s / static_cast<double>(state.iterations()) / fill_s;
  state.counters["fill_us"] = fill_s * 1e6;
  state.SetLabel(desk.on_default_desktop ? "default desktop" : "test desktop");
}
BENCHMARK(BM_StartDesktopBuild)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The default desktop with 100 icons (its own pictures over and over, on a 10 x 10 grid) against
// the same desktop with none: each build of the one is followed by a build of the other, so both
// see the same load. The time is the 100-icon build; no_icons_us its floor, per_floor the ratio.
void BM_StartDesktopHundredIcons(benchmark::State& state) {
  Desk many, none;
  if (!many.on_default_desktop) {
    state.SkipWithError("the repository's default desktop is missing");
    return;
  }
  const std::filesystem::path list = many.rig.folder.path() / "Desk.ini";
  std::vector<std::string> pictures;
  {
    std::ifstream in(list);
    std::string line;
    for (int n = 0; std::getline(in, line);)
      if (!line.empty() && n++ % 5 == 0) pictures.push_back(line);
  }
  std::string icons;
  for (int i = 0; i < 100; ++i)
    icons += pictures[static_cast<std::size_t>(i) % pictures.size()] + "\n" +
             std::to_string(24 + (i % 10) * 60) + "\n" + std::to_string(16 + (i / 10) * 42) +
             "\ntrue\n\"Icon " + std::to_string(i) + "\"\n\n";
  std::ofstream(list, std::ios::trunc) << icons;
  std::filesystem::remove(none.rig.folder.path() / "Desk.ini");

  const auto build = [](Desk& desk) {
    Clock::time_point built{};
    desk.rig.Then([&](Machine&) { built = Clock::now(); });
    const Clock::time_point start = Clock::now();
    desk.RunQueued();
    return Seconds(built - start);
  };
  double many_s = 0, floor_s = 0;
  for (auto _ : state) {
    const double seconds = build(many);
    state.SetIterationTime(seconds);
    many_s += seconds;
    floor_s += build(none);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["no_icons_us"] = floor_s / iterations * 1e6;
  state.counters["per_floor"] = floor_s > 0 ? many_s / floor_s : 0;
  state.counters["icons"] = static_cast<double>(many.shell.state.IconCount);
}
BENCHMARK(BM_StartDesktopHundredIcons)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FillScreen(benchmark::State& state) {
  bevel::testing::TestRig rig;
  rig.platform.SelectGraphicsScreen();
  int colour = 0;
  for (auto _ : state) {
    rig.platform.FilledBox(0, 0, 639, 479, colour);
    colour = (colour + 1) % 16;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillScreen)->Unit(benchmark::kMicrosecond);

struct Spans {
  Clock::duration open{};
  Clock::duration cancel{};
  bool dialog_stood = false;
  bool screen_back = false;
};

// Press and release on Run, Enter in the empty field, a click on Cancel. Each mark is set by the
// input the loop takes at its next wait: the release is taken by the wait for it, the first wait
// after it is the field's key wait with the whole dialog drawn, and the first after the Cancel
// click is the loop's next pass with the desktop restored.
Spans DialogRoundTrip(Desk& desk) {
  Spans spans;
  Clock::time_point released{}, opened{}, clicked{}, restored{};
  std::array<std::uint8_t, 640 * 480> desktop{};
  auto& graphics = desk.rig.machine.graphics();
  desk.rig.Then([&](Machine& m) {
    desktop = graphics.pixels();
    m.PointerMoved(20, 465);
    m.ButtonChanged(MouseButton::Left, true);
  });
  desk.rig.Then([&](Machine& m) {
    m.ButtonChanged(MouseButton::Left, false);
    released = Clock::now();
  });
  desk.rig.Then([&](Machine&) {
    opened = Clock::now();
    // The title bar of the window, and the field's face.
    spans.dialog_stood = graphics.pixels() != desktop && graphics.Pixel(145, 250) == 0;
  });
  desk.rig.Key(13);
  desk.rig.Then([&](Machine& m) {
    m.PointerMoved(300, 285);
    m.ButtonChanged(MouseButton::Left, true);
    m.ButtonChanged(MouseButton::Left, false);
    clicked = Clock::now();
  });
  desk.rig.Then([&](Machine&) {
    restored = Clock::now();
    spans.screen_back = graphics.pixels() == desktop;
  });
  desk.RunQueued();
  spans.open = opened - released;
  spans.cancel = restored - clicked;
  return spans;
}

void BM_RunReleaseToDialog(benchmark::State& state) {
  Desk desk;
  for (auto _ : state) {
    const Spans spans = DialogRoundTrip(desk);
    if (!spans.dialog_stood) {
      state.SkipWithError("the dialog was not drawn when timed");
      break;
    }
    state.SetIterationTime(Seconds(spans.open));
  }
}
BENCHMARK(BM_RunReleaseToDialog)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CancelClickToDesktop(benchmark::State& state) {
  Desk desk;
  for (auto _ : state) {
    const Spans spans = DialogRoundTrip(desk);
    if (!spans.screen_back) {
      state.SkipWithError("the desktop was not back when timed");
      break;
    }
    state.SetIterationTime(Seconds(spans.cancel));
  }
}
BENCHMARK(BM_CancelClickToDesktop)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
