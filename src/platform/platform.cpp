// The platform itself, and its services too small for a file of their own: keys and the clock,
// the adapter's ports, the placed mouse routine, warnings and the failure report's pause.
#include "platform/platform.hpp"

#include <algorithm>

#include "platform/file_channel.hpp"

namespace bevel::platform {

Platform::Platform(machine::Machine& machine, std::ostream* messages, std::size_t file_piece_bytes)
    : machine_(machine),
      desktop_folder_(machine.drives().current_folder()),
      messages_(messages),
      file_piece_bytes_(std::max<std::size_t>(file_piece_bytes, 1)) {}

Platform::~Platform() = default;

// --- Keys and clock.

std::optional<console::KeyPress> Platform::ReadKey() {
  // Reads find the buffer emptied of pasted keys, as an empty buffer does: the last read waits.
  std::optional<console::KeyPress> key = machine_.ReadKey();
  while (key && key->pasted) key = machine_.ReadKey();
  return key;
}

std::optional<console::KeyPress> Platform::ReadFieldKey() {
  return machine_.ReadKey();
}

std::optional<console::KeyPress> Platform::PeekKey() {
  std::optional<console::KeyPress> key = machine_.PeekKey();
  while (key && key->pasted) {
    machine_.keyboard().Pop();
    key = machine_.PeekKey();
  }
  return key;
}

void Platform::DiscardKeys() {
  machine_.keyboard().Clear();
}

void Platform::DiscardInput() {
  machine_.keyboard().Clear();
  machine_.mouse().DropPendingEvents();
}

bool Platform::MouseButtonHeld() const {
  return machine_.mouse().buttons() != 0;
}

std::uint64_t Platform::InputEvents() const {
  return machine_.input_events();
}

std::uint64_t Platform::Milliseconds() {
  return machine_.host().NowMicros() / 1000;
}

std::string Platform::TimeText() {
  return machine::TimeText(machine_.ReadClock());
}

std::string Platform::DateText() {
  return machine::DateText(machine_.ReadClock());
}

// --- Ports: the adapter decodes them.

void Platform::WritePort(std::uint16_t port, std::uint8_t value) {
  machine_.WritePort(port, value);
}

std::uint8_t Platform::ReadPort(std::uint16_t port) {
  return machine_.ReadPort(port);
}

// --- The placed mouse routine.

void Platform::CallMouseRoutine(std::span<const std::uint8_t> code,
                                std::array<std::uint16_t, 4>& variables, Where where) {
  if (!machine_.CallMouseRoutine(code, variables)) Fail(message::kIllegalFunctionCall, where);
}

// --- Warnings and the failure report's pause.

void Platform::Warn(const std::string& line) {
  if (messages_ == nullptr || !warned_.insert(line).second) return;
  *messages_ << "bevel: " << line << '\n' << std::flush;
}

bool Platform::InteractiveKeyboard() const {
  return machine_.host().InteractiveKeyboard();
}

void Platform::PauseAndDiscardKeys(std::uint64_t micros) {
  machine::Host& host = machine_.host();
  const std::uint64_t until = host.NowMicros() + micros;
  while (host.NowMicros() < until) machine_.Idle(machine::WaitReason::Time, until);
  machine_.keyboard().Clear();
}

}  // namespace bevel::platform
