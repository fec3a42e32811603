// Text output at the text position, in the current colour: the shell's own bytes as code page
// 437, host text as UTF-8, and numbers as the shell prints them.
#pragma once

#include <string_view>

#include "platform/failure.hpp"

namespace bevel::platform {

class TextOutput {
 public:
  // The screen's one current colour, the canvas's too (Canvas::SetColour): 0 to 15.
  virtual void SetColour(int colour, Where where = Where::current()) = 0;
  virtual int current_colour() const = 0;
  // Rows 1 to 30 (25 on the text screen) and columns 1 to 80.
  virtual void SetTextPosition(int row, int column, Where where = Where::current()) = 0;
  virtual int text_row() const = 0;     // from 1
  virtual int text_column() const = 0;  // from 1
  virtual void WriteText(std::string_view text, bool line_end) = 0;
  // Text that comes from the host (a path, a message), in UTF-8: each character drawn as itself
  // rather than byte by byte as code page 437.
  virtual void WriteHostText(std::string_view utf8, bool line_end) = 0;
  // A sign place (blank or minus), the digits and one blank.
  virtual void WriteNumber(int value, bool line_end) = 0;

 protected:
  ~TextOutput() = default;
};

}  // namespace bevel::platform
