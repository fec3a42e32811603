/*
 * Compares the PNG icons in the source tree, pixel by pixel, with the terminal picture they are
 * drawn from. The picture is read as a list of whole numbers, its colours go through the standard
 * colour table, and ReadPngRgba supplies the icon's red, green, blue and alpha bytes. A change to
 * terminal.ico therefore needs new PNGs at all three scales.
 */
#include "frontend/window/window_icon.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "console/vga_dac.hpp"
#include "platform/item_reader.hpp"
#include "support/test_rig.hpp"

namespace bevel::frontend {
namespace {

// The application icons are the terminal picture of the default desktop, each of its pixels a
// square block, transparent where the picture is.
TEST(WindowIcon, IconsAreTheTerminalPictureScaledUp) {
  const std::filesystem::path source = BEVEL_SOURCE_DIR;
  std::ifstream in(source / "assets" / "terminal.ico", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  platform::ItemCursor cursor{bytes, 0};
  // Each call moves the shared cursor on by one number, so the calls must keep the file's order:
  // width, height, then the colours.
  const auto next = [&] {
    return *platform::ConvertNumberText(*platform::ReadIntegerItemText(cursor));
  };
  // The file stores both sizes less one.
  const int width = next() + 1;
  const int height = next() + 1;
  std::vector<int> colours;  // column by column
  for (int i = 0; i < width * height; ++i) colours.push_back(next());

  for (const int scale : {1, 2, 4}) {
    const auto icon = ReadPngRgba(source / "data" / "icons" /
                                  ("bevel-" + std::to_string(width * scale) + ".png"));
    ASSERT_TRUE(icon) << scale;
    ASSERT_EQ(icon->width, width * scale);
    ASSERT_EQ(icon->height, height * scale);
    for (int y = 0; y < icon->height; ++y) {
      for (int x = 0; x < icon->width; ++x) {
        // Dividing by the scale finds the picture's pixel, and the list runs down each column
        // first: at scale 2, icon pixel 3, 5 is column 1, row 2, entry height + 2.
        const int colour = colours[static_cast<std::size_t>((x / scale) * height + y / scale)];
        const std::uint8_t* p = &icon->pixels[static_cast<std::size_t>((y * icon->width + x) * 4)];
        // 99 marks a transparent pixel, so only its alpha is compared and the colour table is not
        // consulted.
        if (colour == 99) {
          ASSERT_EQ(p[3], 0) << x << "," << y;
          continue;
        }
        const console::Rgb6 want = console::kStandardColours[static_cast<std::size_t>(colour)];
        ASSERT_EQ(p[3], 255) << x << "," << y;
        ASSERT_EQ(p[0], console::Expand6To8(want.red)) << x << "," << y;
        ASSERT_EQ(p[1], console::Expand6To8(want.green)) << x << "," << y;
        ASSERT_EQ(p[2], console::Expand6To8(want.blue)) << x << "," << y;
      }
    }
  }
}

// Both a file with other contents and a missing one give an empty result.
TEST(WindowIcon, WhatIsNoPngGivesNoIcon) {
  testing::TempFolder folder;
  std::ofstream(folder.path() / "x.png") << "not a picture";
  EXPECT_FALSE(ReadPngRgba(folder.path() / "x.png"));
  EXPECT_FALSE(ReadPngRgba(folder.path() / "missing.png"));
}

}  // namespace
}  // namespace bevel::frontend
