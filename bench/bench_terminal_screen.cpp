// What the terminal screen costs for a screenful of output: printed through the filter and the
// terminal library onto the text screen (plain text, text with attributes, wide characters and
// combining marks), and the whole text screen turned into pixels, as the window does on each
// change of it.
#include <benchmark/benchmark.h>

#include <string>

#include "console/vga_graphics.hpp"
#include "console/vga_text.hpp"
#include "frontend/display_image.hpp"
#include "support/machine_rig.hpp"
#include "support/terminal_screens.hpp"
#include "terminal/terminal_screen.hpp"

namespace {

using namespace bevel;

// 25 lines of 80 columns: plain ASCII (0), with attributes changing every few characters (1),
// or wide characters and letters with combining marks (2).
std::string Screenful(int kind) {
  std::string line;
  if (kind == 0) line = std::string(80, 'x');
  if (kind == 1)
    for (int i = 0; i < 10; ++i) line += "\x1b[4;2mabc\x1b[0;5;9mdef\x1b[m";
  if (kind == 2)
    for (int i = 0; i < 20; ++i)
      line +=
          "\xe4\xb8\xad"
          "e\xcc\x81"
          "a";
  std::string all;
  for (int r = 0; r < console::kTextRows; ++r) all += "\r\n" + line;
  return all;
}

void BM_PrintScreenful(benchmark::State& state) {
  testing::TerminalScreens screens;
  terminal::TerminalScreen screen(
      screens, [](std::string_view) {}, [](int, int) {});
  const std::string output = Screenful(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    screen.Write(output);
    screen.Render();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
}
BENCHMARK(BM_PrintScreenful)->Arg(0)->Arg(1)->Arg(2)->ArgName("kind");

void BM_CaptureTextScreen(benchmark::State& state) {
  testing::MachineRig rig;
  rig.machine.SetVideoMode(console::VideoMode::Text);
  const auto attributes = static_cast<std::uint8_t>(
      state.range(0) == 0 ? 0
                          : console::cell_attribute::kUnderline | console::cell_attribute::kBlink);
  for (int r = 0; r < console::kTextRows; ++r)
    for (int c = 0; c < console::kTextColumns; ++c)
      rig.machine.text().SetCell(
          r, c,
          console::TextCell{static_cast<char32_t>(U'!' + (r * 80 + c) % 90), 7, 1, attributes});
  for (auto _ : state) {
    const frontend::DisplayImage image = frontend::CaptureDisplay(rig.machine);
    benchmark::DoNotOptimize(image.indices.data());
  }
}
BENCHMARK(BM_CaptureTextScreen)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("attributes")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
