// A mouse driver reached through software interrupt 33h: show/hide counting, position and range,
// and the button state. Every press and release the host reports is seen by at least one
// "get" (function 3), however quickly they follow one another.
#pragma once

#include <cstdint>
#include <deque>

namespace bevel::console {

struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

enum class MouseButton : std::uint8_t { Left = 0, Right = 1, Middle = 2 };

// The driver's functions, by the number AX gives them, as the driver references name them.
namespace mouse_function {
inline constexpr std::uint16_t kReset = 0;                  // driver present? and defaults
inline constexpr std::uint16_t kShowCursor = 1;             // the show/hide counter up
inline constexpr std::uint16_t kHideCursor = 2;             // and down
inline constexpr std::uint16_t kGetPositionAndButtons = 3;  // BX buttons, CX x, DX y
inline constexpr std::uint16_t kSetPosition = 4;            // to CX, DX
inline constexpr std::uint16_t kSetHorizontalRange = 7;     // CX to DX
inline constexpr std::uint16_t kSetVerticalRange = 8;       // CX to DX
}  // namespace mouse_function

class MouseDriver {
 public:
  // Runs the driver function named by AX; unknown functions leave the registers as they are.
  void Interrupt(Registers& registers);

  // What the host reports. Positions are screen pixels; they are held inside the range.
  void HostMove(int x, int y);
  void HostButton(MouseButton button, bool down);

  // True while events wait that the next "get" will show.
  bool HasPendingEvents() const { return !pending_.empty(); }
  // Forgets the events no "get" has shown yet: the next one shows the host's latest position and
  // buttons as they are.
  void DropPendingEvents();

  bool pointer_visible() const { return visibility_ >= 0; }
  int x() const { return x_; }
  int y() const { return y_; }
  std::uint16_t buttons() const { return buttons_; }
  std::uint64_t generation() const { return generation_; }

 private:
  struct Event {
    bool is_button;
    int x, y;
    std::uint16_t buttons;
  };
  void Apply(const Event& event);
  int ClampX(int x) const;
  int ClampY(int y) const;

  std::deque<Event> pending_;
  // The latest state the host reported; events queue behind what "get" has shown so far.
  int host_x_ = 320, host_y_ = 240;
  std::uint16_t host_buttons_ = 0;
  int x_ = 320, y_ = 240;
  std::uint16_t buttons_ = 0;
  int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 479;
  int visibility_ = -1;  // the driver's counter: the pointer shows at 0
  std::uint64_t generation_ = 1;
};

}  // namespace bevel::console
