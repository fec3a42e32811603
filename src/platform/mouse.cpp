/*
 * Turns command words into mouse driver calls. PlaceInterruptRoutine fills the 53 routine bytes
 * from the text records; until that has been done, MouseInterrupt returns at once and driver
 * commands have no effect. Mouse picks a function number and goes, directly or through DriverCall,
 * to MouseInterrupt, which carries four variables through the runner and back. "get" leaves its
 * answer in the shared MouseState, and "coord" prints from there without asking the driver.
 */
#include "platform/mouse.hpp"

#include <charconv>
#include <limits>

namespace bevel::platform {

// Save the frame pointer, SI and DI; load AX, BX, CX and DX from the four variables whose
// addresses the caller pushed; interrupt (byte 26 is the number); store the four registers back;
// restore and return far, removing the four addresses.
const std::array<std::string_view, 24> kInterruptRoutineRecord1 = {
    "55", "8b", "ec", "56", "57", "8b", "76", "0c", "8b", "04", "8b", "76",
    "0a", "8b", "1c", "8b", "76", "08", "8b", "0c", "8b", "76", "06", "8b"};
// Bytes 24 to 47 of the routine, so its third text, "21", is byte 26, which MouseInterrupt
// overwrites before each run.
const std::array<std::string_view, 24> kInterruptRoutineRecord2 = {
    "14", "cd", "21", "8b", "76", "0c", "89", "04", "8b", "76", "0a", "89",
    "1c", "8b", "76", "08", "89", "0c", "8b", "76", "06", "89", "14", "5f"};
const std::array<std::string_view, 5> kInterruptRoutineRecord3 = {"5e", "5d", "ca", "08", "00"};

namespace {

constexpr std::size_t kInterruptNumberByte = 26;
constexpr std::uint8_t kMouseInterrupt = 0x33;

// The whole text has to be hexadecimal digits with a value up to FF: "cd" gives 205, while an
// empty text, a "0x" prefix or a trailing blank fails.
std::uint8_t HexByte(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc{} || end != text.data() + text.size() || value > 0xFF)
    Fail(message::kIllegalFunctionCall);
  return static_cast<std::uint8_t>(value);
}

// Bits and Signed keep the 16-bit pattern and change only its reading: -1 goes out as FFFF and
// FFFF comes back as -1.
std::uint16_t Bits(std::int16_t value) {
  return static_cast<std::uint16_t>(value);
}
std::int16_t Signed(std::uint16_t value) {
  return static_cast<std::int16_t>(value);
}

std::int16_t Narrow(int value, Where where) {
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max())
    Fail(message::kOverflow, where);
  return static_cast<std::int16_t>(value);
}

// One driver function with the register block ax, bx, cx, dx.
void DriverCall(MouseRoutine& runner, InterruptRoutineBytes& routine, std::int16_t ax,
                std::int16_t bx, std::int16_t& cx, std::int16_t& dx, Where where) {
  // ax and bx are copies, so what the driver returns in them is dropped here; cx and dx reach the
  // caller's variables.
  MouseInterrupt(runner, routine, ax, bx, cx, dx, where);
}

}  // namespace

void PlaceInterruptRoutine(InterruptRoutineBytes& routine) {
  std::size_t next = 0;
  for (std::string_view text : kInterruptRoutineRecord1) routine[next++] = HexByte(text);
  for (std::string_view text : kInterruptRoutineRecord2) routine[next++] = HexByte(text);
  for (std::string_view text : kInterruptRoutineRecord3) routine[next++] = HexByte(text);
}

void MouseInterrupt(MouseRoutine& runner, InterruptRoutineBytes& routine, std::int16_t& ax,
                    std::int16_t& bx, std::int16_t& cx, std::int16_t& dx, Where where) {
  if (routine[0] == 0 && routine[1] == 0) return;
  routine[kInterruptNumberByte] = kMouseInterrupt;

  // The runner works on copies in the order AX, BX, CX, DX; the caller's variables change only
  // after it has returned.
  std::array<std::uint16_t, 4> variables = {Bits(ax), Bits(bx), Bits(cx), Bits(dx)};
  runner.CallMouseRoutine(routine, variables, where);
  ax = Signed(variables[0]);
  bx = Signed(variables[1]);
  cx = Signed(variables[2]);
  dx = Signed(variables[3]);
}

void Mouse(Platform& platform, InterruptRoutineBytes& routine, MouseState& state,
           std::string_view command, std::int16_t& a, std::int16_t& b, std::int16_t& c,
           std::int16_t& d, Where where) {
  namespace f = console::mouse_function;
  if (command == "show") {
    std::int16_t cx = 0, dx = 0;
    DriverCall(platform, routine, f::kShowCursor, 0, cx, dx, where);
  } else if (command == "hide") {
    std::int16_t cx = 0, dx = 0;
    DriverCall(platform, routine, f::kHideCursor, 0, cx, dx, where);
  } else if (command == "get") {
    // The driver's BX, CX and DX land straight in the shared state; only AX needs a throwaway
    // variable.
    std::int16_t ax = f::kGetPositionAndButtons;
    MouseInterrupt(platform, routine, ax, state.MouseButtons, state.MouseX, state.MouseY, where);
  } else if (command == "position") {
    DriverCall(platform, routine, f::kSetPosition, 0, a, b, where);
  } else if (command == "area") {
    DriverCall(platform, routine, f::kSetHorizontalRange, 0, a, b, where);
    DriverCall(platform, routine, f::kSetVerticalRange, 0, c, d, where);
  } else if (command == "coord") {
    // Here a and b are the row and column, c the colour of the text and d the colour left set
    // afterwards.
    platform.SetColour(c, where);
    platform.SetTextPosition(a, b, where);
    platform.WriteText("X", false);
    platform.WriteNumber(state.MouseX, false);
    platform.WriteText("Y", false);
    platform.WriteNumber(state.MouseY, false);
    // The blanks cover what a longer earlier text left: X5Y5 over X100Y100 is four characters
    // shorter.
    platform.WriteText("    ", true);
    platform.SetColour(d, where);
  }
}

void Mouse(Platform& platform, InterruptRoutineBytes& routine, MouseState& state,
           std::string_view command, int a, int b, int c, int d, Where where) {
  // All four are checked before the command is looked at, so 40000 fails with an overflow even for
  // "show".
  std::int16_t a16 = Narrow(a, where), b16 = Narrow(b, where);
  std::int16_t c16 = Narrow(c, where), d16 = Narrow(d, where);
  // The 16-bit variables select the overload taking references; plain int arguments would call
  // this one again.
  Mouse(platform, routine, state, command, a16, b16, c16, d16, where);
}

}  // namespace bevel::platform
