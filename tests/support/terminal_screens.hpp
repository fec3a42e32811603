// The screens of a machine in one video mode, for a terminal screen driven without a machine:
// its text cursor moves where the terminal puts it, and where it is left is only looked at. It
// may claim fewer rows than the mode's screen holds, so that the terminal's main screen can be
// smaller than its alternate screen. What the terminal tells besides its cells (titles, bells,
// selected text) is kept in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/vga_graphics.hpp"
#include "console/vga_text.hpp"
#include "console/video_mode.hpp"
#include "terminal/target.hpp"

namespace bevel::testing {

class TerminalScreens final : public terminal::Target {
 public:
  // `rows` 0: as many as the mode's screen holds.
  explicit TerminalScreens(console::VideoMode mode = console::VideoMode::Text, int rows = 0)
      : mode_(mode), rows_(rows) {}
  console::VgaGraphics& graphics() override { return graphics_; }
  console::VgaText& text() override { return text_; }
  console::VideoMode video_mode() const override { return mode_; }
  int TextRows() const override {
    if (rows_ > 0) return rows_;
    return mode_ == console::VideoMode::Graphics ? console::kGraphicsTextRows : console::kTextRows;
  }
  int text_row() const override { return row_; }
  int text_column() const override { return column_; }
  void SetTextPosition(int row, int column) override {
    row_ = row;
    column_ = column;
  }
  void TitleChanged(std::string_view title) override { titles.emplace_back(title); }
  void BellRang() override { ++bells; }
  void TextSelected(std::string_view text) override { selections.emplace_back(text); }

  std::vector<std::string> titles;
  int bells = 0;
  std::vector<std::string> selections;

 private:
  console::VgaGraphics graphics_;
  console::VgaText text_;
  console::VideoMode mode_;
  int rows_;
  int row_ = 0, column_ = 0;
};

}  // namespace bevel::testing
