#include "shell/taskbar_clock.hpp"

#include "draw/pixel_font.hpp"

namespace bevel::shell {

namespace {
constexpr int kEraseX1 = 552, kEraseY1 = 459, kEraseX2 = 633, kEraseY2 = 474;
constexpr int kTimeX = 562, kDateX = 555, kTextY = 465;
}  // namespace

std::string ClockTimeText(std::string_view time_of_day) {
  int hour = 0;
  for (std::size_t i = 0; i < 2 && i < time_of_day.size(); ++i)
    if (time_of_day[i] >= '0' && time_of_day[i] <= '9') hour = hour * 10 + (time_of_day[i] - '0');
  std::string suffix = "AM";
  if (hour > 11) {
    hour -= 12;
    suffix = "PM";
  }
  // Midnight and noon both arrive here as 0: "00:15:00" gives 12:15 AM, "12:15:00" gives 12:15 PM.
  if (hour == 0) hour = 12;
  const std::string_view minutes = time_of_day.size() >= 5 ? time_of_day.substr(3, 2) : "";
  return std::to_string(hour) + ":" + std::string(minutes) + " " + suffix;
}

void UpdateClock(context::Shell& shell) {
  context::SharedState& s = shell.state;
  std::string text;
  if (s.ClockMode == 0) text = ClockTimeText(shell.platform.TimeText());
  if (s.ClockMode == 1) text = shell.platform.DateText();
  if (s.LastClockText != text) {
    Mouse(shell, "hide");
    shell.platform.FilledBox(kEraseX1, kEraseY1, kEraseX2, kEraseY2,
                             s.ShellSettings.ForegroundColour);
  }
  const int x = text == shell.platform.DateText() ? kDateX : kTimeX;
  // The loop comes here on every pass: the same text in the same place and colour over rows
  // that nothing has touched since it was drawn would change no pixel, so it is not drawn.
  context::SharedState::ClockDrawing drawing{text, x, s.ShellSettings.TextColour,
                                             shell.platform.RowsChangeMark(kEraseY1, kEraseY2)};
  if (s.ClockDrawn != drawing) {
    draw::DrawText(shell.platform, text, x, kTextY, s.ShellSettings.TextColour, draw::kNoShadow);
    drawing.rows_mark = shell.platform.RowsChangeMark(kEraseY1, kEraseY2);
    s.ClockDrawn = drawing;
  } else if (!text.empty()) {
    shell.platform.SetColour(s.ShellSettings.TextColour);  // as drawing it would leave it
  }
  s.LastClockText = text;
}

}  // namespace bevel::shell
