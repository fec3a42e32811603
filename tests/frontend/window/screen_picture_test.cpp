/*
 * Saves pictures as indexed PNG files in temporary folders and reads them back with ReadPngIndices
 * to compare pixels and palettes. SaveScreenPicture takes either the machine's screen or a
 * DisplayImage, which PaletteImage builds from plain colours, together with a folder and a name
 * stem. It gives the path it wrote, with a number added when the name is taken, or a problem that
 * Describe turns into a message. PictureStem makes such a stem from a time.
 */
#include "frontend/window/screen_picture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <iterator>

#include "frontend/snapshot.hpp"
#include "support/temp_folder.hpp"
#include "support/test_rig.hpp"

namespace bevel::frontend {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty, so comparing it with "mine" fails as well.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ScreenPicture, StemIsTheLocalTime) {
  {
    // The C library keeps the zone it last read, so tzset has to follow each change of TZ. The
    // inner block ends the override before the second call reads the zone again.
    testing::ScopedEnv tz("TZ", "UTC");
    ::tzset();
    // 1797930300 is 32700 seconds past midnight in UTC, which is 9 hours and 5 minutes: 090500.
    EXPECT_EQ(PictureStem(1797930300), "bevel-20261222-090500");
  }
  ::tzset();
}

// The names tried are shot.png, shot-2.png, shot-3.png and so on. Anything under a name makes it
// taken, be it a file, a folder or a link, even a link whose target does not exist: opening that
// one for plain writing would create the target outside the folder.
TEST(ScreenPicture, TakesTheFirstFreeNameAndNeverWritesThroughWhatIsThere) {
  // The folder the picture goes to, and one outside it that a planted link points into.
  struct Case {
    const char* what;
    std::function<void(const fs::path& folder, const fs::path& outside)> plant;
    const char* written;  // the name the picture gets
  } cases[] = {
      {"a free name", [](const fs::path&, const fs::path&) {}, "shot.png"},
      {"a file of that name",
       [](const fs::path& f, const fs::path&) { std::ofstream(f / "shot.png") << "mine"; },
       "shot-2.png"},
      {"a link to a file outside",
       [](const fs::path& f, const fs::path& o) {
         std::ofstream(o / "victim") << "mine";
         fs::create_symlink(o / "victim", f / "shot.png");
       },
       "shot-2.png"},
      {"a dangling link to outside",
       [](const fs::path& f, const fs::path& o) { fs::create_symlink(o / "new", f / "shot.png"); },
       "shot-2.png"},
      {"a folder, a file and a link",
       [](const fs::path& f, const fs::path& o) {
         fs::create_directory(f / "shot.png");
         std::ofstream(f / "shot-2.png") << "mine";
         fs::create_symlink(o / "new", f / "shot-3.png");
       },
       "shot-4.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TestRig rig;
    testing::TempFolder outside;
    rig.machine.SetVideoMode(console::VideoMode::Graphics);
    rig.machine.graphics().SetPixel(3, 4, 9);
    c.plant(rig.folder.path(), outside.path());
    std::vector<fs::path> before;
    // Listed before the save, so that the new picture is not among the files expected to hold
    // "mine".
    for (const auto& entry : fs::directory_iterator(rig.folder.path())) before.push_back(entry);

    const auto saved = SaveScreenPicture(rig.machine, rig.folder.path(), "shot");
    ASSERT_TRUE(saved) << Describe(saved.problem());
    EXPECT_EQ(*saved, rig.folder.path() / c.written);
    const auto png = ReadPngIndices(*saved);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->At(3, 4), 9);
    // Everything that was there before is as it was; nothing appeared outside.
    for (const fs::path& entry : before) {
      // This follows links, so a link to the victim is read through as well, while folders and
      // dangling links are passed over.
      if (fs::is_regular_file(entry)) {
        EXPECT_EQ(Contents(entry), "mine") << entry;
      }
    }
    // This file would exist only if the save had gone through a dangling link.
    EXPECT_FALSE(fs::exists(outside.path() / "new"));
    if (fs::exists(outside.path() / "victim")) {
      EXPECT_EQ(Contents(outside.path() / "victim"), "mine");
    }
  }
}

TEST(ScreenPicture, AMissingFolderGivesAMessage) {
  testing::TestRig rig;
  const auto missing = SaveScreenPicture(rig.machine, rig.folder.path() / "gone", "shot");
  ASSERT_FALSE(missing);
  // The message carries the first name tried, without a number.
  EXPECT_EQ(Describe(missing.problem()), "cannot create '" +
                                             (rig.folder.path() / "gone" / "shot.png").string() +
                                             "': No such file or directory");
  // What the window's title says after its own words.
  EXPECT_EQ(missing.problem().why, "No such file or directory");
}

// A picture read from the X server (DOSBox's) is written as the emulated screen's are: its
// colours as the palette, each pixel the same colour back when the PNG is read.
TEST(ScreenPicture, APictureOfColoursKeepsThemInItsPalette) {
  const Rgb8 black{0, 0, 0}, blue{0, 0, 170}, yellow{255, 255, 85};
  // Two rows of three: blue, blue, yellow, then black, yellow, blue. Each new colour takes the
  // next free index, so blue is 0, yellow 1 and black 2.
  const std::vector<Rgb8> pixels = {blue, blue, yellow, black, yellow, blue};
  const DisplayImage image = PaletteImage(3, 2, pixels);
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  ASSERT_EQ(image.indices.size(), pixels.size());
  EXPECT_EQ(image.indices, (std::vector<std::uint8_t>{0, 0, 1, 2, 1, 0}));  // in first-seen order
  const testing::TempFolder folder;
  const auto saved = SaveScreenPicture(image, folder.path(), "bevel-dos");
  ASSERT_TRUE(saved) << saved.problem().why;
  const std::optional<PngIndices> back = ReadPngIndices(*saved);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->width, 3);
  for (int i = 0; i < 6; ++i) {
    // Pixel 3 is column 0 of row 1; its index 2 must lead to black in the palette that was read.
    const Rgb8 got = back->palette[back->At(i % 3, i / 3)];
    const Rgb8 want = pixels[static_cast<std::size_t>(i)];
    EXPECT_EQ((std::array{got.red, got.green, got.blue}),
              (std::array{want.red, want.green, want.blue}))
        << "pixel " << i;
  }
}

TEST(ScreenPicture, ColoursPastTheFirst256AreDrawnAsTheNearest) {
  std::vector<Rgb8> pixels;
  // These fill the palette in order, so red i has index i and no entry is free for the colours
  // added below.
  for (int i = 0; i < 256; ++i) pixels.push_back({static_cast<std::uint8_t>(i), 0, 0});  // 256 reds
  struct Case {
    Rgb8 colour;
    std::uint8_t index;
  } cases[] = {
      {{10, 0, 0}, 10},    // one of the palette's own
      {{200, 3, 2}, 200},  // nearest red
      {{0, 0, 1}, 0},
      {{255, 255, 255}, 255},
  };
  // Each palette entry has no green or blue, so those parts of a new colour count the same against
  // all of them and red alone decides: 200, 3, 2 goes to entry 200, and white to 255.
  for (const Case& c : cases) pixels.push_back(c.colour);
  const DisplayImage image = PaletteImage(static_cast<int>(pixels.size()), 1, pixels);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(image.indices[256 + i], cases[i].index) << "case " << i;
}

}  // namespace
}  // namespace bevel::frontend
