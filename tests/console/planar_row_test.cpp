/*
 * Checks the packing of 4-bit colours into four bit planes, and back, against a slow reference
 * that handles one bit at a time. The first two tests run the row functions on each code path the
 * processor offers. The last goes through VgaGraphics, so block headers, row offsets and screen
 * positions are checked as well. Expected values come from ReferencePack and ReferenceColour, so a
 * change to the format has to be made in those two as well.
 */
#include "console/planar_row.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "console/vga_graphics.hpp"

namespace bevel::console {
namespace {

// The planar format one bit at a time, as it is defined.
std::vector<std::uint8_t> ReferencePack(const std::uint8_t* pixels, int width) {
  // Planes lie one after another, and the leftmost pixel of a byte has its top bit. In a row 12
  // wide with two bytes a plane, colour 5 at x = 10 has bits 0 and 2 set, so 0x80 >> 2 = 0x20 goes
  // into bytes 1 and 5.
  const std::size_t row_bytes = PlanarRowBytes(width);
  std::vector<std::uint8_t> planes(4 * row_bytes, 0);
  for (int x = 0; x < width; ++x)
    for (int plane = 0; plane < 4; ++plane)
      if ((pixels[x] >> plane) & 1)
        planes[static_cast<std::size_t>(plane) * row_bytes + static_cast<std::size_t>(x / 8)] |=
            static_cast<std::uint8_t>(0x80 >> (x % 8));
  return planes;
}

// The inverse of ReferencePack for one pixel: bit 7 - x % 8 of plane p becomes bit p of the
// colour. It uses only the four bits that belong to x, so stray bits past the row's end cannot
// change a result.
std::uint8_t ReferenceColour(const std::uint8_t* planes, int width, int x) {
  const std::size_t row_bytes = PlanarRowBytes(width);
  int colour = 0;
  for (int plane = 0; plane < 4; ++plane)
    colour |=
        ((planes[static_cast<std::size_t>(plane) * row_bytes + static_cast<std::size_t>(x / 8)] >>
          (7 - x % 8)) &
         1)
        << plane;
  return static_cast<std::uint8_t>(colour);
}

// Every path this processor has, each held against the reference on its own.
std::vector<PlanarPath> AvailablePaths() {
  std::vector<PlanarPath> paths;
  // A path the processor lacks is left out without a failure, so a passing run tells nothing
  // about, say, AVX2 on a machine without it.
  for (PlanarPath path :
       {PlanarPath::Portable, PlanarPath::Sse2, PlanarPath::Avx2, PlanarPath::Best})
    if (PlanarPathAvailable(path)) paths.push_back(path);
  return paths;
}

const char* PathName(PlanarPath path) {
  switch (path) {
    case PlanarPath::Best:
      return "best";
    case PlanarPath::Portable:
      return "portable";
    case PlanarPath::Sse2:
      return "sse2";
    case PlanarPath::Avx2:
      return "avx2";
  }
  return "?";
}

std::vector<int> Widths() {
  std::vector<int> widths;
  // 1 to 80 takes in every remainder modulo 8, 16, 32 and 64. Of the longer ones, 640 is a full
  // screen row and 639 ends one pixel short of it.
  for (int width = 1; width <= 80; ++width) widths.push_back(width);
  for (int width : {100, 255, 326, 639, 640}) widths.push_back(width);
  return widths;
}

// Widths across whole and partial groups and every vector length, rows of random colours with
// guard bytes around them: packing matches the reference, unpacking gives the colours back and
// touches only the row.
TEST(PlanarRow, MatchesTheBitAtATimeFormat) {
  std::mt19937 random(14);
  std::uniform_int_distribution<int> colour(0, 15), any_byte(0, 255);
  constexpr int kGuard = 16;
  for (const PlanarPath path : AvailablePaths()) {
    for (const int width : Widths()) {
      for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(std::string(PathName(path)) + ", width " + std::to_string(width) + ", round " +
                     std::to_string(round));
        std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
        for (auto& p : row) p = static_cast<std::uint8_t>(colour(random));
        const std::vector<std::uint8_t> expected = ReferencePack(row.data(), width);
        // Dirty output: every byte of the planes is written.
        std::vector<std::uint8_t> planes(expected.size() + kGuard, 0xA5);
        PackPlanarRow(row.data(), width, planes.data(), path);
        ASSERT_EQ(
            std::vector<std::uint8_t>(
                planes.begin(), planes.begin() + static_cast<std::ptrdiff_t>(expected.size())),
            expected);
        for (std::size_t i = expected.size(); i < planes.size(); ++i) ASSERT_EQ(planes[i], 0xA5);

        // Planes with stray bits past the row's end, as a hand-made buffer may have.
        std::vector<std::uint8_t> source(expected.size());
        // These bytes are fully random, so when the width is no multiple of 8 the last byte of
        // each plane has bits that belong to no pixel. At width 9 that is seven bits of each
        // second byte, and none of them may show up in the guard.
        for (auto& b : source) b = static_cast<std::uint8_t>(any_byte(random));
        std::vector<std::uint8_t> screen(static_cast<std::size_t>(width + 2 * kGuard));
        for (auto& p : screen) p = static_cast<std::uint8_t>(colour(random));
        const std::vector<std::uint8_t> before = screen;
        XorPlanarRow(source.data(), width, screen.data() + kGuard, path);
        for (int x = 0; x < width; ++x)
          ASSERT_EQ(screen[static_cast<std::size_t>(kGuard + x)],
                    before[static_cast<std::size_t>(kGuard + x)] ^
                        ReferenceColour(source.data(), width, x))
              << "xor, pixel " << x;
        // Unpacked over the result of the exclusive-or, so old pixels that leak into the new ones
        // would show. The guards are compared after both calls and cover either one.
        UnpackPlanarRow(source.data(), width, screen.data() + kGuard, path);
        for (int x = 0; x < width; ++x)
          ASSERT_EQ(screen[static_cast<std::size_t>(kGuard + x)],
                    ReferenceColour(source.data(), width, x))
              << "replace, pixel " << x;
        for (int g = 0; g < kGuard; ++g) {
          ASSERT_EQ(screen[static_cast<std::size_t>(g)], before[static_cast<std::size_t>(g)]);
          ASSERT_EQ(screen[screen.size() - 1 - static_cast<std::size_t>(g)],
                    before[before.size() - 1 - static_cast<std::size_t>(g)]);
        }
      }
    }
  }
}

// Every colour at every place of a 32-pixel row (the widest vector), alone among other colours.
TEST(PlanarRow, EachColourAtEachPlace) {
  constexpr int kWidth = 32;
  for (const PlanarPath path : AvailablePaths()) {
    for (int background = 0; background < 16; ++background) {
      for (int place = 0; place < kWidth; ++place) {
        for (int c = 0; c < 16; ++c) {
          std::vector<std::uint8_t> row(kWidth, static_cast<std::uint8_t>(background));
          row[static_cast<std::size_t>(place)] = static_cast<std::uint8_t>(c);
          std::vector<std::uint8_t> planes(4 * PlanarRowBytes(kWidth));
          PackPlanarRow(row.data(), kWidth, planes.data(), path);
          // Packing is compared with the reference before unpacking, so an error made alike in
          // both directions cannot cancel out in the round trip.
          ASSERT_EQ(planes, ReferencePack(row.data(), kWidth))
              << PathName(path) << ": background " << background << " colour " << c << " at "
              << place;
          std::vector<std::uint8_t> back(kWidth, 0);
          UnpackPlanarRow(planes.data(), kWidth, back.data(), path);
          ASSERT_EQ(back, row) << PathName(path);
        }
      }
    }
  }
}

// Blocks saved and put at random places on a random screen agree with the reference, rows,
// header and all, and leave the rest of the screen alone.
TEST(PlanarRow, BlocksOnTheScreenMatchTheReference) {
  std::mt19937 random(1994);
  VgaGraphics g;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      g.SetPixel(x, y, static_cast<std::uint8_t>(random() & 15));
  for (int round = 0; round < 200; ++round) {
    const int width = 1 + static_cast<int>(random() % 120),
              height = 1 + static_cast<int>(random() % 40);
    // The + 1 lets the block touch the right edge: at width 120, x1 runs from 0 to 520, and 520 +
    // 119 is the last column, 639.
    const int x1 = static_cast<int>(random() % static_cast<unsigned>(kScreenWidth - width + 1));
    const int y1 = static_cast<int>(random() % static_cast<unsigned>(kScreenHeight - height + 1));
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " at " +
                 std::to_string(x1) + ", " + std::to_string(y1));
    std::vector<std::uint8_t> block(SavedBlockBytes(width, height));
    ASSERT_EQ(g.SaveBlock(x1, y1, x1 + width - 1, y1 + height - 1, block), BlockError::None);
    std::vector<std::uint8_t> expected = {static_cast<std::uint8_t>(width & 0xFF),
                                          static_cast<std::uint8_t>(width >> 8),
                                          static_cast<std::uint8_t>(height), 0};
    for (int y = y1; y < y1 + height; ++y) {
      const auto row =
          ReferencePack(&g.pixels()[static_cast<std::size_t>(y * kScreenWidth + x1)], width);
      expected.insert(expected.end(), row.begin(), row.end());
    }
    ASSERT_EQ(block, expected);

    const int x2 = static_cast<int>(random() % static_cast<unsigned>(kScreenWidth - width + 1));
    const int y2 = static_cast<int>(random() % static_cast<unsigned>(kScreenHeight - height + 1));
    // The wanted picture is the screen as it stands before the put, with the block laid in by the
    // reference. The screen is not reset between rounds, so each builds on the ones before.
    auto want = g.pixels();
    const PutMode mode = round % 2 == 0 ? PutMode::Replace : PutMode::ExclusiveOr;
    for (int y = 0; y < height; ++y) {
      // Past the 4-byte header, each block row takes four planes. For width 9, with two bytes a
      // plane, row 1 starts at 4 + 1 * 4 * 2 = 12.
      const std::uint8_t* planes =
          &block[4 + static_cast<std::size_t>(y) * 4 * PlanarRowBytes(width)];
      for (int x = 0; x < width; ++x) {
        std::uint8_t& p = want[static_cast<std::size_t>((y2 + y) * kScreenWidth + x2 + x)];
        const std::uint8_t c = ReferenceColour(planes, width, x);
        p = mode == PutMode::Replace ? c : static_cast<std::uint8_t>(p ^ c);
      }
    }
    ASSERT_EQ(g.PutBlock(x2, y2, block, mode), BlockError::None);
    // Comparing the whole screen also catches pixels changed outside the block. The index divided
    // by kScreenWidth gives the row, and the remainder gives the column.
    const auto differs = std::mismatch(want.begin(), want.end(), g.pixels().begin());
    ASSERT_EQ(differs.first, want.end())
        << "first wrong pixel at index " << (differs.first - want.begin());
  }
}

}  // namespace
}  // namespace bevel::console
