#include "machine/interrupt_routine_cpu.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "support/placed_routine.hpp"

namespace bevel::machine {
namespace {

using console::Registers;
using testing::kPlacedRoutine;

// The processor runs the routine itself: it loads the registers from the variables the caller
// pushed, and refuses any interrupt the handler does not serve (the routine as placed asks
// for 21h).
TEST(InterruptRoutine, ProcessorPassesTheVariablesAndRefusesOtherInterrupts) {
  InterruptRoutineCpu cpu;
  const std::uint16_t addresses[] = {0x0200, 0x0210, 0x0220, 0x0230};  // AX, BX, CX, DX
  for (int i = 0; i < 4; ++i) {
    cpu.WriteWord(addresses[i], static_cast<std::uint16_t>(0x1111 * (i + 1)));
    cpu.Push(addresses[i]);
  }
  const std::uint16_t sp_before = static_cast<std::uint16_t>(cpu.stack_pointer() + 8);
  std::array<std::uint8_t, 53> routine = kPlacedRoutine;
  routine[26] = 0x33;
  Registers seen;
  const bool returned = cpu.FarCall(routine, 8, [&](std::uint8_t number, Registers& registers) {
    seen = registers;
    registers = {0xA0A0, 0xB0B0, 0xC0C0, 0xD0D0};
    return number == 0x33;
  });
  EXPECT_TRUE(returned);
  EXPECT_EQ(seen.ax, 0x1111);
  EXPECT_EQ(seen.bx, 0x2222);
  EXPECT_EQ(seen.cx, 0x3333);
  EXPECT_EQ(seen.dx, 0x4444);
  EXPECT_EQ(cpu.ReadWord(addresses[0]), 0xA0A0);
  EXPECT_EQ(cpu.ReadWord(addresses[1]), 0xB0B0);
  EXPECT_EQ(cpu.ReadWord(addresses[2]), 0xC0C0);
  EXPECT_EQ(cpu.ReadWord(addresses[3]), 0xD0D0);
  EXPECT_EQ(cpu.stack_pointer(), sp_before);

  InterruptRoutineCpu refusing;
  for (std::uint16_t address : addresses) refusing.Push(address);
  EXPECT_FALSE(refusing.FarCall(kPlacedRoutine, 8, [](std::uint8_t number, Registers&) {
    return number == 0x33;
  })) << "int 21h was served";
}

// A processor made once serves every call: a reset leaves nothing of the last call behind, not
// its stores, its stack or its registers.
TEST(InterruptRoutine, ResetLeavesNothingOfTheLastCall) {
  InterruptRoutineCpu cpu;
  std::array<std::uint8_t, 53> routine = kPlacedRoutine;
  routine[26] = 0x33;
  for (std::uint16_t address : {0x0200, 0x0210, 0x0220, 0x0230}) {
    cpu.WriteWord(address, 0x7777);
    cpu.Push(address);
  }
  ASSERT_TRUE(cpu.FarCall(routine, 8, [](std::uint8_t, Registers& r) {
    r = {1, 2, 3, 4};
    return true;
  }));
  cpu.Reset();
  EXPECT_EQ(cpu.stack_pointer(), InterruptRoutineCpu::kStackTop);
  for (std::uint16_t address : {0x0200, 0x0210, 0x0220, 0x0230, 0xFFEE, 0xFFE8})
    EXPECT_EQ(cpu.ReadWord(address), 0) << address;
  EXPECT_EQ(cpu.ReadWord(InterruptRoutineCpu::kCodeAddress), 0);
  // The routine reads its variables through the pushed addresses: none pushed, all zero.
  cpu.Push(0x0200);
  cpu.Push(0x0210);
  cpu.Push(0x0220);
  cpu.Push(0x0230);
  Registers seen{9, 9, 9, 9};
  ASSERT_TRUE(cpu.FarCall(routine, 8, [&](std::uint8_t, Registers& r) {
    seen = r;
    return true;
  }));
  EXPECT_EQ(seen.ax, 0);
  EXPECT_EQ(seen.dx, 0);
}

}  // namespace
}  // namespace bevel::machine
