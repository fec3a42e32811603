// The Run dialog's own share of its two visible waits: from the call of RunDialog until the
// whole dialog stands (window, icon, buttons, field and cursor), and from the click on Cancel
// until the desktop is back. bench_desktop times the same from the release on Run, through the
// desktop loop. Each span ends inside the scripted input, so the rest of the round trip is not
// counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "desktop/run_dialog.hpp"
#include "platform/mouse.hpp"
#include "support/test_rig.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using bevel::testing::TestRig;

std::string SixteenSquarePicture() {
  std::string text = "15,15\n";
  for (int i = 0; i < 16 * 16; ++i) text += std::to_string(i % 7 == 0 ? 99 : i % 16) + ",";
  return text + "\n";
}

struct Spans {
  Clock::duration open{};
  Clock::duration cancel{};
};

class DialogBench {
 public:
  DialogBench() : shell_(rig_.platform) {
    bevel::platform::PlaceInterruptRoutine(shell_.state.InterruptRoutine);
    rig_.platform.SelectGraphicsScreen();
    rig_.WriteFile("run.ico", SixteenSquarePicture());
    bevel::context::Settings& s = shell_.state.ShellSettings;
    s.ForegroundColour = 7;
    s.BorderLight1Colour = 15;
    s.BorderLight2Colour = 8;
    s.TitleBarColour = 1;
    s.TextColour = 0;
    s.TextHighlightColour = 4;
    rig_.platform.FilledBox(0, 0, 639, 479, 3);
    bevel::context::Mouse(shell_, "show");
  }

  // One open, Enter on an empty field, and a click on Cancel.
  Spans Cycle() {
    Clock::time_point opened{}, clicked{};
    rig_.Then([&](bevel::machine::Machine&) { opened = Clock::now(); });
    rig_.Key(13);
    rig_.Then([&](bevel::machine::Machine& m) {
      m.PointerMoved(300, 285);
      m.ButtonChanged(bevel::console::MouseButton::Left, true);
      m.ButtonChanged(bevel::console::MouseButton::Left, false);
      clicked = Clock::now();
    });
    const Clock::time_point start = Clock::now();
    bevel::desktop::RunDialog(shell_);
    const Clock::time_point restored = Clock::now();
    rig_.host.idle_waits = 0;
    return {opened - start, restored - clicked};
  }

 private:
  TestRig rig_;
  bevel::context::Shell shell_;
};

double Seconds(Clock::duration span) {
  return std::chrono::duration<double>(span).count();
}

void BM_RunDialogCallToOpen(benchmark::State& state) {
  DialogBench bench;
  for (auto _ : state) state.SetIterationTime(Seconds(bench.Cycle().open));
}
BENCHMARK(BM_RunDialogCallToOpen)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RunDialogCancel(benchmark::State& state) {
  DialogBench bench;
  for (auto _ : state) state.SetIterationTime(Seconds(bench.Cycle().cancel));
}
BENCHMARK(BM_RunDialogCancel)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
