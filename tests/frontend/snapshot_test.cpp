/*
 * Draws on the rig's machine, saves the screen with WriteSnapshot and reads the file back: PNG
 * files as palette indices through ReadPngIndices, .txt files as plain characters. Said turns the
 * outcome into a string, so an empty one means the snapshot was written. The first tests check the
 * picture itself: colours, blinking, wide characters and the cursor. The later ones check what
 * happens to whatever already stands at the path: files and links are replaced, streams written
 * into, folders and sockets refused, and an old file kept when writing fails. Two helper classes
 * change settings of the whole process and put them back when they go out of scope.
 */
#include "frontend/snapshot.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include "console/console_font.hpp"
#include "support/test_rig.hpp"

namespace bevel::frontend {
namespace {

// Reads in binary up to the end of the file; a file that cannot be opened gives an empty string.
// On a named pipe it waits until the writer has closed its end.
std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The message, or nothing when the snapshot was written.
std::string Said(const std::optional<Problem>& problem) {
  return problem ? Describe(*problem) : "";
}

// The names directly inside the folder, as a set so that the order of listing does not matter.
// Tests use it to notice temporary files left behind.
std::set<std::string> Entries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// While it lives, a write that would make a file longer than `bytes` fails (EFBIG), as a write
// to a full disk does.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ ends the process. It has to be ignored before the limit is lowered, so
    // that a write past it returns an error instead.
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Just the soft limit is lowered. The hard one stays as it was, because without privileges a
    // process could not raise it again afterwards.
    const rlimit limited{bytes, saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  // Undoes the steps in reverse: the limit goes back first, so no write can meet the default
  // signal while the low limit still holds.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, handler_);
  }

 private:
  rlimit saved_{};
  void (*handler_)(int) = SIG_DFL;
};

// Sets the process's file mode mask for one scope. umask returns the old mask as it sets the new
// one, which is how saved_ gets its value.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;
  ~ScopedUmask() { ::umask(saved_); }

 private:
  mode_t saved_;
};

// GoogleTest builds a new fixture for each test, so every test starts with its own rig and folder.
class SnapshotTest : public ::testing::Test {
 protected:
  std::filesystem::path File(const std::string& name) const { return rig.folder.path() / name; }
  testing::TestRig rig;
};

// Marks the four corners, which would show a flipped, shifted or cropped picture, and sets two
// colours, the second at the last index, 255.
TEST_F(SnapshotTest, GraphicsScreenKeepsIndicesAndTheColourTable) {
  rig.machine.SetVideoMode(console::VideoMode::Graphics);
  rig.machine.graphics().SetPixel(0, 0, 1);
  rig.machine.graphics().SetPixel(639, 0, 15);
  rig.machine.graphics().SetPixel(0, 479, 7);
  rig.machine.graphics().SetPixel(639, 479, 12);
  rig.machine.dac().SetWriteIndex(1);
  // Three writes in a row set the red, green and blue of one entry, each from 0 to 63.
  for (std::uint8_t v : {63, 42, 0}) rig.machine.dac().WriteData(v);
  rig.machine.dac().SetWriteIndex(255);
  for (std::uint8_t v : {1, 2, 21}) rig.machine.dac().WriteData(v);

  ASSERT_EQ(Said(WriteSnapshot(rig.machine, File("g.png"))), "");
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
  // The 6-bit levels are spread over 0 to 255: 63 becomes 255, 42 becomes 170 and, in entry 255,
  // 21 becomes 85.
  EXPECT_EQ(png->palette[1].red, 255);
  EXPECT_EQ(png->palette[1].green, 170);
  EXPECT_EQ(png->palette[1].blue, 0);
  EXPECT_EQ(png->palette[255].red, 4);
  EXPECT_EQ(png->palette[255].green, 8);
  EXPECT_EQ(png->palette[255].blue, 85);
}

TEST_F(SnapshotTest, TheSameScreenGivesTheSameBytes) {
  rig.machine.SetVideoMode(console::VideoMode::Graphics);
  // Draws a diagonal in colours 0 to 15; from x = 480 on it starts again at row 0.
  for (int x = 0; x < 640; ++x) rig.machine.graphics().SetPixel(x, x % 480, x % 16);
  ASSERT_EQ(Said(WriteSnapshot(rig.machine, File("a.png"))), "");
  rig.host.now_us += 5000000;  // time passing must not show in the file
  ASSERT_EQ(Said(WriteSnapshot(rig.machine, File("b.png"))), "");
  const std::string a = Contents(File("a.png"));
  // Two files that could not be read would also compare equal, so the first must hold something.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, Contents(File("b.png")));
}

// A character cell is 8 by 16 pixels. The full block lights all of its cell, so (0, 0) and (7,
// 15), its first and last pixels, have foreground 14, and (8, 0) already belongs to the next cell.
TEST_F(SnapshotTest, TextScreenIsDrawnAt640By400) {
  rig.machine.SetVideoMode(console::VideoMode::Text);
  rig.machine.text().SetCell(0, 0, console::TextCell{U'\u2588', 14, 1});  // full block
  ASSERT_EQ(Said(WriteSnapshot(rig.machine, File("t.png"))), "");
  const auto png = ReadPngIndices(File("t.png"));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 640);
  EXPECT_EQ(png->height, 400);
  EXPECT_EQ(png->At(0, 0), 14);
  EXPECT_EQ(png->At(7, 15), 14);
  EXPECT_EQ(png->At(8, 0), 0);
}

// A blinking cell shows its foreground in the on half of the blink only; the right half of a wide
// character is part of it in the characters.
TEST_F(SnapshotTest, TextScreenShowsTheBlinkAsItStandsAndWideCharactersOnce) {
  using namespace console::cell_attribute;
  rig.machine.SetVideoMode(console::VideoMode::Text);
  rig.machine.text().SetCell(0, 0, console::TextCell{U'\u2588', 14, 1, kBlink | kUnderline});
  // A wide character takes two cells that hold the same code point, one marked as its left half
  // and one as its right.
  rig.machine.text().SetCell(0, 1, console::TextCell{U'\u4E2D', 7, 0, kLeftHalf});
  rig.machine.text().SetCell(0, 2, console::TextCell{U'\u4E2D', 7, 0, kRightHalf});
  rig.machine.text().SetCell(0, 3, console::TextCell{U'x', 7, 0, 0});
  for (const bool on : {true, false}) {
    rig.machine.text().SetBlinkOn(on);
    ASSERT_EQ(Said(WriteSnapshot(rig.machine, File("t.png"))), "");
    const auto png = ReadPngIndices(File("t.png"));
    ASSERT_TRUE(png);
    // In the off half the cell shows its background, 1. The bottom row is sampled too, since the
    // cell is also underlined and nothing of it may stay lit.
    EXPECT_EQ(png->At(3, 8), on ? 14 : 1) << on;
    EXPECT_EQ(png->At(3, 15), on ? 14 : 1) << on;
  }
  ASSERT_EQ(Said(WriteSnapshot(rig.machine, File("t.txt"))), "");
  const std::string text = Contents(File("t.txt"));
  // The right half adds nothing to the text, so x follows the wide character directly.
  EXPECT_EQ(text.substr(0, text.find('\n')), "\u2588\u4E2Dx");
}

// The cursor is drawn in its cell's colours over the glyph: the VGA's underline on the cell's rows
// 13 and 14, a block as the glyph reversed, a bar as the two left columns; a blinking one only in
// the blink's on half, a hidden one never.
TEST_F(SnapshotTest, TextScreenDrawsTheCursorInItsShape) {
  using console::CursorShape;
  rig.machine.SetVideoMode(console::VideoMode::Text);
  console::VgaText& text = rig.machine.text();
  // Row 2, column 3, which puts the cell's top left pixel at x = 24, y = 32.
  text.SetCell(2, 3, console::TextCell{U'A', 14, 1, 0});
  const console::GlyphRows glyph = console::CellRows(U'A', 0);
  // Whether the font lights this pixel. The leftmost one is the highest bit, so x = 0 shifts by 7
  // and x = 7 by 0.
  const auto lit = [&](int x, int y) {
    return (glyph[static_cast<std::size_t>(y)] >> (7 - x) & 1) != 0;
  };
  // Each case sets the cursor's state and says, for a pixel of the cell, whether it should have
  // the foreground colour. Where the cursor is not drawn, that is simply the glyph.
  const struct Case {
    const char* what;
    CursorShape shape;
    bool blinks, blink_on, visible;
    std::function<bool(int x, int y)> foreground;
  } cases[] = {
      {"underline", CursorShape::Underline, false, true, true,
       [&](int x, int y) { return y == 13 || y == 14 || lit(x, y); }},
      {"block", CursorShape::Block, false, true, true, [&](int x, int y) { return !lit(x, y); }},
      {"bar", CursorShape::Bar, false, true, true,
       [&](int x, int y) { return x < 2 || lit(x, y); }},
      {"a blinking block, on", CursorShape::Block, true, true, true,
       [&](int x, int y) { return !lit(x, y); }},
      {"a blinking block, off", CursorShape::Block, true, false, true, lit},
      {"a steady block in the blink's off half", CursorShape::Block, false, false, true,
       [&](int x, int y) { return !lit(x, y); }},
      {"hidden", CursorShape::Block, false, true, false, lit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The machine is shared by all the cases, so position, shape and blink are set anew each time.
    text.SetCursor(2, 3, c.visible);
    text.SetCursorShape(c.shape, c.blinks);
    text.SetBlinkOn(c.blink_on);
    ASSERT_EQ(Said(WriteSnapshot(rig.machine, File("t.png"))), "");
    const auto png = ReadPngIndices(File("t.png"));
    ASSERT_TRUE(png);
    for (int y = 0; y < console::kCharHeight; ++y)
      for (int x = 0; x < console::kCharWidth; ++x)
        ASSERT_EQ(png->At(3 * 8 + x, 2 * 16 + y), c.foreground(x, y) ? 14 : 1) << x << "," << y;
    // Samples row 13, where the underline runs, in the first column of the cell to the right.
    EXPECT_EQ(png->At(4 * 8, 2 * 16 + 13), 0) << "the next cell has no cursor";
  }
}

// The characters are written in graphics mode, so a .txt snapshot does not depend on text mode.
TEST_F(SnapshotTest, TxtNameInAnyCaseWritesTheCharacters) {
  rig.machine.SetVideoMode(console::VideoMode::Graphics);
  for (char c : std::string("hello  "))
    rig.machine.WriteCharacter(static_cast<unsigned char>(c), 15);
  for (const char* name : {"out.txt", "OUT.TXT", "Out.Txt"}) {
    ASSERT_EQ(Said(WriteSnapshot(rig.machine, File(name))), "") << name;
    const std::string text = Contents(File(name));
    // The two blanks written after the word are gone: blanks at the end of a row are not saved.
    EXPECT_EQ(text.substr(0, text.find('\n')), "hello") << name;
    EXPECT_FALSE(ReadPngIndices(File(name))) << name;
  }
}

// With an empty name, File gives the test's folder itself, which cannot be written as a file.
TEST_F(SnapshotTest, UnwritablePathsGiveAMessage) {
  for (const char* name : {"no/such/folder/x.png", "no/such/folder/x.txt", ""}) {
    const std::string error = Said(WriteSnapshot(rig.machine, File(name)));
    EXPECT_NE(error.find("cannot write snapshot"), std::string::npos) << name;
    EXPECT_EQ(error.find('\n'), std::string::npos) << name;
  }
}

TEST_F(SnapshotTest, ReplacesWhatIsThereAndNeverWritesThroughALink) {
  namespace fs = std::filesystem;
  testing::TempFolder outside;
  const fs::path victim = outside.path() / "victim";
  // plant puts something at the target's path before the snapshot is taken.
  struct Case {
    const char* what;
    std::function<void(const fs::path& at)> plant;
  } cases[] = {
      {"a file",
       [](const fs::path& at) {
         std::ofstream(at) << "an older picture";
         // Mode 0600 differs from the 0640 expected below, so a mode carried over from the old
         // file would show.
         fs::permissions(at, fs::perms::owner_read | fs::perms::owner_write);
       }},
      {"a link to a file", [&](const fs::path& at) { fs::create_symlink(victim, at); }},
      {"a dangling link",
       [&](const fs::path& at) { fs::create_symlink(outside.path() / "new", at); }},
  };
  // With this mask a file created as 0666 ends up as 0640: the owner reads and writes, the group
  // reads.
  const ScopedUmask umask(027);
  rig.machine.SetVideoMode(console::VideoMode::Graphics);
  rig.machine.graphics().SetPixel(300, 400, 9);
  rig.machine.WriteCharacter('A', 15);
  for (const char* name : {"s.png", "s.txt"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " over " + c.what);
      testing::TempFolder folder;
      const fs::path target = folder.path() / name;
      // Written again for each case, together with the removal of "new", so one case cannot affect
      // the next.
      std::ofstream(victim) << "not to be touched";
      fs::remove(outside.path() / "new");
      c.plant(target);

      ASSERT_EQ(Said(WriteSnapshot(rig.machine, target)), "");
      EXPECT_FALSE(fs::is_symlink(target));
      if (name == std::string("s.png")) {
        const auto png = ReadPngIndices(target);
        ASSERT_TRUE(png);
        EXPECT_EQ(png->At(300, 400), 9);
      } else {
        EXPECT_EQ(Contents(target).substr(0, 2), "A\n");
      }
      // A new file's mode, not the old one's nor a private temporary file's.
      EXPECT_EQ(fs::status(target).permissions(),
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
      EXPECT_EQ(Contents(victim), "not to be touched");
      // The dangling link's target must not have been created.
      EXPECT_EQ(Entries(outside.path()), std::set<std::string>{"victim"});
      // Just the snapshot is left, with no temporary file beside it.
      EXPECT_EQ(Entries(folder.path()), std::set<std::string>{name});
    }
  }
}

// What is not a file is never replaced by one: a stream is written as it is, the rest refused.
TEST_F(SnapshotTest, AStreamIsWrittenAsItIsAndWhatIsNoFileIsRefused) {
  namespace fs = std::filesystem;
  rig.machine.SetVideoMode(console::VideoMode::Text);
  rig.machine.WriteCharacter('Z', 7);
  testing::TempFolder folder;

  // A named pipe, straight and through a link to its reader's end, as /dev/stdout is one.
  const fs::path pipe = folder.path() / "pipe.txt";
  // Opening a named pipe for writing waits for a reader, so the read runs in a thread of its own.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const fs::path to_fd = folder.path() / "fd.txt";
  // On Linux, opening this path opens the write end of the pipe, much as /dev/stdout leads to a
  // descriptor.
  fs::create_symlink("/proc/self/fd/" + std::to_string(ends[1]), to_fd);
  std::string from_fifo;
  std::thread reader([&] { from_fifo = Contents(pipe); });
  EXPECT_EQ(Said(WriteSnapshot(rig.machine, pipe)), "");
  // from_fifo belongs to the thread until the join; reading it earlier would be a data race.
  reader.join();
  EXPECT_EQ(from_fifo.substr(0, 2), "Z\n");
  // No thread is needed here: the pipe is already open at both ends, and the short text fits in
  // its buffer until it is read below.
  EXPECT_EQ(Said(WriteSnapshot(rig.machine, to_fd)), "");
  ::close(ends[1]);
  char got[2] = {};
  EXPECT_EQ(::read(ends[0], got, 2), 2);
  EXPECT_EQ(std::string(got, 2), "Z\n");
  ::close(ends[0]);
  // The pipe is still a pipe and the link still a link, so neither was replaced by a regular file.
  EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_symlink(to_fd));

  // A character device: a link to the null device, and (where one may be made) a node of it.
  const fs::path to_null = folder.path() / "null.png";
  fs::create_symlink("/dev/null", to_null);
  EXPECT_EQ(Said(WriteSnapshot(rig.machine, to_null)), "");
  EXPECT_TRUE(fs::is_symlink(to_null));
  const fs::path node = folder.path() / "node.png";
  // Device 1, 3 is the null device on Linux. Making a node usually needs root, so this part is
  // skipped where mknod fails.
  if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
    EXPECT_EQ(Said(WriteSnapshot(rig.machine, node)), "");
    EXPECT_EQ(fs::status(node).type(), fs::file_type::character);
  }

  // A folder and a socket.
  fs::create_directory(folder.path() / "dir.png");
  EXPECT_EQ(Said(WriteSnapshot(rig.machine, folder.path() / "dir.png")),
            "cannot write snapshot '" + (folder.path() / "dir.png").string() + "': it is a folder");
  const fs::path socket_path = folder.path() / "s.png";
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
  // Binding creates the socket's entry in the folder, and it stays there after the descriptor is
  // closed.
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(Said(WriteSnapshot(rig.machine, socket_path)),
            "cannot write snapshot '" + socket_path.string() + "': it is a socket");
  ::close(listening);
  EXPECT_EQ(fs::status(socket_path).type(), fs::file_type::socket);
}

TEST_F(SnapshotTest, AWriteThatFailsLeavesTheOldFileAndNothingElse) {
  rig.machine.SetVideoMode(console::VideoMode::Graphics);
  // The text must be longer than the limit of eight bytes set below, or the .txt snapshot would
  // fit and succeed.
  for (char c : std::string("more than eight characters"))
    rig.machine.WriteCharacter(static_cast<unsigned char>(c), 15);
  for (const char* name : {"s.png", "s.txt"}) {
    SCOPED_TRACE(name);
    testing::TempFolder folder;
    const std::filesystem::path target = folder.path() / name;
    // The length, 18, is given because the text holds a zero byte, where a plain C string would
    // end: 16 letters and blanks, the zero and 0x89.
    const std::string old = std::string("an older picture\0\x89", 18) + std::string(4000, 'x');
    std::ofstream(target, std::ios::binary) << old;
    std::string error;
    {
      // Lives just for this block, so the limit is lifted before the checks. The old file, 4018
      // bytes long, was written before it applied.
      const FileSizeLimit full_disk(8);
      error = Said(WriteSnapshot(rig.machine, target));
    }
    EXPECT_NE(error.find("cannot write snapshot '" + target.string() + "'"), std::string::npos)
        << error;
    // The old content is whole, so the failed write did not touch the target.
    EXPECT_EQ(Contents(target), old);
    EXPECT_EQ(Entries(folder.path()), std::set<std::string>{name});
  }
}

// Three ways to be no picture: a missing file, a correct PNG signature followed by junk, and an
// empty file. Each must give no result.
TEST_F(SnapshotTest, ReaderRefusesWhatIsNotAPalettePng) {
  EXPECT_FALSE(ReadPngIndices(File("missing.png")));
  rig.WriteFile("junk.png", "\x89PNG\r\n\x1a\n not really");
  EXPECT_FALSE(ReadPngIndices(File("junk.png")));
  rig.WriteFile("empty.png", "");
  EXPECT_FALSE(ReadPngIndices(File("empty.png")));
}

}  // namespace
}  // namespace bevel::frontend
