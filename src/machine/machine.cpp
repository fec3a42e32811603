/*
 * Joins the emulated screens, colours, keyboard, mouse, clock and ports to a host and to the
 * terminal a command runs in. Host input goes to the terminal while a command runs, and otherwise
 * mostly to the key buffer and the DOS mouse, which the program polls. A poll that finds nothing
 * new sleeps in Idle, which first draws pending output and then hands the machine to the host with
 * a deadline. A command's run waits on the host in the same way, so input can reach the machine
 * during RunCommand.
 */
#include "machine/machine.hpp"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "terminal/command_terminal.hpp"

namespace bevel::machine {

using console::kBlinkFrames;
using console::KeyPress;
using console::kGraphicsTextRows;
using console::kTextColumns;
using console::kTextRows;
using console::MouseButton;
using console::PastedKeys;
using console::Registers;
using console::TextCell;
using console::VgaGraphics;
using console::VgaText;
using console::VideoMode;
namespace modifier = console::modifier;
namespace scan = console::scan;

namespace {
// Reading the clock this many times in a row without polling any input is a busy wait on it.
constexpr int kClockBusyReads = 16;
}  // namespace

// What the terminal is handed of the machine: its screens, video mode and text cursor.
class Machine::TerminalTarget final : public terminal::Target {
 public:
  explicit TerminalTarget(Machine& machine) : machine_(machine) {}
  VgaGraphics& graphics() override { return machine_.graphics_; }
  VgaText& text() override { return machine_.text_; }
  VideoMode video_mode() const override { return machine_.mode_; }
  int TextRows() const override { return machine_.TextRows(); }
  int text_row() const override { return machine_.text_row_; }
  int text_column() const override { return machine_.text_column_; }
  void SetTextPosition(int row, int column) override { machine_.SetTextPosition(row, column); }
  void TitleChanged(std::string_view title) override {
    // Remembered so that RunCommand withdraws the title only after a command that set one.
    machine_.command_titled_ = true;
    machine_.host_.CommandTitle(title);
  }
  void BellRang() override { machine_.host_.Bell(); }
  void TextSelected(std::string_view text) override { machine_.host_.SetPrimarySelection(text); }

 private:
  Machine& machine_;
};

// The target and the wait callback both hold this object's address, so the machine must stay where
// it was built. The terminal's initialiser dereferences terminal_target_, which therefore has to
// be declared before terminal_.
Machine::Machine(Host& host, MachineConfig config)
    : host_(host),
      drives_(std::move(config.drive_c), std::move(config.current_folder)),
      interpreter_path_(std::move(config.interpreter)),
      window_settings_file_(std::move(config.window_settings_file)),
      host_display_(config.host_display),
      environment_(std::move(config.environment)),
      terminal_target_(std::make_unique<TerminalTarget>(*this)),
      terminal_(std::make_unique<terminal::CommandTerminal>(
          *terminal_target_,
          [this](int poll_fd, std::uint64_t longest_us) { WaitForCommand(poll_fd, longest_us); })) {
}

// Defined here because deleting a TerminalTarget through std::unique_ptr needs the complete type.
Machine::~Machine() = default;

HostTurn::HostTurn(Machine& machine) : input(machine), display(machine) {}

// Clears only the screen of the mode being entered; the other keeps its contents. Setting the mode
// already in force still clears it, resets colours and text position, and counts as a display
// change.
void Machine::SetVideoMode(VideoMode mode) {
  mode_ = mode;
  ++mode_generation_;
  if (mode == VideoMode::Graphics)
    graphics_.Clear();
  else
    text_.Clear();
  dac_.LoadStandardColours();
  text_row_ = 0;
  text_column_ = 0;
}

// No output waits to be drawn here: a command's run ends with all of it on the screen.
std::unique_ptr<GraphicsPicture> Machine::KeepGraphics() const {
  // The copy holds pixels, colours, text position and mode, but not the cells of the text screen.
  auto kept = std::make_unique<GraphicsPicture>();
  kept->graphics = graphics_;
  kept->colours = dac_.entries();
  kept->text_row = text_row_;
  kept->text_column = text_column_;
  kept->mode = mode_;
  return kept;
}

void Machine::PutBackGraphics(const GraphicsPicture& kept) {
  // The mode goes first because SetVideoMode clears the screen and resets colours and position,
  // which would undo the steps below. The position goes last, since it is clamped to the rows of
  // the mode then in force.
  if (mode_ != kept.mode) SetVideoMode(kept.mode);
  graphics_.PutBack(kept.graphics);
  dac_.SetEntries(kept.colours);
  SetTextPosition(kept.text_row, kept.text_column);
}

// A change of colours or text position alone does not count.
bool Machine::GraphicsChangedSince(const GraphicsPicture& kept) const {
  return mode_ != kept.mode || graphics_.pixels() != kept.graphics.pixels();
}

int Machine::TextRows() const {
  return mode_ == VideoMode::Graphics ? kGraphicsTextRows : kTextRows;
}

// Out-of-range values are pulled to the nearest edge, so row -1 becomes 0. Writing relies on this
// to stay inside the screen.
void Machine::SetTextPosition(int row, int column) {
  text_row_ = std::clamp(row, 0, TextRows() - 1);
  text_column_ = std::clamp(column, 0, kTextColumns - 1);
  if (mode_ == VideoMode::Text) text_.SetCursor(text_row_, text_column_, true);
}

// Graphics mode passes the whole colour on; text mode keeps the low four bits, so 0x1F is stored
// as 0x0F.
void Machine::WriteCharacter(char32_t character, std::uint8_t colour) {
  if (mode_ == VideoMode::Graphics) {
    graphics_.DrawCell(text_row_, text_column_, character, colour, 0);
  } else {
    text_.SetCell(text_row_, text_column_,
                  TextCell{character, static_cast<std::uint8_t>(colour & 0x0F), 0});
  }
  // The wrap comes as soon as the last column is filled, not at the next character, so writing the
  // bottom right cell scrolls the screen at once.
  if (++text_column_ >= kTextColumns)
    NewLine();
  else if (mode_ == VideoMode::Text)
    text_.SetCursor(text_row_, text_column_, true);
}

// Returns to column 0 as well as moving down. On the bottom row the row number stays and the
// contents move up instead.
void Machine::NewLine() {
  text_column_ = 0;
  if (text_row_ + 1 >= TextRows()) {
    if (mode_ == VideoMode::Graphics)
      graphics_.ScrollTextRows(1, 0);
    else
      text_.ScrollUp(1, 0);
  } else {
    ++text_row_;
  }
  if (mode_ == VideoMode::Text) text_.SetCursor(text_row_, text_column_, true);
}

void Machine::Idle(WaitReason reason, std::uint64_t deadline_us) {
  CatchUpDisplay();
  // A retrace wait ends within the frame anyway.
  if (reason != WaitReason::Retrace) deadline_us = BlinkDeadline(deadline_us);
  host_.Wait(*this, reason, deadline_us);
}

// The terminal gives a longest duration, which becomes a point in time here. The wake also carries
// the command count and the terminal's session along with the descriptor.
void Machine::WaitForCommand(int poll_fd, std::uint64_t longest_us) {
  CatchUpDisplay();
  host_.WaitForCommand(*this, CommandWake(poll_fd, commands_started_, terminal_->session()),
                       BlinkDeadline(host_.NowMicros() + longest_us));
}

// Also sets the blink phase, even where the deadline comes back unchanged. If kBlinkFrames were
// 16, frame 40 would lie in period 2, which is even and so lit, and the deadline would be no later
// than the start of frame 48.
std::uint64_t Machine::BlinkDeadline(std::uint64_t deadline_us) {
  if (displayed_screen() != DisplayedScreen::Text) return deadline_us;
  const std::uint64_t frame = FrameAt(host_.NowMicros());
  text_.SetBlinkOn(frame / kBlinkFrames % 2 == 0);
  // Only a blinking cell or cursor on the screen wakes the host for the next half of the period.
  if (!text_.Blinks()) return deadline_us;
  return std::min(deadline_us, FrameStartMicros((frame / kBlinkFrames + 1) * kBlinkFrames));
}

void Machine::CatchUpDisplay() {
  terminal_->DrawPending();
}

namespace {
// Where the four variables live in the routine's segment, and the driver's interrupt.
constexpr std::array<std::uint16_t, 4> kVariableAddresses = {0x0100, 0x0102, 0x0104, 0x0106};
constexpr std::uint8_t kMouseInterruptNumber = 0x33;
}  // namespace

bool Machine::CallMouseRoutine(std::span<const std::uint8_t> code,
                               std::array<std::uint16_t, 4>& variables) {
  InterruptRoutineCpu& cpu = routine_cpu_;
  // One processor serves all calls, so whatever the last routine left must go before the variables
  // are stored.
  cpu.Reset();
  for (std::size_t i = 0; i < variables.size(); ++i)
    cpu.WriteWord(kVariableAddresses[i], variables[i]);
  // The routine receives addresses, not values. The last one pushed, 0x0106, lies nearest the
  // return address, at 0xFFE8.
  for (std::uint16_t address : kVariableAddresses) cpu.Push(address);
  // The 8 is four addresses of two bytes each, which the routine must release itself on return.
  const bool returned = cpu.FarCall(code, 8, [this](std::uint8_t number, Registers& registers) {
    if (number != kMouseInterruptNumber) return false;
    MouseInterrupt(registers);
    return true;
  });
  // On failure the caller's variables keep their values, though mouse interrupts already served
  // have taken effect.
  if (!returned) return false;
  for (std::size_t i = 0; i < variables.size(); ++i)
    variables[i] = cpu.ReadWord(kVariableAddresses[i]);
  return true;
}

void Machine::MouseInterrupt(Registers& registers) {
  // Function 3 asks for position and buttons, the call a program repeats while it waits. Other
  // functions never sleep.
  if (registers.ax == 3) {
    clock_reads_without_input_ = 0;
    // A waiting key holds off the sleep only if ReadKey was called since the last such poll. A
    // program that polls just the mouse would otherwise spin for as long as an unread key sat in
    // the buffer.
    const bool keys_waiting = keys_being_read_ && !keyboard_.Empty();
    keys_being_read_ = false;
    if (!mouse_.HasPendingEvents() && !keys_waiting) {
      const std::uint64_t now = host_.NowMicros();
      Idle(WaitReason::Input, clock_.NextSecondAt(now));
    }
  }
  // Runs after the wait, so the answer includes mouse input that came during it.
  mouse_.Interrupt(registers);
}

// Waits once at most, with the next clock second as deadline, and not until a key comes, so
// callers must cope with an empty result.
std::optional<KeyPress> Machine::ReadKey() {
  clock_reads_without_input_ = 0;
  keys_being_read_ = true;
  if (keyboard_.Empty()) {
    const std::uint64_t now = host_.NowMicros();
    Idle(WaitReason::Input, clock_.NextSecondAt(now));
  }
  return keyboard_.Pop();
}

// Leaves the key in the buffer and, unlike ReadKey, does not set keys_being_read_, so peeking
// alone does not keep mouse polls awake.
std::optional<KeyPress> Machine::PeekKey() {
  clock_reads_without_input_ = 0;
  if (keyboard_.Empty()) {
    const std::uint64_t now = host_.NowMicros();
    Idle(WaitReason::Input, clock_.NextSecondAt(now));
  }
  return keyboard_.Front();
}

CivilTime Machine::ReadClock() {
  const std::uint64_t now = host_.NowMicros();
  CivilTime t = clock_.Now(now);
  // Reads 1 to 15 in a row return at once; the 16th sleeps towards the next second and reads the
  // time afresh. A key read, a key peek or a mouse status poll starts the count again.
  if (++clock_reads_without_input_ >= kClockBusyReads) {
    clock_reads_without_input_ = 0;
    Idle(WaitReason::Time, clock_.NextSecondAt(now));
    t = clock_.Now(host_.NowMicros());
  }
  return t;
}

void Machine::WritePort(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case kDacReadIndexPort:
      dac_.SetReadIndex(value);
      break;
    case kDacWriteIndexPort:
      dac_.SetWriteIndex(value);
      break;
    case kDacDataPort:
      dac_.WriteData(value);
      break;
    default:
      break;  // nothing else is wired up
  }
}

std::uint8_t Machine::ReadPort(std::uint16_t port) {
  switch (port) {
    case kDacDataPort:
      return dac_.ReadData();
    case kInputStatusPort:
      return ReadInputStatus();
    default:
      return 0xFF;  // an open bus
  }
}

// Only the vertical retrace bit, 0x08, is modelled, set during the last kRetraceMicros of each
// frame. A poll that sees a new value returns at once; a repeat of the last value sleeps towards
// the next edge, so a loop waiting on the bit costs few polls.
std::uint8_t Machine::ReadInputStatus() {
  const std::uint64_t now = host_.NowMicros();
  const std::uint64_t frame = FrameAt(now);
  const std::uint64_t frame_end = FrameStartMicros(frame + 1);
  const bool in_retrace = now + kRetraceMicros >= frame_end;
  const std::uint8_t status = in_retrace ? 0x08 : 0x00;
  if (status == last_status_) {
    // Polled again with nothing changed: sleep until the retrace begins or ends.
    Idle(WaitReason::Retrace, in_retrace ? frame_end : frame_end - kRetraceMicros);
    // The time is read again because the host may wake before or after the edge. After an early
    // wake the old value is returned, and the next poll sleeps again.
    const std::uint64_t later = host_.NowMicros();
    const std::uint64_t later_end = FrameStartMicros(FrameAt(later) + 1);
    last_status_ = later + kRetraceMicros >= later_end ? 0x08 : 0x00;
    return last_status_;
  }
  last_status_ = status;
  return status;
}

namespace {

// COMSPEC set by the user wins over Bevel's own interpreter.
std::string InterpreterPath(const Machine& machine) {
  // An empty COMSPEC counts as not set.
  if (const auto comspec = machine.Environment("COMSPEC"); comspec && !comspec->empty())
    return *comspec;
  return machine.interpreter().empty() ? "bevel-command" : machine.interpreter().string();
}

// The interpreter learns drive C:'s folder, whether a display is there and where a DOS program is
// shown from its environment; the current DOS folder is its working folder.
terminal::ChildSetup InterpreterSetup(Machine& machine) {
  // Paths are made absolute because the interpreter starts in another working folder, where a
  // relative one would name something else.
  std::error_code ec;
  const std::filesystem::path drive_c = std::filesystem::absolute(machine.drives().drive_c(), ec);
  const std::filesystem::path current =
      std::filesystem::absolute(machine.drives().current_folder(), ec);
  std::vector<std::string> variables{
      "BEVEL_DRIVE_C=" + drive_c.string(),
      std::string("BEVEL_HEADLESS=") + (machine.host_display() == HostDisplay::None ? "1" : "0")};
  // Empty when DOSBox opens its own window, so that none is taken over from Bevel's own start.
  const auto place =
      machine.host_display() == HostDisplay::None ? std::nullopt : machine.host().DosScreen();
  variables.push_back(place ? "BEVEL_DOS_SCREEN=" + std::to_string(place->width) + "x" +
                                  std::to_string(place->height)
                            : "BEVEL_DOS_SCREEN=");
  variables.push_back("BEVEL_DOS_CLASS=" + (place ? place->window_class : std::string()));
  variables.push_back(std::string("BEVEL_DOS_OPENGL=") +
                      (place && place->software_opengl ? "software" : ""));
  return {std::move(variables), current.string()};
}

}  // namespace

// Returns only when the command has ended. Every attempt is counted, even one refused because
// another command is running, but a refusal leaves start_failure_ as it was.
CommandError Machine::RunCommand(std::string_view command_line) {
  ++commands_started_;
  if (terminal_->running()) return CommandError::CannotStart;  // one command at a time
  const auto comspec = Environment("COMSPEC");
  start_failure_ = {InterpreterPath(*this), comspec && !comspec->empty(), 0};
  // The interpreter runs the line with "-c"; without one it is the interactive prompt.
  terminal::Command command{
      {start_failure_.interpreter}, InterpreterSetup(*this), terminal::CommandKind::Prompt};
  if (!command_line.empty()) {
    // The line stays one argument, unsplit: "dir c:" gives the arguments "-c" and "dir c:", and
    // the interpreter does the parsing.
    command.argv.emplace_back("-c");
    command.argv.emplace_back(command_line);
    command.kind = terminal::CommandKind::Line;
  }
  const terminal::CommandEnd end = terminal_->Run(command);
  if (command_titled_) {
    command_titled_ = false;
    host_.CommandTitle({});
  }
  start_failure_.error = end.start_error;
  // A prompt moves the current folder, as DOS's one current folder moves with its CD. (A command
  // line's folder is its own.)
  std::error_code ec;
  // The folder is checked because it may have been removed since the prompt was in it; the current
  // folder then stays.
  if (end.folder && std::filesystem::is_directory(*end.folder, ec))
    drives_.SetCurrentFolder(*end.folder);
  switch (end.start) {
    case terminal::StartResult::Started:
      return CommandError::None;
    case terminal::StartResult::CannotStart:
      return CommandError::CannotStart;
    case terminal::StartResult::OutOfMemory:
      return CommandError::OutOfMemory;
    case terminal::StartResult::NoTerminal:
      return CommandError::NoTerminal;
  }
  // Reached only if the result matches none of the cases above.
  return CommandError::CannotStart;
}

bool Machine::CommandRunning() const {
  return terminal_->running();
}

bool Machine::EndOfInput() {
  return terminal_->running() && terminal_->EndOfInput();
}

void Machine::HangUpCommand() {
  if (terminal_->running()) terminal_->HangUp();
}

// The position is kept because ButtonChanged is told none. While a selection is being made it
// takes the movement ahead of a program that wants the mouse.
void Machine::PointerMoved(int x, int y) {
  ++input_events_;
  pointer_x_ = x;
  pointer_y_ = y;
  if (terminal_->running()) {
    if (terminal_->selecting())
      terminal_->SelectDrag(x, y);
    else if (terminal_->wants_mouse())
      terminal_->SendPointer(x, y);
  }
  // The DOS mouse follows even while a command runs, so its position is current when the command
  // ends.
  mouse_.HostMove(x, y);
}

// Tried in order while a command runs: a selection under way, a program that wants the mouse
// (Shift bypasses it), paste with the middle button, and a new selection with the left. What none
// of them takes falls through to the DOS mouse.
void Machine::ButtonChanged(MouseButton button, bool down, std::uint8_t modifiers) {
  ++input_events_;
  if (terminal_->running()) {
    // A selection begun with the button ends with it, whatever is held then.
    if (terminal_->selecting()) {
      if (button == MouseButton::Left && !down) terminal_->SelectRelease();
      return;
    }
    const bool shift = (modifiers & modifier::kShift) != 0;
    if (terminal_->wants_mouse() && !shift) {
      terminal_->SendButton(button, down);
      return;
    }
    // The release is swallowed too, so the DOS mouse sees neither half of the click.
    if (button == MouseButton::Middle) {
      if (down) Pasted(host_.SelectionText(Selection::Primary));
      return;
    }
    if (button == MouseButton::Left && down && displayed_screen() == DisplayedScreen::Text) {
      terminal_->SelectPress(pointer_x_, pointer_y_);
      return;
    }
  }
  mouse_.HostButton(button, down);
}

void Machine::WheelTurned(int notches, std::uint8_t modifiers) {
  ++input_events_;
  if (!terminal_->running() || notches == 0) return;  // the DOS mouse has no wheel
  if (terminal_->wants_mouse() && (modifiers & modifier::kShift) == 0) {
    terminal_->SendWheel(notches);
    return;
  }
  constexpr int kLinesPerNotch = 3;
  // The sign is kept: 2 notches scroll by 6 lines, -1 by -3.
  terminal_->ScrollBack(notches * kLinesPerNotch);
}

void Machine::KeyTyped(KeyPress key) {
  ++input_events_;
  // Other modifier bits are dropped so that the shortcuts below can compare for an exact match.
  const auto held = static_cast<std::uint8_t>(
      key.modifiers & (modifier::kShift | modifier::kAlt | modifier::kCtrl));
  // Both paste shortcuts are tested before the running check, so they work at the DOS program and
  // in a command alike.
  if (key.character == 0 && key.scan == scan::kInsert && held == modifier::kShift) {
    Pasted(host_.SelectionText(Selection::Primary));
    return;
  }
  // The control character for V; without Shift it is passed on as an ordinary key.
  constexpr std::uint8_t kCtrlV = 0x16;
  if (key.character == kCtrlV && held == (modifier::kCtrl | modifier::kShift)) {
    Pasted(host_.SelectionText(Selection::Clipboard));
    return;
  }
  if (terminal_->running()) {
    // The alternate screen has no scrollback: there the keys are the program's.
    const bool page =
        key.character == 0 && (key.scan == scan::kPageUp || key.scan == scan::kPageDown);
    if (page && held == modifier::kShift && !terminal_->alternate_screen()) {
      terminal_->ScrollBackPages(key.scan == scan::kPageUp ? 1 : -1);
      return;
    }
    terminal_->SendKey(key);
  } else if (key.character != 0 || key.scan != 0) {  // a character beyond Latin-1 has no BIOS form
    keyboard_.Push(key);
  }
}

void Machine::Pasted(std::string_view text) {
  // A paste by key or middle button has already been counted by its caller and counts twice, so
  // input_events_ tells that input came, not how much.
  ++input_events_;
  if (terminal_->running()) {
    terminal_->Paste(text);
    return;
  }
  for (const KeyPress& key : PastedKeys(text)) keyboard_.Push(key);
}

// Text that does not parse leaves the clock alone. One reading of the host's time serves both
// calls, so the new time starts from the moment it was parsed against.
void Machine::SetClock(std::string_view text) {
  const std::uint64_t now = host_.NowMicros();
  if (const auto t = ParseCivilTime(text, clock_.Now(now))) clock_.SetVirtual(*t, now);
}

DisplayedScreen Machine::displayed_screen() const {
  // A command on the alternate screen is shown as text even while the machine is in graphics mode,
  // which also hides the DOS pointer.
  if (mode_ == VideoMode::Text || terminal_->alternate_screen()) return DisplayedScreen::Text;
  return DisplayedScreen::Graphics;
}

std::uint64_t Machine::display_generation() const {
  // Compare this only for a difference, not for order: the top two bits carry states rather than
  // counts, so the value falls when the alternate screen is left or the pointer is hidden.
  return graphics_.generation() + text_.generation() + dac_.generation() + mouse_.generation() +
         mode_generation_ + (terminal_->alternate_screen() ? 1u << 30 : 0u) +
         (mouse_.pointer_visible() ? 1u << 31 : 0u);
}

bool Machine::pointer_shown() const {
  return displayed_screen() == DisplayedScreen::Graphics && mouse_.pointer_visible();
}

}  // namespace bevel::machine
