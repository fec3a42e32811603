#include "frontend/snapshot.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "support/test_rig.hpp"

namespace bevel::frontend {
namespace {

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class SnapshotTest : public ::testing::Test {
 protected:
  std::filesystem::path File(const std::string& name) const { return rig.folder.path() / name; }
  testing::TestRig rig;
};

TEST_F(SnapshotTest, GraphicsScreenKeepsIndicesAndTheColourTable) {
  rig.machine.SetVideoMode(machine::VideoMode::Graphics);
  rig.machine.graphics().SetPixel(0, 0, 1);
  rig.machine.graphics().SetPixel(639, 0, 15);
  rig.machine.graphics().SetPixel(0, 479, 7);
  rig.machine.graphics().SetPixel(639, 479, 12);
  rig.machine.dac().SetWriteIndex(1);
  for (std::uint8_t v : {63, 42, 0}) rig.machine.dac().WriteData(v);
  rig.machine.dac().SetWriteIndex(255);
  for (std::uint8_t v : {1, 2, 21}) rig.machine.dac().WriteData(v);

  ASSERT_EQ(WriteSnapshot(rig.machine, File("g.png")), "");
  const auto png = ReadPngIndices(File("g.png"));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 640);
  EXPECT_EQ(png->height, 480);
  ASSERT_EQ(png->palette.size(), 256u);
  EXPECT_EQ(png->At(0, 0), 1);
  EXPECT_EQ(png->At(639, 0), 15);
  EXPECT_EQ(png->At(0, 479), 7);
  EXPECT_EQ(png->At(639, 479), 12);
  EXPECT_EQ(png->At(320, 240), 0);
  EXPECT_EQ(png->palette[1].red, 255);
  EXPECT_EQ(png->palette[1].green, 170);
  EXPECT_EQ(png->palette[1].blue, 0);
  EXPECT_EQ(png->palette[255].red, 4);
  EXPECT_EQ(png->palette[255].green, 8);
  EXPECT_EQ(png->palette[255].blue, 85);
}

TEST_F(SnapshotTest, TheSameScreenGivesTheSameBytes) {
  rig.machine.SetVideoMode(machine::VideoMode::Graphics);
  for (int x = 0; x < 640; ++x) rig.machine.graphics().SetPixel(x, x % 480, x % 16);
  ASSERT_EQ(WriteSnapshot(rig.machine, File("a.png")), "");
  rig.host.now_us += 5000000;  // time passing must not show in the file
  ASSERT_EQ(WriteSnapshot(rig.machine, File("b.png")), "");
  const std::string a = Contents(File("a.png"));
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, Contents(File("b.png")));
}

TEST_F(SnapshotTest, TextScreenIsDrawnAt640By400) {
  rig.machine.SetVideoMode(machine::VideoMode::Text);
  rig.machine.text().SetCell(0, 0, machine::TextCell{U'\u2588', 14, 1});  // full block
  ASSERT_EQ(WriteSnapshot(rig.machine, File("t.png")), "");
  const auto png = ReadPngIndices(File("t.png"));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 640);
  EXPECT_EQ(png->height, 400);
  EXPECT_EQ(png->At(0, 0), 14);
  EXPECT_EQ(png->At(7, 15), 14);
  EXPECT_EQ(png->At(8, 0), 0);
}

TEST_F(SnapshotTest, TxtNameInAnyCaseWritesTheCharacters) {
  rig.machine.SetVideoMode(machine::VideoMode::Graphics);
  for (char c : std::string("hello  "))
    rig.machine.WriteCharacter(static_cast<unsigned char>(c), 15);
  for (const char* name : {"out.txt", "OUT.TXT", "Out.Txt"}) {
    ASSERT_EQ(WriteSnapshot(rig.machine, File(name)), "") << name;
    const std::string text = Contents(File(name));
    EXPECT_EQ(text.substr(0, text.find('\n')), "hello") << name;
    EXPECT_FALSE(ReadPngIndices(File(name))) << name;
  }
}

TEST_F(SnapshotTest, UnwritablePathsGiveAMessage) {
  for (const char* name : {"no/such/folder/x.png", "no/such/folder/x.txt", ""}) {
    const std::string error = WriteSnapshot(rig.machine, File(name));
    EXPECT_NE(error.find("cannot write snapshot"), std::string::npos) << name;
    EXPECT_EQ(error.find('\n'), std::string::npos) << name;
  }
}

TEST_F(SnapshotTest, ReaderRefusesWhatIsNotAPalettePng) {
  EXPECT_FALSE(ReadPngIndices(File("missing.png")));
  rig.WriteFile("junk.png", "\x89PNG\r\n\x1a\n not really");
  EXPECT_FALSE(ReadPngIndices(File("junk.png")));
  rig.WriteFile("empty.png", "");
  EXPECT_FALSE(ReadPngIndices(File("empty.png")));
}

}  // namespace
}  // namespace bevel::frontend
