// The mouse procedure: command words mapped onto the mouse driver's functions, reached through
// software interrupt 33h by a small machine-code routine that passes four variables into and out
// of the registers AX, BX, CX and DX.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/platform.hpp"

namespace bevel::platform {

// The shared mouse state the procedure writes ("get") and the shell reads.
struct MouseState {
  std::int16_t MouseX = 0;
  std::int16_t MouseY = 0;
  std::int16_t MouseButtons = 0;
};

using InterruptRoutineBytes = std::array<std::uint8_t, 53>;

// The routine as the program holds it: 53 texts of two hexadecimal digits in three data records
// of 24, 24 and 5.
extern const std::array<std::string_view, 24> kInterruptRoutineRecord1;
extern const std::array<std::string_view, 24> kInterruptRoutineRecord2;
extern const std::array<std::string_view, 5> kInterruptRoutineRecord3;

// Reads the three records in turn, each text as a hexadecimal number, into bytes 0 to 52.
void PlaceInterruptRoutine(InterruptRoutineBytes& routine);

// Runs the routine with the addresses of the four variables; does nothing while the routine's
// first two bytes are zero (not placed yet). Byte 26 is set to 33h first.
void MouseInterrupt(MouseRoutine& runner, InterruptRoutineBytes& routine, std::int16_t& ax,
                    std::int16_t& bx, std::int16_t& cx, std::int16_t& dx,
                    Where where = Where::current());

// "show", "hide", "get", "position", "area" and "coord", compared whole and with exact case;
// any other word does nothing.
void Mouse(Platform& platform, InterruptRoutineBytes& routine, MouseState& state,
           std::string_view command, std::int16_t& a, std::int16_t& b, std::int16_t& c,
           std::int16_t& d, Where where = Where::current());

// The same with arguments the caller does not need back (taken as 16-bit values).
void Mouse(Platform& platform, InterruptRoutineBytes& routine, MouseState& state,
           std::string_view command, int a = 0, int b = 0, int c = 0, int d = 0,
           Where where = Where::current());

}  // namespace bevel::platform
