// The taskbar clock: the time on the 12-hour clock, or the date, in the clock box. The box is
// erased only when the text changes, so the clock never flickers.
#pragma once

#include <string>
#include <string_view>

#include "context/shell_context.hpp"

namespace bevel::shell {

// "9:05 AM" from a time-of-day text "09:05:xx": the hour without a leading zero, 0 and 12 as 12.
std::string ClockTimeText(std::string_view time_of_day);

void UpdateClock(context::Shell& shell);

}  // namespace bevel::shell
