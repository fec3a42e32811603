// The state of one run of the desktop loop: it starts cleared and is gone at a restart.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.hpp"

namespace bevel::shell {

// What has the full desktop's keyboard focus: an icon (1 to IconCount) or a taskbar button (0 to
// 3), or nothing.
struct Focus {
  enum class Kind { None, Icon, Button };
  Kind kind = Kind::None;
  int index = 0;
  friend bool operator==(const Focus&, const Focus&) = default;
};

struct LoopState {
  float IdleSeconds = 0;
  std::string SecondMark;
  std::int16_t LastX = 0, LastY = 0;
  std::int16_t ActiveIcon = 0;
  std::int16_t HighlightTimed = 0;
  std::string HighlightSecond;
  std::int16_t MenuOpen = 0;
  std::int16_t MenuX = 0, MenuY = 0;
  std::int16_t MenuIcon = 0;
  // The full desktop's: the icon last clicked and when (a second click on it soon after runs
  // it), and the input events counted when the idle time last started again.
  std::int16_t LastClickIcon = 0;
  std::uint64_t LastClickMs = 0;
  std::uint64_t InputEventsSeen = 0;
  // The keyboard focus, and the pixels under an icon's focus frame while it is drawn.
  Focus KeyFocus;
  platform::BlockBuffer FocusSave{400};
  // Room for more than the 101 x 201-pixel block under the menu.
  platform::BlockBuffer MenuSave{9999};
};

// What a step of a pass asks of the loop. Quit ends Bevel (the full desktop's Shutdown offers it).
enum class PassFlow { Continue, SkipToClock, Restart, Quit };

}  // namespace bevel::shell
