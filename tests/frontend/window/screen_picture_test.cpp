/*
 * Saves the machine's screen as a PNG in a folder and checks the name it gets, the pixels in it
 * and the message on failure. The caller gives a stem; SaveScreenPicture adds the extension and,
 * where a name is taken, a number counting up from 2. It returns either the path written, which
 * ReadPngIndices then reads back, or a problem for Describe to put into words. Each case works in
 * temporary folders of its own.
 */
#include "frontend/window/screen_picture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "frontend/snapshot.hpp"
#include "support/test_rig.hpp"

namespace bevel::frontend {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty, which the comparisons with "mine" below would
// report as a difference.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ScreenPicture, StemIsTheLocalTime) {
  {
    // The C library takes up a changed TZ when tzset is called. The inner block limits how long
    // the override lives, so the second call, after it, does not leave later tests in UTC.
    testing::ScopedEnv tz("TZ", "UTC");
    ::tzset();
    EXPECT_EQ(PictureStem(1797930300), "bevel-20261222-090500");
  }
  ::tzset();
}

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
         // The link's target does not exist, so a test for existence that follows links would take
         // shot-3.png for a free name.
         fs::create_symlink(o / "new", f / "shot-3.png");
       },
       "shot-4.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TestRig rig;
    testing::TempFolder outside;
    rig.machine.SetVideoMode(machine::VideoMode::Graphics);
    rig.machine.graphics().SetPixel(3, 4, 9);
    c.plant(rig.folder.path(), outside.path());
    std::vector<fs::path> before;
    // Listed after planting and before saving, so the new picture is not among the entries
    // compared below.
    for (const auto& entry : fs::directory_iterator(rig.folder.path())) before.push_back(entry);

    const auto saved = SaveScreenPicture(rig.machine, rig.folder.path(), "shot");
    ASSERT_TRUE(saved) << Describe(saved.problem());
    EXPECT_EQ(*saved, rig.folder.path() / c.written);
    const auto png = ReadPngIndices(*saved);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->At(3, 4), 9);
    // Everything that was there before is as it was; nothing appeared outside.
    for (const fs::path& entry : before) {
      // This follows links, so the link to the victim is read through to its target, while folders
      // and dangling links are passed over.
      if (fs::is_regular_file(entry)) {
        EXPECT_EQ(Contents(entry), "mine") << entry;
      }
    }
    // Opening a dangling link for writing would create its target, here the file "new" in the
    // outside folder.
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
  // The path named is the first one tried, without a number: a missing folder is reported at once
  // and not taken for a name in use.
  EXPECT_EQ(Describe(missing.problem()), "cannot create '" +
                                             (rig.folder.path() / "gone" / "shot.png").string() +
                                             "': No such file or directory");
  // What the window's title says after its own words.
  EXPECT_EQ(missing.problem().why, "No such file or directory");
}

}  // namespace
}  // namespace bevel::frontend
