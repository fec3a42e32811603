// The terminal's colours on the VGA: the nearest of the 16 standard colours.
#include "terminal/terminal_colours.hpp"

#include <gtest/gtest.h>

#include <cstddef>

#include "console/vga_dac.hpp"

namespace bevel::terminal {
namespace {

using console::Expand6To8;
using console::kStandardColours;
using console::Rgb6;

TEST(TerminalColours, EachStandardColourIsItsOwnNearest) {
  for (int i = 0; i < 16; ++i) {
    const Rgb6& c = kStandardColours[static_cast<std::size_t>(i)];
    EXPECT_EQ(NearestStandardColour(Expand6To8(c.red), Expand6To8(c.green), Expand6To8(c.blue)), i)
        << "colour " << i;
  }
  // The greys of the 256-colour set run from black to white through 8 and 7.
  EXPECT_EQ(StandardColourForXterm(232), 0);
  EXPECT_EQ(StandardColourForXterm(240), 8);
  EXPECT_EQ(StandardColourForXterm(250), 7);
  EXPECT_EQ(StandardColourForXterm(255), 15);
}

}  // namespace
}  // namespace bevel::terminal
