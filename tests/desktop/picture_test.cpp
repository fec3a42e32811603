#include "desktop/picture.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "machine/host_file.hpp"
#include "platform/failure_report.hpp"
#include "support/test_rig.hpp"

namespace bevel::desktop {
namespace {

constexpr int kPaper = 9;

std::string FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::Failure& failure) {
    return failure.words();
  }
  return "no failure";
}

// A picture file of (w + 1) x (h + 1) pixels, column by column, coloured by `colour(i, k)`.
std::string PictureText(int w, int h, const std::function<int(int, int)>& colour) {
  std::string text = std::to_string(w) + "," + std::to_string(h) + "\n";
  for (int i = 0; i <= w; ++i) {
    for (int k = 0; k <= h; ++k) text += std::to_string(colour(i, k)) + (k == h ? "\n" : ",");
  }
  return text;
}

class Picture : public ::testing::Test {
 protected:
  Picture() {
    rig.platform.SelectGraphicsScreen();
    rig.platform.FilledBox(0, 0, 639, 479, kPaper);
  }

  testing::TestRig rig;
  context::Shell shell{rig.platform};
};

TEST_F(Picture, DrawsColumnByColumnWithTransparency) {
  // However the items are spread, and whatever follows the last colour number.
  const std::string files[] = {"1,1,4,99,14,4", "1\n1\n4\n99\n14\n4\n", "  1 1 4 99\r\n14 4",
                               "1,1,4,99,14,4,7,7,7,7,7"};
  for (const std::string& file : files) {
    testing::TestRig fresh;
    context::Shell s{fresh.platform};
    fresh.platform.SelectGraphicsScreen();
    fresh.platform.FilledBox(0, 0, 50, 50, kPaper);
    fresh.WriteFile("run.ico", file);
    DrawIcon(s, "run", 10, 20);
    const struct {
      int x, y, colour;
    } spots[] = {{10, 20, 4},      {10, 21, kPaper}, {11, 20, 14},   {11, 21, 4},
                 {12, 20, kPaper}, {10, 22, kPaper}, {9, 20, kPaper}};
    for (const auto& spot : spots) {
      EXPECT_EQ(fresh.Pixel(spot.x, spot.y), spot.colour)
          << "file \"" << file << "\" at (" << spot.x << ", " << spot.y << ")";
    }
  }
}

TEST_F(Picture, ColourNumbersGoToThePixelAsTheyAre) {
  // One column of five: 20 draws as 15, 256 as 0, 99 alone is transparent, 15 and 0 as given.
  rig.WriteFile("pic.ico", "0,4,20,256,99,15,0");
  DrawIcon(shell, "pic", 100, 100);
  const int expected[] = {15, 0, kPaper, 15, 0};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(rig.Pixel(100, 100 + k), expected[k]) << "row " << k;
  EXPECT_EQ(rig.Pixel(101, 100), kPaper);
}

TEST_F(Picture, DegenerateSizes) {
  struct Case {
    std::string file;
    int drawn_pixels;
  };
  const Case cases[] = {
      {"0,0,5", 1},       // one pixel
      {"0,0,5,5,5", 1},   // the rest is never read
      {"-1,3", 0},        // no colour number read at all
      {"3,-2,1,1,1", 0},  // nor here
      {"2,1,99,99,99,99,99,99", 0},
  };
  for (const Case& c : cases) {
    rig.platform.FilledBox(0, 0, 20, 20, kPaper);
    rig.WriteFile("pic.ico", c.file);
    ASSERT_EQ(FailureOf([&] { DrawIcon(shell, "pic", 5, 5); }), "no failure") << c.file;
    int drawn = 0;
    for (int y = 0; y <= 20; ++y) {
      for (int x = 0; x <= 20; ++x) drawn += rig.Pixel(x, y) != kPaper;
    }
    EXPECT_EQ(drawn, c.drawn_pixels) << c.file;
    // Both channels were closed again, or these would fail with "File already open".
    rig.platform.OpenForReading("pic.ico", 1);
    rig.platform.OpenForReading("pic.ico", 2);
    rig.platform.CloseAll();
  }
}

TEST_F(Picture, ShortFileFailsAtTheFirstMissingColourAfterDrawingTheRest) {
  rig.WriteFile("pic.ico", "2,0,3,5");
  EXPECT_EQ(FailureOf([&] { DrawIcon(shell, "pic", 10, 20); }), platform::message::kInputPastEnd);
  EXPECT_EQ(rig.Pixel(10, 20), 3);
  EXPECT_EQ(rig.Pixel(11, 20), 5);
  EXPECT_EQ(rig.Pixel(12, 20), kPaper);

  rig.platform.CloseAll();
  rig.WriteFile("size.ico", "4");
  EXPECT_EQ(FailureOf([&] { DrawIcon(shell, "size", 10, 20); }), platform::message::kInputPastEnd);
}

TEST_F(Picture, MissingFiles) {
  EXPECT_EQ(FailureOf([&] { DrawIcon(shell, "nothere", 0, 0); }), platform::message::kFileNotFound);
  EXPECT_EQ(FailureOf([&] { DrawIcon(shell, "nodir\\pic", 0, 0); }),
            platform::message::kPathNotFound);
}

bool AllPaper(const testing::TestRig& rig) {
  const auto& pixels = rig.machine.graphics().pixels();
  return std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p == kPaper; });
}

// `text` with the rig's folder written as "{}".
std::string InFolder(std::string text, const testing::TestRig& rig) {
  const std::string folder = rig.folder.path().string();
  for (auto at = text.find(folder); at != std::string::npos; at = text.find(folder))
    text.replace(at, folder.size(), "{}");
  return text;
}

// The full desktop's reading of a picture whole: drawn, it is what DrawIcon draws; when it cannot
// be drawn, nothing is, and why is what standard error says when DrawIcon fails on it.
TEST(WholePicture, DrawsAsDrawIconDoes) {
  // Transparency, numbers above 15 or negative, a size with more after it, blanks and CR LF.
  for (const std::string file : {"2,1,4,99,20,256,355,-1,7", "0 3\r\n1 2\r\n3 4", "-1,5,1,2"}) {
    SCOPED_TRACE(file);
    testing::TestRig classic, full;
    for (testing::TestRig* rig : {&classic, &full}) {
      rig->platform.SelectGraphicsScreen();
      rig->platform.FilledBox(0, 0, 639, 479, kPaper);
      rig->WriteFile("pic.ico", file);
    }
    context::Shell shell{classic.platform};
    DrawIcon(shell, "pic", 638, 10);  // the last columns fall off the screen
    const PictureReading reading = ReadWholePicture(full.platform, "pic");
    ASSERT_TRUE(reading.picture) << reading.why;
    EXPECT_TRUE(AllPaper(full));
    DrawWholePicture(full.platform, *reading.picture, 638, 10);
    EXPECT_EQ(full.machine.graphics().pixels(), classic.machine.graphics().pixels());
  }
}

// A picture shown in a box smaller than itself: its top-left part, as drawing it whole shows it.
TEST(WholePicture, ItsCornerIsWhatTheWholeShowsInsideTheBox) {
  testing::TestRig whole, corner;
  for (testing::TestRig* rig : {&whole, &corner}) {
    rig->platform.SelectGraphicsScreen();
    rig->platform.FilledBox(0, 0, 639, 479, kPaper);
    rig->WriteFile("pic.ico", "2,3\n1,2,99,4,5,6,7,8,9,10,11,12\n");
  }
  const PictureReading reading = ReadWholePicture(whole.platform, "pic");
  ASSERT_TRUE(reading.picture) << reading.why;
  DrawWholePicture(whole.platform, *reading.picture, 10, 20);
  DrawPictureCorner(corner.platform, *reading.picture, 10, 20, 2, 3);
  for (int y = 18; y < 26; ++y) {
    for (int x = 8; x < 15; ++x) {
      const bool inside = x >= 10 && x < 12 && y >= 20 && y < 23;
      EXPECT_EQ(corner.Pixel(x, y), inside ? whole.Pixel(x, y) : kPaper) << x << "," << y;
    }
  }
  EXPECT_EQ(corner.Pixel(10, 21), 2);
  EXPECT_EQ(corner.Pixel(10, 22), kPaper) << "transparent";
  EXPECT_EQ(corner.Pixel(11, 20), 5);
}

TEST(WholePicture, ABrokenPictureDrawsNothingAndSaysWhyAsTheClassicFailureDoes) {
  struct Case {
    const char* name;
    std::function<void(const testing::TestRig&)> make;
    std::string picture = "pic";
  };
  const auto write = [](std::string content) {
    return [content](const testing::TestRig& rig) { rig.WriteFile("pic.ico", content); };
  };
  const Case cases[] = {
      {"missing", [](const testing::TestRig&) {}},
      {"in a missing folder", [](const testing::TestRig&) {}, "nodir\\pic"},
      {"fewer colour numbers than its size", write("3,3\r\n1,2,3\r\n")},
      {"no size", write("")},
      {"a number beyond 16 bits", write("0,1\n5\n70000\n")},
      {"a folder",
       [](const testing::TestRig& rig) {
         std::filesystem::create_directory(rig.folder.path() / "pic.ico");
       }},
      {"a named pipe",
       [](const testing::TestRig& rig) {
         ASSERT_EQ(::mkfifo((rig.folder.path() / "pic.ico").c_str(), 0600), 0);
       }},
      {"too large",
       [](const testing::TestRig& rig) {
         rig.WriteFile("pic.ico", "1,1,");
         std::filesystem::resize_file(rig.folder.path() / "pic.ico", machine::kLargestReadFile + 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestRig classic, full;
    for (testing::TestRig* rig : {&classic, &full}) {
      rig->platform.SelectGraphicsScreen();
      rig->platform.FilledBox(0, 0, 639, 479, kPaper);
      c.make(*rig);
    }
    std::string classic_why = "no failure";
    try {
      context::Shell shell{classic.platform};
      DrawIcon(shell, c.picture, 10, 10);
    } catch (const platform::Failure& failure) {
      classic_why = InFolder(platform::WhatToFix(failure, classic.platform.ReadingAt()), classic);
    }
    const PictureReading reading = ReadWholePicture(full.platform, c.picture);
    EXPECT_FALSE(reading.picture);
    EXPECT_EQ(InFolder(reading.why, full), classic_why);
    EXPECT_NE(InFolder(reading.why, full).find("{}/"), std::string::npos) << "no host path";
    EXPECT_TRUE(AllPaper(full));
    // Its channel is free again.
    full.WriteFile("good.ico", "0,0,4");
    EXPECT_TRUE(ReadWholePicture(full.platform, "good").picture);
  }
}

TEST_F(Picture, IconPixelsOffTheScreenAreSkipped) {
  rig.WriteFile("pic.ico", "1,1,1,2,3,4");
  DrawIcon(shell, "pic", 639, -1);
  EXPECT_EQ(rig.Pixel(639, 0), 2);
}

// The background tile: a pattern with no colour 13, one transparent pixel at (5, 5) over a
// screen showing 14 there, and column 639 marked 13 to see whether anything reaches it.
int TileColour(int i, int k) {
  return (i == 5 && k == 5) ? 99 : (i * 3 + k * 5) % 12 + 1;
}

class Background : public Picture {
 protected:
  Background() {
    rig.platform.Line(639, 0, 639, 479, 13);
    rig.platform.SetPixel(5, 5, 14);
  }
  // The tile pixel expected on the screen: the capture holds 14 where the picture is clear.
  static int Expected(int i, int k) { return (i == 5 && k == 5) ? 14 : TileColour(i, k); }
};

TEST_F(Background, CopiesOverlapByOneColumnAndMeetRowOnRow) {
  // 30 x 30 ends at column 638, leaving 639 as it was; 10 x 10 puts its last copy of each row at
  // exactly X = 630 and reaches column 639.
  for (int w : {29, 9}) {
    testing::TestRig fresh;
    context::Shell s{fresh.platform};
    fresh.platform.SelectGraphicsScreen();
    fresh.platform.FilledBox(0, 0, 639, 479, kPaper);
    fresh.platform.Line(639, 0, 639, 479, 13);
    fresh.platform.SetPixel(5, 5, 14);
    fresh.WriteFile("bg8.ico", PictureText(w, w, TileColour));
    LoadBackground(s);
    const int last_x = 630 / w * w;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const int expected =
            x > last_x + w ? 13 : Expected(x == last_x + w ? w : x % w, y % (w + 1));
        ASSERT_EQ(fresh.Pixel(x, y), expected)
            << (w + 1) << " x " << (w + 1) << " tile at (" << x << ", " << y << ")";
      }
    }
  }
}

TEST_F(Background, TileThatDoesNotFitStopsAtTheFirstCopyOffTheScreen) {
  // 32 x 32: copies at 31, 62, ... 589 fit; the one at 620 would reach column 651.
  rig.WriteFile("bg8.ico", PictureText(31, 31, TileColour));
  EXPECT_EQ(FailureOf([&] { LoadBackground(shell); }), platform::message::kIllegalFunctionCall);
  EXPECT_EQ(rig.Pixel(620, 0), Expected(31, 0));  // last column of the copy at 589
  EXPECT_EQ(rig.Pixel(621, 0), kPaper);
  EXPECT_EQ(rig.Pixel(0, 32), kPaper);  // the second row never started
}

TEST_F(Background, OneColumnTileLandsEveryCopyAtTheCorner) {
  rig.WriteFile("bg8.ico", PictureText(0, 9, TileColour));
  LoadBackground(shell);
  for (int k = 0; k <= 9; ++k) EXPECT_EQ(rig.Pixel(0, k), TileColour(0, k)) << "row " << k;
  EXPECT_EQ(rig.Pixel(1, 0), kPaper);
  EXPECT_EQ(rig.Pixel(0, 10), kPaper);
  // The loading text stays: "L" at (200, 199) in 8, its shadow one right and one down in 7.
  EXPECT_EQ(rig.Pixel(200, 199), 8);
  EXPECT_EQ(rig.Pixel(201, 200), 7);
  EXPECT_EQ(rig.Pixel(201, 199), kPaper);
}

TEST_F(Background, TileTooLargeForTheBufferFailsAtTheSave) {
  rig.WriteFile("bg8.ico", PictureText(40, 40, TileColour));
  EXPECT_EQ(FailureOf([&] { LoadBackground(shell); }), platform::message::kIllegalFunctionCall);
  EXPECT_EQ(rig.Pixel(40, 0), Expected(40, 0));  // the picture itself was drawn
  EXPECT_EQ(rig.Pixel(41, 0), kPaper);           // but not one copy
}

TEST_F(Background, TileTooLargeForTheBufferSaysWhyForStandardError) {
  // The 804-byte buffer takes 4 bytes, then 4 a row for every 8 pixels of width or part of 8.
  // Tiles that fit it but not the screen's tiling fail later, at a copy, with nothing to add.
  struct Case {
    int w, h;
    const char* why;  // empty: the tile fits the buffer
  } cases[] = {
      {40, 40,
       "bg8.ico: the background tile is 41 x 41 pixels and takes 988 bytes, but the tile buffer "
       "holds 804 (a square tile of at most 40 x 40 pixels)"},
      {7, 200,
       "bg8.ico: the background tile is 8 x 201 pixels and takes 808 bytes, but the tile buffer "
       "holds 804 (a square tile of at most 40 x 40 pixels)"},
      {7, 199, ""},  // 8 x 200: the buffer exactly
      {39, 39, ""},  // 40 x 40: the same
      {29, 29, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "," + std::to_string(c.h));
    testing::TestRig fresh;
    context::Shell s{fresh.platform};
    fresh.platform.SelectGraphicsScreen();
    fresh.platform.FilledBox(0, 0, 639, 479, kPaper);
    fresh.WriteFile("bg8.ico", PictureText(c.w, c.h, TileColour));
    std::string why;
    try {
      LoadBackground(s);
    } catch (const platform::Failure& failure) {
      EXPECT_EQ(failure.words(), platform::message::kIllegalFunctionCall);
      why = failure.why();
      if (!why.empty()) {
        EXPECT_EQ(failure.why_kind(), platform::WhyKind::NamesFile);
      }
    }
    EXPECT_EQ(why, c.why);
    // The first copy stands just where the save was made or refused.
    EXPECT_EQ(fresh.Pixel(c.w + 1, 0), c.why[0] == 0 ? TileColour(1, 0) : kPaper);
  }
}

TEST_F(Background, MissingPictureFailsBeforeAnythingIsDrawn) {
  EXPECT_EQ(FailureOf([&] { LoadBackground(shell); }), platform::message::kFileNotFound);
  EXPECT_EQ(rig.Pixel(200, 199), kPaper);
}

// The full desktop's background: the picture OS.INI names is tiled with bg8's steps (a copy
// every W columns, sharing one with the copy before, and every H + 1 rows), and the copies at
// the screen's right and bottom edges are cut there, so every pixel is the tile's. Its clear
// pixels are black, whatever the screen showed there before.
struct Screens {
  Screens() {
    for (testing::TestRig* rig : {&tiled, &named}) {
      rig->platform.SelectGraphicsScreen();
      rig->platform.FilledBox(0, 0, 639, 479, kPaper);
      rig->platform.SetPixel(5, 5, 14);
    }
  }
  testing::TestRig tiled, named;
};

TEST(FullBackground, TheNamedPictureCoversTheWholeScreen) {
  // 30 x 30 and 10 x 10 fit the classic steps; 21 x 21 would reach past the edge there.
  for (const int w : {29, 9, 20}) {
    SCOPED_TRACE(w);
    testing::TestRig rig;
    rig.platform.SelectGraphicsScreen();
    rig.platform.FilledBox(0, 0, 639, 479, kPaper);
    rig.platform.SetPixel(5, 5, 14);
    rig.WriteFile("bg8.ico", PictureText(9, 9, [](int, int) { return 2; }));
    rig.WriteFile("Tiles.ico", PictureText(w, w, TileColour));
    context::Shell shell{rig.platform};
    LoadFullBackground(shell, "TILES");
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        ASSERT_EQ(rig.Pixel(x, y),
                  (x % w == 5 && y % (w + 1) == 5) ? 0 : TileColour(x % w, y % (w + 1)))
            << "(" << x << ", " << y << ")";
  }
}

TEST(FullBackground, APictureThatCannotBeTiledGivesBg8AndSaysWhy) {
  const struct Case {
    const char* name;
    std::string picture;  // empty: no such file
    std::string warning;  // empty: none, bg8 asked for
  } cases[] = {
      {"", "", ""},
      {"BG8", "", ""},
      {"gone", "",
       "OS.INI: the BACKGROUND value 'gone' gives no background (gone.ico: File not found"},
      {"text", "a picture\n",
       "OS.INI: the BACKGROUND value 'text' gives no background (text.ico: its size is no pair "
       "of numbers, so it is no picture), so the desktop is tiled with bg8.ico"},
      {"thin", PictureText(0, 9, TileColour),
       "OS.INI: the BACKGROUND value 'thin' gives no background (thin.ico is 1 x 10 pixels, and "
       "a tile needs at least 2 x 1 pixels), so the desktop is tiled with bg8.ico"},
      {"none", "-1,-1\n",
       "OS.INI: the BACKGROUND value 'none' gives no background (none.ico is 0 x 0 pixels, and a "
       "tile needs at least 2 x 1 pixels), so the desktop is tiled with bg8.ico"},
      {"large", PictureText(40, 40, TileColour),
       "OS.INI: the BACKGROUND value 'large' gives no background (large.ico is 41 x 41 pixels "
       "and takes 988 bytes, but the tile buffer holds 804 (a square tile of at most 40 x 40 "
       "pixels)), so the desktop is tiled with bg8.ico"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screens screens;
    screens.tiled.WriteFile("bg8.ico", PictureText(9, 9, TileColour));
    context::Shell as_bg8{screens.tiled.platform};
    LoadBackground(as_bg8);
    screens.named.WriteFile("bg8.ico", PictureText(9, 9, TileColour));
    if (!c.picture.empty()) screens.named.WriteFile(std::string(c.name) + ".ico", c.picture);
    std::ostringstream err;
    platform::Platform platform(screens.named.machine, &err);
    context::Shell named{platform};
    LoadFullBackground(named, c.name);
    EXPECT_EQ(screens.named.machine.graphics().pixels(), screens.tiled.machine.graphics().pixels());
    const std::string said = c.warning.empty() ? "" : "bevel: " + c.warning;
    EXPECT_EQ(err.str().substr(0, said.size()), said);
    EXPECT_EQ(err.str().empty(), said.empty()) << err.str();
  }
}

TEST(FullBackground, Bg8ItselfFailsAsOnTheClassicDesktop) {
  for (const char* name : {"", "gone"}) {
    testing::TestRig rig;
    context::Shell shell{rig.platform};
    rig.platform.SelectGraphicsScreen();
    EXPECT_EQ(FailureOf([&] { LoadFullBackground(shell, name); }), platform::message::kFileNotFound)
        << name;
  }
}

}  // namespace
}  // namespace bevel::desktop
