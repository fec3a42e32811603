// What a terminal draws on: the machine's two screens, and its video BIOS's mode and text cursor;
// and where what it has to tell besides its cells goes (the program's title, its bell, what the
// user selected). The machine provides it; the terminal sees nothing else of the machine.
#pragma once

#include <string_view>

#include "console/vga_graphics.hpp"
#include "console/vga_text.hpp"
#include "console/video_mode.hpp"

namespace bevel::terminal {

class Target {
 public:
  virtual console::VgaGraphics& graphics() = 0;
  virtual console::VgaText& text() = 0;
  // The screen the video mode shows, on which the terminal's main screen is drawn. (A program
  // on the alternate screen is drawn on the text screen whatever the mode.)
  virtual console::VideoMode video_mode() const = 0;
  // Rows of text the video mode's screen holds.
  virtual int TextRows() const = 0;
  // The text cursor, rows and columns from 0: where what a command prints starts, and where the
  // terminal leaves it when the command ends.
  virtual int text_row() const = 0;
  virtual int text_column() const = 0;
  virtual void SetTextPosition(int row, int column) = 0;

  // The program named its window (the plain title again when `title` is empty).
  virtual void TitleChanged(std::string_view /*title*/) {}
  // The program rang the bell; rings in quick succession come at most twice a second.
  virtual void BellRang() {}
  // The user selected `text` on the screen, for other programs to paste.
  virtual void TextSelected(std::string_view /*text*/) {}

 protected:
  ~Target() = default;
};

}  // namespace bevel::terminal
