// The picture the emulated monitor shows, as palette indices and a palette: the graphics screen
// through the colour table, or the text screen's characters drawn in the standard colours. The
// mouse pointer is never part of it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/machine.hpp"

namespace bevel::frontend {

struct Rgb8 {
  std::uint8_t red = 0, green = 0, blue = 0;
};

struct DisplayImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;  // width * height palette indices
  std::array<Rgb8, 256> palette{};
};

// The graphics screen is 640 x 480 with the colour table of this moment as its palette; the text
// screen is 640 x 400 (80 x 25 cells of 8 x 16) in the standard colours.
DisplayImage CaptureDisplay(const machine::DisplayView& display);

// The characters of the text cells, one line per row with trailing blanks removed, in UTF-8:
// the text screen's rows, or on the graphics screen the characters last written into its text
// cells.
std::string CaptureText(const machine::DisplayView& display);

// The 8-bit palette the colour table gives, each 6-bit value v as round(v * 255 / 63).
std::array<Rgb8, 256> ExpandPalette(const std::array<console::Rgb6, 256>& entries);

}  // namespace bevel::frontend
