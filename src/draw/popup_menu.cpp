#include "draw/popup_menu.hpp"

#include <array>
#include <string>

#include "console/keyboard_buffer.hpp"
#include "draw/bevel_frame.hpp"
#include "draw/pixel_font.hpp"

namespace bevel::draw {

namespace {

using console::key_character::kEnter;
using console::key_character::kEscape;

using BracketRows = std::array<std::string_view, 6>;
// Drawn in the cells DrawText leaves blank, each against the letter it faces, one pixel apart
// as the font's letters are.
constexpr BracketRows kOpenBracket = {".....#", "....#.", "....#.", "....#.", "....#.", ".....#"};
constexpr BracketRows kCloseBracket = {"#.....", ".#....", ".#....", ".#....", ".#....", "#....."};

class OpenMenu {
 public:
  OpenMenu(context::Shell& shell, const Rect& box, std::span<const MenuEntry> entries)
      : shell_(shell),
        box_(box),
        entries_(entries),
        saved_(platform::SavedBlockBytes(box.x2 - box.x1 + 1, box.y2 - box.y1 + 1) / 4 + 1) {
    context::Mouse(shell_, "hide");
    shell_.platform.SaveBlock(box.x1, box.y1, box.x2, box.y2, saved_);
    PaintBevel(shell_.platform, FrameColours(shell_.state.ShellSettings), box_, Bevel::WindowFrame);
    for (std::size_t row = 0; row < entries_.size(); ++row) DrawRow(row);
    context::Mouse(shell_, "show");
  }
  // Not left to a destructor: a failure on the way ends the shell with the menu as it stands.
  void Close() {
    context::Mouse(shell_, "hide");
    shell_.platform.PutBlock(box_.x1, box_.y1, saved_, platform::PutMode::Replace);
    context::Mouse(shell_, "show");
  }

  std::optional<std::size_t> lit() const { return lit_; }

  void Light(std::optional<std::size_t> row) {
    if (row == lit_) return;
    context::Mouse(shell_, "hide");
    const std::optional<std::size_t> was = lit_;
    lit_ = row;
    if (was) DrawRow(*was);
    if (lit_) DrawRow(*lit_);
    context::Mouse(shell_, "show");
  }

  // The entry that can be taken under (x, y), if any.
  std::optional<std::size_t> TakeableAt(int x, int y) const {
    const auto row = MenuRowAt(box_, entries_.size(), x, y);
    if (row && entries_[*row].enabled) return row;
    return std::nullopt;
  }

 private:
  void DrawRow(std::size_t row) {
    const context::Settings& s = shell_.state.ShellSettings;
    const Rect bar = MenuRow(box_, row);
    const bool lit = lit_ == row;
    shell_.platform.FilledBox(bar.x1, bar.y1, bar.x2, bar.y2,
                              lit ? s.TitleBarColour : s.ForegroundColour);
    const std::string label = ShownMenuLabel(entries_[row].label);
    const int x = box_.x1 + kMenuTextInset, y = bar.y1 + kMenuTextDrop;
    if (!entries_[row].enabled) {
      // Engraved: a light copy a pixel down and right under the dark one.
      DrawMenuText(shell_.platform, label, x + 1, y + 1, s.BorderLight1Colour);
      DrawMenuText(shell_.platform, label, x, y, s.Border1Colour);
    } else {
      DrawMenuText(shell_.platform, label, x, y, lit ? s.TextHighlightColour : s.TextColour);
    }
  }

  context::Shell& shell_;
  Rect box_;
  std::span<const MenuEntry> entries_;
  platform::BlockBuffer saved_;
  std::optional<std::size_t> lit_;
};

std::optional<MenuStep> ArrowKey(const console::KeyPress& key) {
  const std::optional<std::uint8_t> scan = platform::ExtendedScan(key);
  if (scan == console::scan::kUp) return MenuStep::Up;
  if (scan == console::scan::kDown) return MenuStep::Down;
  return std::nullopt;
}

std::optional<std::size_t> FollowUntilClosed(context::Shell& shell, OpenMenu& menu, const Rect& box,
                                             std::span<const MenuEntry> entries) {
  const platform::MouseState& mouse = shell.state;
  // Only a pointer that moves lights an entry, so one resting where the menu opened, or where
  // the keys have moved away from, leaves the highlight be.
  int last_x = mouse.MouseX, last_y = mouse.MouseY;
  const auto follow_pointer = [&] {
    if (mouse.MouseX == last_x && mouse.MouseY == last_y) return;
    last_x = mouse.MouseX;
    last_y = mouse.MouseY;
    if (const auto row = menu.TakeableAt(last_x, last_y)) menu.Light(row);
  };
  for (;;) {
    context::Mouse(shell, "get");
    follow_pointer();
    if (mouse.MouseButtons != 0) {
      // A press outside closes the menu; one inside takes the entry it is let go over.
      const bool inside = box.Contains(mouse.MouseX, mouse.MouseY);
      while (mouse.MouseButtons != 0) {
        context::Mouse(shell, "get");
        if (inside) follow_pointer();
      }
      if (!inside) return std::nullopt;
      if (const auto row = menu.TakeableAt(mouse.MouseX, mouse.MouseY)) return row;
      continue;
    }
    const std::optional<console::KeyPress> key = shell.platform.ReadKey();
    if (!key) continue;
    if (const auto step = ArrowKey(*key)) {
      menu.Light(StepHighlight(entries, menu.lit(), *step));
    } else if (key->character == kEnter) {
      if (menu.lit()) return menu.lit();
    } else if (key->character == kEscape) {
      return std::nullopt;
    }
  }
}

}  // namespace

void DrawMenuText(platform::Canvas& screen, std::string_view text, int x, int y, int colour) {
  DrawText(screen, text, x, y, colour, kNoShadow);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '(' && text[i] != ')') continue;
    const BracketRows& rows = text[i] == '(' ? kOpenBracket : kCloseBracket;
    const int left = x + static_cast<int>(i) * kCharacterAdvance;
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < rows[r].size(); ++c)
        if (rows[r][c] == '#')
          screen.SetPixel(left + static_cast<int>(c), y + static_cast<int>(r), colour);
  }
}

std::optional<std::size_t> RunPopupMenu(context::Shell& shell, const Rect& box,
                                        std::span<const MenuEntry> entries) {
  shell.platform.DiscardKeys();
  // The press that opened the menu is over before it answers anything.
  while (shell.state.MouseButtons != 0) context::Mouse(shell, "get");
  OpenMenu menu(shell, box, entries);
  const std::optional<std::size_t> taken = FollowUntilClosed(shell, menu, box, entries);
  menu.Close();
  shell.platform.DiscardKeys();
  return taken;
}

}  // namespace bevel::draw
