#include "machine/machine.hpp"

#include <algorithm>

#include "machine/command_interpreter.hpp"

namespace bevel::machine {

namespace {
// Reading the clock this many times in a row without polling any input is a busy wait on it.
constexpr int kClockBusyReads = 16;
}  // namespace

Machine::Machine(Host& host, MachineConfig config)
    : host_(host),
      drives_(std::move(config.drive_c), std::move(config.current_folder)),
      interpreter_path_(std::move(config.interpreter)),
      host_display_(config.host_display),
      environment_(std::move(config.environment)),
      interpreter_(std::make_unique<CommandInterpreter>(*this)) {}

Machine::~Machine() = default;

HostTurn::HostTurn(Machine& machine) : input(machine), display(machine) {}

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

std::unique_ptr<GraphicsPicture> Machine::KeepGraphics() const {
  CatchUpDisplay();
  auto kept = std::make_unique<GraphicsPicture>();
  kept->graphics = graphics_;
  kept->colours = dac_.entries();
  kept->text_row = text_row_;
  kept->text_column = text_column_;
  kept->mode = mode_;
  return kept;
}

void Machine::PutBackGraphics(const GraphicsPicture& kept) {
  CatchUpDisplay();
  if (mode_ != kept.mode) SetVideoMode(kept.mode);
  graphics_.PutBack(kept.graphics);
  dac_.SetEntries(kept.colours);
  SetTextPosition(kept.text_row, kept.text_column);
}

bool Machine::GraphicsChangedSince(const GraphicsPicture& kept) const {
  CatchUpDisplay();
  return mode_ != kept.mode || graphics_.pixels() != kept.graphics.pixels();
}

int Machine::TextRows() const {
  return mode_ == VideoMode::Graphics ? kGraphicsTextRows : kTextRows;
}

void Machine::SetTextPosition(int row, int column) {
  text_row_ = std::clamp(row, 0, TextRows() - 1);
  text_column_ = std::clamp(column, 0, kTextColumns - 1);
  if (mode_ == VideoMode::Text) text_.SetCursor(text_row_, text_column_, true);
}

void Machine::WriteCharacter(char32_t character, std::uint8_t colour) {
  if (mode_ == VideoMode::Graphics) {
    graphics_.DrawCell(text_row_, text_column_, character, colour, 0);
  } else {
    text_.SetCell(text_row_, text_column_,
                  TextCell{character, static_cast<std::uint8_t>(colour & 0x0F), 0});
  }
  if (++text_column_ >= kTextColumns)
    NewLine();
  else if (mode_ == VideoMode::Text)
    text_.SetCursor(text_row_, text_column_, true);
}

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
  host_.Wait(*this, reason, deadline_us);
}

namespace {
// Where the four variables live in the routine's segment, and the driver's interrupt.
constexpr std::array<std::uint16_t, 4> kVariableAddresses = {0x0100, 0x0102, 0x0104, 0x0106};
constexpr std::uint8_t kMouseInterruptNumber = 0x33;
}  // namespace

bool Machine::CallMouseRoutine(std::span<const std::uint8_t> code,
                               std::array<std::uint16_t, 4>& variables) {
  InterruptRoutineCpu& cpu = routine_cpu_;
  cpu.Reset();
  for (std::size_t i = 0; i < variables.size(); ++i)
    cpu.WriteWord(kVariableAddresses[i], variables[i]);
  for (std::uint16_t address : kVariableAddresses) cpu.Push(address);
  const bool returned = cpu.FarCall(code, 8, [this](std::uint8_t number, Registers& registers) {
    if (number != kMouseInterruptNumber) return false;
    MouseInterrupt(registers);
    return true;
  });
  if (!returned) return false;
  for (std::size_t i = 0; i < variables.size(); ++i)
    variables[i] = cpu.ReadWord(kVariableAddresses[i]);
  return true;
}

void Machine::MouseInterrupt(Registers& registers) {
  if (registers.ax == 3) {
    clock_reads_without_input_ = 0;
    const bool keys_waiting = keys_being_read_ && !keyboard_.Empty();
    keys_being_read_ = false;
    if (!mouse_.HasPendingEvents() && !keys_waiting) {
      const std::uint64_t now = host_.NowMicros();
      Idle(WaitReason::Input, clock_.NextSecondAt(now));
    }
  }
  mouse_.Interrupt(registers);
}

std::optional<KeyPress> Machine::ReadKey() {
  clock_reads_without_input_ = 0;
  keys_being_read_ = true;
  if (keyboard_.Empty()) {
    const std::uint64_t now = host_.NowMicros();
    Idle(WaitReason::Input, clock_.NextSecondAt(now));
  }
  return keyboard_.Pop();
}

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

std::uint8_t Machine::ReadInputStatus() {
  const std::uint64_t now = host_.NowMicros();
  const std::uint64_t frame = FrameAt(now);
  const std::uint64_t frame_end = FrameStartMicros(frame + 1);
  const bool in_retrace = now + kRetraceMicros >= frame_end;
  const std::uint8_t status = in_retrace ? 0x08 : 0x00;
  if (status == last_status_) {
    // Polled again with nothing changed: sleep until the retrace begins or ends.
    Idle(WaitReason::Retrace, in_retrace ? frame_end : frame_end - kRetraceMicros);
    const std::uint64_t later = host_.NowMicros();
    const std::uint64_t later_end = FrameStartMicros(FrameAt(later) + 1);
    last_status_ = later + kRetraceMicros >= later_end ? 0x08 : 0x00;
    return last_status_;
  }
  last_status_ = status;
  return status;
}

CommandError Machine::RunCommand(std::string_view command_line) {
  ++commands_started_;
  return interpreter_->Run(command_line);
}

const CommandStartFailure& Machine::command_start_failure() const {
  return interpreter_->start_failure();
}

bool Machine::CommandRunning() const {
  return interpreter_->running();
}

bool Machine::EndOfInput() {
  return interpreter_->running() && interpreter_->EndOfInput();
}

void Machine::HangUpCommand() {
  if (interpreter_->running()) interpreter_->HangUp();
}

void Machine::PointerMoved(int x, int y) {
  if (interpreter_->running() && interpreter_->wants_mouse()) interpreter_->SendPointer(x, y);
  mouse_.HostMove(x, y);
}

void Machine::ButtonChanged(MouseButton button, bool down) {
  if (interpreter_->running() && interpreter_->wants_mouse()) {
    interpreter_->SendButton(button, down);
    return;
  }
  mouse_.HostButton(button, down);
}

void Machine::KeyTyped(KeyPress key) {
  if (interpreter_->running())
    interpreter_->SendKey(key);
  else
    keyboard_.Push(key);
}

void Machine::SetClock(std::string_view text) {
  const std::uint64_t now = host_.NowMicros();
  if (const auto t = ParseCivilTime(text, clock_.Now(now))) clock_.SetVirtual(*t, now);
}

void Machine::CatchUpDisplay() const {
  interpreter_->DrawPending();
}

DisplayedScreen Machine::displayed_screen() const {
  if (mode_ == VideoMode::Text || interpreter_->alternate_screen()) return DisplayedScreen::Text;
  return DisplayedScreen::Graphics;
}

std::uint64_t Machine::display_generation() const {
  return graphics_.generation() + text_.generation() + dac_.generation() + mouse_.generation() +
         mode_generation_ + (interpreter_->alternate_screen() ? 1u << 30 : 0u) +
         (mouse_.pointer_visible() ? 1u << 31 : 0u);
}

bool Machine::pointer_shown() const {
  return displayed_screen() == DisplayedScreen::Graphics && mouse_.pointer_visible();
}

}  // namespace bevel::machine
