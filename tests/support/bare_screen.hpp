// A bare screen for the drawing kit's tests: the canvas alone, 640 x 480 pixels in memory with no
// machine or platform behind it. It draws as the platform's screen draws (clipped at the edges,
// any colour number by its low eight bits, above 15 as 15, colour -1 the current one, a colour
// outside 0 to 15 refused), but only straight lines: the kit draws no slanted one, and one here
// fails the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "platform/canvas.hpp"
#include "platform/failure.hpp"

namespace bevel::testing {

class BareScreen final : public platform::Canvas {
 public:
  static constexpr int kWidth = 640, kHeight = 480;

  explicit BareScreen(std::uint8_t paper = 0) { pixels_.fill(paper); }

  void SetColour(int colour, platform::Where where = platform::Where::current()) override {
    if (colour < 0 || colour > 15) platform::Fail(platform::message::kIllegalFunctionCall, where);
    colour_ = colour;
  }
  int current_colour() const override { return colour_; }

  void SetPixel(int x, int y, int colour) override { Fill(x, y, x, y, colour); }
  void SetPixel(int x, int y) override { Fill(x, y, x, y, colour_); }
  void Line(int x1, int y1, int x2, int y2, int colour) override {
    if (x1 != x2 && y1 != y2) {
      ADD_FAILURE() << "a slanted line from (" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2
                    << ")";
      return;
    }
    FilledBox(x1, y1, x2, y2, colour);
  }
  void Box(int x1, int y1, int x2, int y2, int colour) override {
    Line(x1, y1, x2, y1, colour);
    Line(x1, y2, x2, y2, colour);
    Line(x1, y1, x1, y2, colour);
    Line(x2, y1, x2, y2, colour);
  }
  void FilledBox(int x1, int y1, int x2, int y2, int colour) override {
    Fill(x1, y1, x2, y2, colour == -1 ? colour_ : colour);
  }

  std::uint8_t Pixel(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y * kWidth + x)];
  }

 private:
  void Fill(int x1, int y1, int x2, int y2, int colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const std::uint8_t drawn = platform::DrawnColour(colour);
    for (int y = std::max(y1, 0); y <= std::min(y2, kHeight - 1); ++y)
      for (int x = std::max(x1, 0); x <= std::min(x2, kWidth - 1); ++x)
        pixels_[static_cast<std::size_t>(y * kWidth + x)] = drawn;
  }

  std::array<std::uint8_t, kWidth * kHeight> pixels_{};
  int colour_ = 15;
};

}  // namespace bevel::testing
