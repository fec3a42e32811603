// What the taskbar clock's erase box shows on the test desktop with a given text: the reference
// the clock tests compare the real box with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "context/shell_context.hpp"
#include "draw/pixel_font.hpp"
#include "support/test_desktop.hpp"
#include "support/test_rig.hpp"

namespace bevel::testing {

// The erase box, row by row, as a fresh box shows `text` drawn at column `x`.
inline std::vector<std::uint8_t> ExpectedClockBox(const std::string& text, int x) {
  TestRig reference;
  context::Shell shell(reference.platform);
  reference.platform.SelectGraphicsScreen();
  reference.platform.FilledBox(552, 459, 633, 474, scheme::kForeground);
  draw::DrawText(shell.platform, text, x, 465, scheme::kText, draw::kNoShadow);
  std::vector<std::uint8_t> box;
  for (int y = 459; y <= 474; ++y)
    for (int cx = 552; cx <= 633; ++cx) box.push_back(reference.Pixel(cx, y));
  return box;
}

}  // namespace bevel::testing
