// The screen service: choosing the graphics or the text screen, clearing it, pixels, lines and
// boxes in any colour number, and blocks saved from it and put back on it.
#include "platform/platform.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace bevel::platform {

namespace {

constexpr int kGraphicsStartColour = 15;
constexpr int kTextStartColour = 7;

}  // namespace

void Platform::SelectGraphicsScreen() {
  if (machine_.video_mode() == console::VideoMode::Graphics) return;
  machine_.SetVideoMode(console::VideoMode::Graphics);
  current_colour_ = kGraphicsStartColour;
}

void Platform::SelectTextScreen() {
  machine_.SetVideoMode(console::VideoMode::Text);
  current_colour_ = kTextStartColour;
}

void Platform::ClearScreen() {
  if (machine_.video_mode() == console::VideoMode::Graphics)
    machine_.graphics().Clear();
  else
    machine_.text().Clear();
  machine_.SetTextPosition(0, 0);
}

void Platform::SetPixel(int x, int y, int colour) {
  machine_.graphics().SetPixel(x, y, DrawnColour(colour));
}

void Platform::SetPixel(int x, int y) {
  SetPixel(x, y, current_colour_);
}

void Platform::Line(int x1, int y1, int x2, int y2, int colour) {
  const std::uint8_t drawn = DrawnColour(colour == -1 ? current_colour_ : colour);
  console::VgaGraphics& screen = machine_.graphics();
  if (x1 == x2 || y1 == y2) {
    screen.FillRect(x1, y1, x2, y2, drawn);
    return;
  }
  // Walk the longer axis one pixel a step, always from its lower end, so a line and its reverse
  // light the same pixels; the other coordinate is the nearest to the ideal line. Each point is
  // computed from its step alone, so the steps can be cut to those whose long-axis coordinate
  // lies on the screen before any pixel is visited.
  const bool x_major =
      std::llabs(static_cast<long long>(x2) - x1) >= std::llabs(static_cast<long long>(y2) - y1);
  long long major_start = x_major ? x1 : y1, major_end = x_major ? x2 : y2;
  long long minor_start = x_major ? y1 : x1, minor_end = x_major ? y2 : x2;
  if (major_end < major_start) {
    std::swap(major_start, major_end);
    std::swap(minor_start, minor_end);
  }
  const long long steps = major_end - major_start;
  const long long minor_sign = minor_end < minor_start ? -1 : 1;
  const long long major_limit = x_major ? console::kScreenWidth : console::kScreenHeight;
  const long long minor_limit = x_major ? console::kScreenHeight : console::kScreenWidth;
  const long long first = std::max(0LL, -major_start);
  const long long last = std::min(steps, major_limit - 1 - major_start);

  // Products of two 32-bit spans need more than 64 bits.
  __extension__ using Wide = __int128;
  const Wide minor_steps = std::llabs(minor_end - minor_start);
  for (long long i = first; i <= last; ++i) {
    const auto offset = static_cast<long long>((2 * i * minor_steps + steps) / (2 * Wide{steps}));
    const long long minor = minor_start + minor_sign * offset;
    if (minor < 0 || minor >= minor_limit) continue;
    const long long major = major_start + i;
    screen.SetPixel(static_cast<int>(x_major ? major : minor),
                    static_cast<int>(x_major ? minor : major), drawn);
  }
}

void Platform::Box(int x1, int y1, int x2, int y2, int colour) {
  const std::uint8_t drawn = DrawnColour(colour == -1 ? current_colour_ : colour);
  console::VgaGraphics& screen = machine_.graphics();
  screen.FillRect(x1, y1, x2, y1, drawn);
  screen.FillRect(x1, y2, x2, y2, drawn);
  screen.FillRect(x1, y1, x1, y2, drawn);
  screen.FillRect(x2, y1, x2, y2, drawn);
}

void Platform::FilledBox(int x1, int y1, int x2, int y2, int colour) {
  machine_.graphics().FillRect(x1, y1, x2, y2,
                               DrawnColour(colour == -1 ? current_colour_ : colour));
}

void Platform::SaveBlock(int x1, int y1, int x2, int y2, BlockBuffer& buffer, Where where) {
  if (machine_.graphics().SaveBlock(x1, y1, x2, y2, buffer.bytes()) != console::BlockError::None)
    Fail(message::kIllegalFunctionCall, where);
}

void Platform::PutBlock(int x, int y, const BlockBuffer& buffer, PutMode mode, Where where) {
  // Far-off corners are refused here, before the block's size is added to them.
  if (x < 0 || y < 0 || x >= console::kScreenWidth || y >= console::kScreenHeight ||
      machine_.graphics().PutBlock(x, y, buffer.bytes(), mode) != console::BlockError::None)
    Fail(message::kIllegalFunctionCall, where);
}

std::uint64_t Platform::RowsChangeMark(int y1, int y2) const {
  const console::VgaGraphics& screen = machine_.graphics();
  std::uint64_t latest = 0;
  for (int y = std::max(y1, 0); y <= std::min(y2, console::kScreenHeight - 1); ++y)
    latest = std::max(latest, screen.RowGeneration(y));
  return latest;
}

}  // namespace bevel::platform
