#include "desktop/message_window.hpp"

#include <algorithm>

#include "console/keyboard_buffer.hpp"
#include "draw/bevel_frame.hpp"
#include "draw/pixel_font.hpp"
#include "draw/rect.hpp"

namespace bevel::desktop {

namespace {

using console::key_character::kEnter;
using console::key_character::kEscape;

constexpr std::size_t kLineLength = 40;
constexpr std::size_t kMostLines = 6;
constexpr int kWidth = 7 * static_cast<int>(kLineLength) + 16;
constexpr int kButtonWidth = 87, kButtonHeight = 21;

enum class Answer { Ok, Cancel };

struct Layout {
  int x, y, width, height;
  draw::Rect ok, cancel;  // cancel is unused for a message
};

// The height grows by 10 pixels a line. One line gives 88, so y is 183 and the buttons stand at
// 240; around the centre, 320, a question's buttons start at 229 and 324, a lone OK at 277.
Layout Place(std::size_t lines, bool question) {
  const int height = 35 + 10 * static_cast<int>(lines) + 12 + kButtonHeight + 10;
  Layout l{(640 - kWidth) / 2, (455 - height) / 2, kWidth, height, {}, {}};
  const int button_y = l.y + height - 10 - kButtonHeight;
  const int centre = l.x + kWidth / 2;
  if (question) {
    l.ok = draw::Rect::Sized(centre - kButtonWidth - 4, button_y, kButtonWidth, kButtonHeight);
    l.cancel = draw::Rect::Sized(centre + 4, button_y, kButtonWidth, kButtonHeight);
  } else {
    l.ok = draw::Rect::Sized(centre - kButtonWidth / 2, button_y, kButtonWidth, kButtonHeight);
  }
  return l;
}

// The button's label stands 16 pixels in; leading blanks centre a short one.
void DrawButton(context::Shell& shell, const draw::Rect& r, std::string_view label, int state) {
  draw::DrawButton(shell.platform, shell.state.ShellSettings, label, r.x1, r.y1, r.x2 - r.x1,
                   r.y2 - r.y1, state);
}

// The press that chose a button is let go before the window goes, so it acts on nothing after.
void WaitForRelease(context::Shell& shell) {
  while (shell.state.MouseButtons != 0) context::Mouse(shell, "get");
}

Answer Ask(context::Shell& shell, std::string_view title, std::string_view message, bool question) {
  platform::Platform& p = shell.platform;
  const std::vector<std::string> lines = WrapMessage(message, kLineLength, kMostLines);
  const Layout l = Place(lines.size(), question);
  platform::BlockBuffer saved(platform::SavedBlockBytes(l.width + 1, l.height + 1) / 4 + 1);
  context::Mouse(shell, "hide");
  p.SaveBlock(l.x, l.y, l.x + l.width, l.y + l.height, saved);
  draw::DrawWindow(p, shell.state.ShellSettings, l.x, l.y, l.width, l.height, title, "",
                   static_cast<int>(kLineLength));
  for (std::size_t i = 0; i < lines.size(); ++i)
    draw::DrawText(p, lines[i], l.x + 8, l.y + 35 + 10 * static_cast<int>(i),
                   shell.state.ShellSettings.TextColour, draw::kNoShadow);
  DrawButton(shell, l.ok, "   OK", draw::kButtonRaised);
  if (question) DrawButton(shell, l.cancel, " Cancel", draw::kButtonRaised);
  context::Mouse(shell, "show");
  WaitForRelease(shell);  // the click that opened the window

  Answer answer = Answer::Cancel;
  for (bool open = true; open;) {
    context::Mouse(shell, "get");
    const platform::MouseState& m = shell.state;
    if (m.MouseButtons != 0) {
      const bool on_ok = l.ok.Contains(m.MouseX, m.MouseY);
      const bool on_cancel = question && l.cancel.Contains(m.MouseX, m.MouseY);
      WaitForRelease(shell);
      if (on_ok && l.ok.Contains(m.MouseX, m.MouseY)) {
        answer = Answer::Ok;
        open = false;
      } else if (on_cancel && l.cancel.Contains(m.MouseX, m.MouseY)) {
        open = false;
      }
      continue;
    }
    const std::optional<console::KeyPress> key = p.ReadKey();
    if (key && (key->character == kEnter || key->character == kEscape)) {
      answer = key->character == kEnter || !question ? Answer::Ok : Answer::Cancel;
      open = false;
    }
  }
  context::Mouse(shell, "hide");
  p.PutBlock(l.x, l.y, saved, platform::PutMode::Replace);
  context::Mouse(shell, "show");
  p.DiscardKeys();
  return answer;
}

}  // namespace

std::vector<std::string> WrapMessage(std::string_view message, std::size_t line_length,
                                     std::size_t most_lines) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < message.size() && lines.size() < most_lines) {
    while (at < message.size() && message[at] == ' ') ++at;
    if (at == message.size()) break;
    std::size_t end = std::min(at + line_length, message.size());
    // The cut would fall inside a word, so it moves back to the last blank of this line. At length
    // 5, "ab cdef" gives "ab" and "cdef"; a blank before `at` belongs to an earlier line and
    // doesn't count.
    if (end < message.size() && message[end] != ' ') {
      const std::size_t blank = message.rfind(' ', end);
      if (blank != std::string_view::npos && blank > at) end = blank;
    }
    std::string line(message.substr(at, end - at));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(std::move(line));
    at = end;
  }
  while (at < message.size() && message[at] == ' ') ++at;
  if (at < message.size() && !lines.empty()) {
    std::string& last = lines.back();
    // Room is made for the dots within the length: a full line of 40 keeps 37 characters, a short
    // one keeps them all.
    last.resize(std::min(last.size(), line_length - 3));
    last += "...";
  }
  return lines;
}

void ShowMessage(context::Shell& shell, std::string_view title, std::string_view message) {
  Ask(shell, title, message, false);
}

bool AskOkCancel(context::Shell& shell, std::string_view title, std::string_view question) {
  return Ask(shell, title, question, true) == Answer::Ok;
}

}  // namespace bevel::desktop
