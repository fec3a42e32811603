// Executes the mouse-call routine's machine code one instruction at a time. Code, data and stack
// share one segment; segment registers are never changed by the routine, so only CS is tracked,
// for the far call and return.
#include "machine/interrupt_routine_cpu.hpp"

#include <algorithm>

namespace bevel::machine {

namespace {
// The routine runs straight through; anything longer has gone astray.
constexpr int kInstructionLimit = 1000;
// Code stays well below the stack.
constexpr std::size_t kCodeLimit = 0x8000;
// Enough for every word a well-formed call stores; a stray one only grows it, once.
constexpr std::size_t kWritesExpected = 64;
}  // namespace

InterruptRoutineCpu::InterruptRoutineCpu()
    : memory_(std::make_unique<std::array<std::uint8_t, 0x10000>>()) {
  memory_->fill(0);
  written_.reserve(kWritesExpected);
  reg_[kSp] = kStackTop;
}

// Undoes the recorded words and the loaded code instead of filling 64 KB, so every store that must
// be cleared has to go through WriteWord or FarCall's copy.
void InterruptRoutineCpu::Reset() {
  // WriteBytes rather than WriteWord: recording here would grow written_ while it is being walked.
  for (std::uint16_t address : written_) WriteBytes(address, 0);
  written_.clear();
  std::fill_n(memory_->begin() + kCodeAddress, code_size_, 0);
  code_size_ = 0;
  reg_.fill(0);
  reg_[kSp] = kStackTop;
  ip_ = 0;
  cs_ = 0;
}

std::uint16_t InterruptRoutineCpu::ReadWord(std::uint16_t address) const {
  const auto high = static_cast<std::uint16_t>(address + 1);  // wraps inside the segment
  return static_cast<std::uint16_t>((*memory_)[address] | ((*memory_)[high] << 8));
}

void InterruptRoutineCpu::WriteWord(std::uint16_t address, std::uint16_t value) {
  written_.push_back(address);
  WriteBytes(address, value);
}

// The low byte goes first, so 0x1234 at 0x0100 is stored as 0x34, 0x12. At 0xFFFF the high byte
// wraps to 0x0000, matching ReadWord.
void InterruptRoutineCpu::WriteBytes(std::uint16_t address, std::uint16_t value) {
  (*memory_)[address] = static_cast<std::uint8_t>(value & 0xFF);
  (*memory_)[static_cast<std::uint16_t>(address + 1)] = static_cast<std::uint8_t>(value >> 8);
}

// SP moves before the store, so the first word pushed on an empty stack lands at 0xFFEE.
void InterruptRoutineCpu::Push(std::uint16_t value) {
  reg_[kSp] = static_cast<std::uint16_t>(reg_[kSp] - 2);
  WriteWord(reg_[kSp], value);
}

std::uint16_t InterruptRoutineCpu::Pop() {
  const std::uint16_t value = ReadWord(reg_[kSp]);
  reg_[kSp] = static_cast<std::uint16_t>(reg_[kSp] + 2);
  return value;
}

std::uint8_t InterruptRoutineCpu::FetchByte() {
  const std::uint8_t value = (*memory_)[ip_];
  ip_ = static_cast<std::uint16_t>(ip_ + 1);
  return value;
}

std::uint16_t InterruptRoutineCpu::FetchWord() {
  // The low byte is fetched in its own statement because C++ does not fix the order in which the
  // operands of | are evaluated.
  const std::uint8_t low = FetchByte();
  return static_cast<std::uint16_t>(low | (FetchByte() << 8));
}

// Reads any displacement bytes at IP, so it must run exactly once per operand, after the ModRM
// byte is fetched. With BP = 0xFFE2, mod 1, rm 6 and byte 0x06 it gives 0xFFE8; byte 0xFE counts
// as -2 and gives 0xFFE0.
std::uint16_t InterruptRoutineCpu::EffectiveAddress(std::uint8_t mod, std::uint8_t rm) {
  if (mod == 0 && rm == 6) return FetchWord();  // a direct address
  std::uint16_t base = 0;
  switch (rm) {
    case 0:
      base = static_cast<std::uint16_t>(reg_[kBx] + reg_[kSi]);
      break;
    case 1:
      base = static_cast<std::uint16_t>(reg_[kBx] + reg_[kDi]);
      break;
    case 2:
      base = static_cast<std::uint16_t>(reg_[kBp] + reg_[kSi]);
      break;
    case 3:
      base = static_cast<std::uint16_t>(reg_[kBp] + reg_[kDi]);
      break;
    case 4:
      base = reg_[kSi];
      break;
    case 5:
      base = reg_[kDi];
      break;
    case 6:
      base = reg_[kBp];
      break;
    case 7:
      base = reg_[kBx];
      break;
  }
  int displacement = 0;
  if (mod == 1) displacement = static_cast<std::int8_t>(FetchByte());
  if (mod == 2) displacement = static_cast<std::int16_t>(FetchWord());
  return static_cast<std::uint16_t>(base + displacement);
}

// For example 8B 5E 06: ModRM 0x5E splits into mod 1, reg 3 (BX) and rm 6, so BX is loaded from
// the word at BP + 6.
void InterruptRoutineCpu::Move(bool to_register) {
  const std::uint8_t modrm = FetchByte();
  const auto mod = static_cast<std::uint8_t>(modrm >> 6);
  const auto reg = static_cast<std::uint8_t>((modrm >> 3) & 7);
  const auto rm = static_cast<std::uint8_t>(modrm & 7);
  if (mod == 3) {
    if (to_register)
      reg_[reg] = reg_[rm];
    else
      reg_[rm] = reg_[reg];
    return;
  }
  const std::uint16_t address = EffectiveAddress(mod, rm);
  if (to_register)
    reg_[reg] = ReadWord(address);
  else
    WriteWord(address, reg_[reg]);
}

bool InterruptRoutineCpu::FarCall(std::span<const std::uint8_t> code, std::uint16_t argument_bytes,
                                  const InterruptHandler& on_interrupt) {
  // At most 0x7000 bytes fit. Longer code is refused before memory or registers change.
  if (code.size() > kCodeLimit - kCodeAddress) return false;
  std::copy(code.begin(), code.end(), memory_->begin() + kCodeAddress);
  // The longest length is kept, so Reset still clears all of an earlier, longer routine.
  code_size_ = std::max(code_size_, code.size());
  // Where the stack must stand after the far return: above the arguments the caller pushed.
  const auto balanced_sp = static_cast<std::uint16_t>(reg_[kSp] + argument_bytes);
  // Segment before offset, since the far return pops the offset first.
  Push(kReturnSegment);
  Push(kReturnOffset);
  cs_ = 0;
  ip_ = kCodeAddress;

  for (int executed = 0; executed < kInstructionLimit; ++executed) {
    const std::uint8_t opcode = FetchByte();
    if (opcode >= 0x50 && opcode <= 0x57) {
      Push(reg_[opcode - 0x50]);
    } else if (opcode >= 0x58 && opcode <= 0x5F) {
      reg_[opcode - 0x58] = Pop();
    } else if (opcode == 0x89 || opcode == 0x8B) {
      Move(opcode == 0x8B);
    } else if (opcode == 0xCD) {
      const std::uint8_t number = FetchByte();
      // Registers lists BX second, while the encoding numbers it 3, so the four are copied by
      // name. They go back only when the handler served the interrupt.
      console::Registers registers{reg_[kAx], reg_[kBx], reg_[kCx], reg_[kDx]};
      if (!on_interrupt(number, registers)) return false;
      reg_[kAx] = registers.ax;
      reg_[kBx] = registers.bx;
      reg_[kCx] = registers.cx;
      reg_[kDx] = registers.dx;
    } else if (opcode == 0xCA) {
      // The release count must be read before IP is popped, as it lies in the code after the
      // opcode. With four words of arguments SP goes from 0xFFE4 to 0xFFE8 by the two pops, then
      // to 0xFFF0 by a release of 8.
      const std::uint16_t release = FetchWord();
      ip_ = Pop();
      cs_ = Pop();
      reg_[kSp] = static_cast<std::uint16_t>(reg_[kSp] + release);
      return cs_ == kReturnSegment && ip_ == kReturnOffset && reg_[kSp] == balanced_sp;
    } else {
      return false;
    }
  }
  return false;
}

}  // namespace bevel::machine
