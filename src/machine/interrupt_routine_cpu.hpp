// A processor for the mouse-call routine: the few 16-bit instruction forms that routine is made
// of (push and pop of a register, mov between registers and memory, int, far return) over one
// 64 KB segment that holds code, data and stack alike. The machine makes one and resets it for
// each call: a reset clears only what the last call wrote, so a call allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include <vector>
#include "console/mouse_driver.hpp"

namespace bevel::machine {

class InterruptRoutineCpu {
 public:
  // A software interrupt: the number and AX, BX, CX, DX, which the handler may change. It returns
  // false for a number it does not serve.
  using InterruptHandler = std::function<bool(std::uint8_t number, console::Registers& registers)>;

  // Where things live in the segment. The stack grows down from the top, far from both.
  static constexpr std::uint16_t kCodeAddress = 0x1000;
  static constexpr std::uint16_t kStackTop = 0xFFF0;
  // The caller's return point, pushed by the far call and checked after the far return.
  static constexpr std::uint16_t kReturnSegment = 0x0F00;
  static constexpr std::uint16_t kReturnOffset = 0x0000;

  InterruptRoutineCpu();

  // Back to the state of a new processor: memory all zero, registers clear, the stack empty.
  void Reset();

  std::uint16_t ReadWord(std::uint16_t address) const;
  void WriteWord(std::uint16_t address, std::uint16_t value);
  void Push(std::uint16_t value);
  std::uint16_t stack_pointer() const { return reg_[kSp]; }

  // Loads `code` at kCodeAddress and makes a far call to its first byte, the caller having
  // pushed `argument_bytes` of arguments; true when the code returned to the caller. An
  // instruction it does not know, an interrupt the handler does not serve, a return elsewhere
  // than the caller, or a stack not back above the arguments stops it and gives false.
  [[nodiscard]] bool FarCall(std::span<const std::uint8_t> code, std::uint16_t argument_bytes,
                             const InterruptHandler& on_interrupt);

 private:
  // Register numbers as the instruction encoding gives them.
  enum Register : std::uint8_t { kAx, kCx, kDx, kBx, kSp, kBp, kSi, kDi };

  std::uint8_t FetchByte();
  std::uint16_t FetchWord();
  void WriteBytes(std::uint16_t address, std::uint16_t value);  // not recorded for Reset
  std::uint16_t Pop();
  // The memory address of a ModRM operand that is not a register.
  std::uint16_t EffectiveAddress(std::uint8_t mod, std::uint8_t rm);
  // mov r16, r/m16 (to_register) or mov r/m16, r16.
  void Move(bool to_register);

  std::unique_ptr<std::array<std::uint8_t, 0x10000>> memory_;
  // What the last call wrote, for Reset: the words stored and the length of the code loaded.
  std::vector<std::uint16_t> written_;
  std::size_t code_size_ = 0;
  std::array<std::uint16_t, 8> reg_{};
  std::uint16_t ip_ = 0;
  std::uint16_t cs_ = 0;
};

}  // namespace bevel::machine
