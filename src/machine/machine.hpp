// The emulated PC: VGA adapter (graphics screen, text screen, colour table, retrace), video BIOS
// text output, mouse driver, keyboard buffer, clock, DOS drives, and the command interpreter on
// a terminal of its own (terminal/), handed the screens and a way to wait. The shell reaches it
// through the platform layer; its host (the frontend) is handed only an input sink, a read-only
// view of the display and a command's wake handle.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/keyboard_buffer.hpp"
#include "console/mouse_driver.hpp"
#include "console/vga_dac.hpp"
#include "console/vga_graphics.hpp"
#include "console/vga_text.hpp"
#include "console/video_mode.hpp"
#include "machine/command_error.hpp"
#include "machine/drives.hpp"
#include "machine/host.hpp"
#include "machine/interrupt_routine_cpu.hpp"
#include "machine/machine_clock.hpp"

namespace bevel::terminal {
class CommandTerminal;
}

namespace bevel::machine {

// Whether a display is there for programs that open windows of their own (DOSBox).
enum class HostDisplay { Window, None };

struct MachineConfig {
  std::filesystem::path drive_c;         // the folder that stands for C:
  std::filesystem::path current_folder;  // where bare names are looked for
  // Bevel's own command interpreter, used when COMSPEC is not set; empty: "bevel-command" on PATH.
  std::filesystem::path interpreter{};
  HostDisplay host_display = HostDisplay::Window;
  // The environment the machine's programs see, looked up when a command starts, as DOS reads
  // COMSPEC from its environment; empty: nothing is set.
  std::function<std::optional<std::string>(std::string_view name)> environment{};
  // The user's own settings of the host's window (its scale, full screen), outside drive C:;
  // empty: there is no folder of the user's to keep them in.
  std::filesystem::path window_settings_file{};
};

// Frame timing of the 640 x 480 screen: 60 frames a second, the retrace at the end of each.
// A frame starts at its first whole microsecond (rounded up), so FrameAt(FrameStartMicros(f)) is
// f and a wait until the next frame's start always reaches it.
constexpr std::uint64_t FrameStartMicros(std::uint64_t frame) {
  return (frame * 50000 + 2) / 3;
}
constexpr std::uint64_t FrameAt(std::uint64_t now_us) {
  return now_us * 3 / 50000;
}
constexpr std::uint64_t kRetraceMicros = 800;
// One frame's length, rounded up to the microsecond: what a wait for the next frame takes at most.
constexpr std::uint64_t kFrameMicros = 16667;
static_assert(FrameStartMicros(1) == kFrameMicros);

// The graphics screen as it stood at one moment, to be put back whole: its pixels and text
// cells, the colour table, the text cursor and the video mode.
struct GraphicsPicture {
  console::VgaGraphics graphics;
  std::array<console::Rgb6, 256> colours{};
  int text_row = 0, text_column = 0;
  console::VideoMode mode = console::VideoMode::Graphics;
};

class Machine final : public InputSink {
 public:
  Machine(Host& host, MachineConfig config);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // --- Hardware the platform layer drives.
  console::VgaGraphics& graphics() { return graphics_; }
  const console::VgaGraphics& graphics() const { return graphics_; }
  console::VgaText& text() { return text_; }
  const console::VgaText& text() const { return text_; }
  console::VgaDac& dac() { return dac_; }
  const console::VgaDac& dac() const { return dac_; }
  console::MouseDriver& mouse() { return mouse_; }
  const console::MouseDriver& mouse() const { return mouse_; }
  console::KeyboardBuffer& keyboard() { return keyboard_; }
  MachineClock& clock() { return clock_; }
  const DosDrives& drives() const { return drives_; }
  void SetCurrentFolder(std::filesystem::path folder) {
    drives_.SetCurrentFolder(std::move(folder));
  }
  const std::filesystem::path& interpreter() const { return interpreter_path_; }
  const std::filesystem::path& window_settings_file() const { return window_settings_file_; }
  HostDisplay host_display() const { return host_display_; }
  // A variable of the machine's environment; nullopt when it is not set.
  std::optional<std::string> Environment(std::string_view name) const {
    return environment_ ? environment_(name) : std::nullopt;
  }
  Host& host() { return host_; }

  // Video mode set: clears the new screen and loads the standard colours.
  void SetVideoMode(console::VideoMode mode);
  // What the graphics screen shows now, and putting it back.
  std::unique_ptr<GraphicsPicture> KeepGraphics() const;
  void PutBackGraphics(const GraphicsPicture& kept);
  // True when the graphics screen's pixels differ from `kept`'s, or it is no longer shown.
  bool GraphicsChangedSince(const GraphicsPicture& kept) const;
  console::VideoMode video_mode() const { return mode_; }

  // Video BIOS text output at the text cursor (rows and columns from 0). A character past the
  // last column continues on the next row; the screen scrolls up at the bottom.
  void SetTextPosition(int row, int column);
  int text_row() const { return text_row_; }
  int text_column() const { return text_column_; }
  int TextRows() const;
  void WriteCharacter(char32_t character, std::uint8_t colour);
  void NewLine();

  // --- What the shell polls. It polls in busy loops; a poll that finds nothing new means the
  // shell is idle, and hands the host a turn (Idle) to present, sleep or take the next script
  // line until input arrives or the deadline passes:
  //   a mouse "get" with no event pending (and no typed key waiting for a shell that also reads
  //   keys), or a key read or peek on an empty buffer:        until input, or the next second;
  //   the 16th clock read in a row with no input polled:       until the next second;
  //   the retrace status read again unchanged:                 until its next edge.
  // Before any turn of its host (these, or a running command's wait) the machine has the terminal
  // draw what the command printed, so the host only ever looks.

  // INT 33h. A "get" (function 3) that finds nothing new lets the host wait for input.
  void MouseInterrupt(console::Registers& registers);
  // The placed mouse-call routine `code` run on the machine's own small processor: a far call
  // with the addresses of four word variables pushed, which hold AX, BX, CX and DX before and
  // after; int 33h inside it is the mouse driver. False when the routine went astray (the
  // variables are then left as they were).
  [[nodiscard]] bool CallMouseRoutine(std::span<const std::uint8_t> code,
                                      std::array<std::uint16_t, 4>& variables);
  // Keyboard read without waiting; an empty buffer lets the host wait for input.
  std::optional<console::KeyPress> ReadKey();
  // The key that stands first in the buffer, left there; an empty buffer lets the host wait.
  // Not a key read: it does not keep the next "get" from waiting.
  std::optional<console::KeyPress> PeekKey();
  // The time of day. Reading it again and again without polling input lets the host wait
  // until the next second.
  CivilTime ReadClock();
  // The adapter's I/O ports: the colour table's read index, write index and data, and the input
  // status. Other ports are not wired up: a write goes nowhere, a read finds an open bus (FFh).
  static constexpr std::uint16_t kDacReadIndexPort = 0x3C7, kDacWriteIndexPort = 0x3C8,
                                 kDacDataPort = 0x3C9, kInputStatusPort = 0x3DA;
  void WritePort(std::uint16_t port, std::uint8_t value);
  std::uint8_t ReadPort(std::uint16_t port);
  // The input status port: bit 3 set while the vertical retrace is in progress. Reading the same
  // state again lets the host wait for the next change.
  std::uint8_t ReadInputStatus();
  std::uint64_t FrameCount() { return FrameAt(host_.NowMicros()); }

  // Runs a command line through the command interpreter on a pseudo-terminal and waits for it
  // to end; an empty line gives the interactive prompt.
  CommandError RunCommand(std::string_view command_line);
  const CommandStartFailure& command_start_failure() const { return start_failure_; }
  bool CommandRunning() const;
  // How many commands have been started: tells one command's run from the next.
  std::uint64_t commands_started() const { return commands_started_; }
  // The keyboard will type no more (a script is used up): a running command sees end of input,
  // once. True when this call gave it to the command.
  bool EndOfInput() override;
  // Ends a running command and everything it started; RunCommand then returns.
  void HangUpCommand() override;

  // Every pointer move, button change and key the host has given; tells input since a moment.
  std::uint64_t input_events() const { return input_events_; }

  // --- The input sink its host is handed (see host.hpp). While a command runs, its terminal
  // takes what the program does not: over the text screen the left button selects text (with
  // Shift also where the program takes the mouse), the middle button and Shift+Insert paste the
  // host's primary selection and Ctrl+Shift+V its clipboard, Shift+Page Up and Shift+Page Down
  // page through the main screen's scrollback, as the wheel does where the program does not take
  // the mouse. On the desktop the pasting keys paste into a text field.
  void PointerMoved(int x, int y) override;
  using InputSink::ButtonChanged;
  void ButtonChanged(console::MouseButton button, bool down, std::uint8_t modifiers) override;
  void WheelTurned(int notches, std::uint8_t modifiers) override;
  void KeyTyped(console::KeyPress key) override;
  void Pasted(std::string_view text) override;
  void SetClock(std::string_view text) override;
  // The shell found nothing new: let the host wait (presenting, sleeping, or taking the next
  // script line).
  void Idle(WaitReason reason, std::uint64_t deadline_us);

  // --- What the display shows, as its host sees it through a DisplayView.
  DisplayedScreen displayed_screen() const;
  // Changes whenever anything shown changes (pixels, colours, screen, pointer).
  std::uint64_t display_generation() const;
  bool pointer_shown() const;

 private:
  class TerminalTarget;
  // The host's turn while a command runs: until its terminal `poll_fd` is readable, input has
  // arrived for it, or `longest_us` have passed.
  void WaitForCommand(int poll_fd, std::uint64_t longest_us);
  // What a running command printed is drawn before the host gets a turn.
  void CatchUpDisplay();
  // The text screen's blink follows the clock; while a cell or the cursor blinks, the host's turn
  // ends by the next change of it.
  std::uint64_t BlinkDeadline(std::uint64_t deadline_us);

  Host& host_;
  DosDrives drives_;
  std::filesystem::path interpreter_path_;
  std::filesystem::path window_settings_file_;
  HostDisplay host_display_;
  std::function<std::optional<std::string>(std::string_view)> environment_;
  console::VgaGraphics graphics_;
  console::VgaText text_;
  console::VgaDac dac_;
  console::MouseDriver mouse_;
  console::KeyboardBuffer keyboard_;
  MachineClock clock_;
  InterruptRoutineCpu routine_cpu_;
  std::unique_ptr<TerminalTarget> terminal_target_;
  std::unique_ptr<terminal::CommandTerminal> terminal_;
  CommandStartFailure start_failure_;
  console::VideoMode mode_ = console::VideoMode::Text;
  std::uint64_t mode_generation_ = 0;
  int text_row_ = 0;
  int text_column_ = 0;
  int clock_reads_without_input_ = 0;
  std::uint64_t commands_started_ = 0;
  std::uint64_t input_events_ = 0;
  // Where the host's pointer is, on the 640 x 480 screen (the mouse driver may hold its own
  // inside the limits a program set).
  int pointer_x_ = 0, pointer_y_ = 0;
  // The running command named the host's window: the plain title comes back when it ends.
  bool command_titled_ = false;
  // Set by a key read, cleared by the next "get": a shell reading keys in a loop with the mouse
  // still has work while typed keys wait, so that "get" must not wait for new input.
  bool keys_being_read_ = false;
  std::string last_clock_text_;
  std::uint8_t last_status_ = 0xFF;
};

}  // namespace bevel::machine
