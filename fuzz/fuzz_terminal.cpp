// What a command prints comes from outside: any bytes, cut into any chunks, go through the
// filter and the terminal library into the emulated screen, with its damage, scrolling and
// alternate screen, while keys and the mouse go the other way.
//
// Input: two bytes that seed the chunking and the input events, one for the video mode and the
// text position, then the command's output as it is.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <span>
#include <string_view>

#include "machine/machine.hpp"
#include "machine/terminal_screen.hpp"

namespace {

using namespace bevel::machine;

class QuietHost : public Host {
 public:
  std::uint64_t NowMicros() override { return 0; }
  void Wait(const HostTurn&, WaitReason, std::uint64_t) override {}
  void WaitForCommand(const HostTurn&, const CommandWake&, std::uint64_t) override {}
  bool InteractiveKeyboard() const override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::minstd_rand random(static_cast<unsigned>(data[0] << 8 | data[1]));
  const std::uint8_t setup = data[2];
  std::span<const char> output(reinterpret_cast<const char*>(data + 3), size - 3);

  QuietHost host;
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  Machine machine(host, {folder, folder});
  machine.SetVideoMode((setup & 1) != 0 ? VideoMode::Text : VideoMode::Graphics);
  machine.SetTextPosition(setup >> 3, (setup >> 1) * 11 % kTextColumns);

  std::size_t replies = 0;
  int rows = 0;
  TerminalScreen screen(
      machine, [&replies](std::string_view bytes) { replies += bytes.size(); },
      [&rows](int r, int) { rows = r; });

  while (!output.empty()) {
    const std::size_t length =
        std::min<std::size_t>(output.size(), 1 + random() % (random() % 4 == 0 ? 4096 : 16));
    screen.Write(output.first(length));
    output = output.subspan(length);
    switch (random() % 8) {
      case 0:
        screen.Render();
        break;
      case 1:
        screen.Key(KeyPress{static_cast<std::uint8_t>(random()),
                            static_cast<std::uint8_t>(random() % 0x90)});
        break;
      case 2:
        screen.Pointer(static_cast<int>(random() % 700) - 30,
                       static_cast<int>(random() % 540) - 30);
        screen.Button(static_cast<MouseButton>(random() % 3), random() % 2 == 0);
        break;
      default:
        break;
    }
    if (screen.rows() != kTextRows && screen.rows() != kGraphicsTextRows) __builtin_trap();
  }
  screen.Finish();
  if (machine.text_row() < 0 || machine.text_row() >= machine.TextRows() ||
      machine.text_column() < 0 || machine.text_column() >= kTextColumns)
    __builtin_trap();
  return 0;
}
