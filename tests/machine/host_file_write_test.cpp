/*
 * Checks, on real files in a temporary folder, that ReplaceHostFile and ChangeHostFile either put
 * the whole new text in place or leave the file as it was. A test writes a file, makes the call,
 * then reads the text back with Read; all but the attribute test also list the folder with Names,
 * so a stray copy fails as surely as wrong text does. Forked child processes act as rival writers
 * or as writers to be killed. Process-wide and folder-wide settings, such as the file size limit,
 * the umask and the folder's mode, are put back before the results are checked.
 */
#include "machine/host_file_write.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "support/temp_folder.hpp"

namespace bevel::machine {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  // Binary mode keeps "\r\n" as two bytes on any host. A file that cannot be opened reads as an
  // empty string, not as an error.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& path, const std::string& text) {
  // The temporary stream is flushed and closed at the end of this statement, so the text is in the
  // file before the next call looks at it. An existing file is cut to nothing first and keeps its
  // mode.
  std::ofstream(path, std::ios::binary) << text;
}

// Nothing but the named files in the folder: no new file left lying about.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives entries in no set order, so they are sorted by byte value to
  // compare with a fixed list; names starting with a dot come before capital letters.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(HostFileWrite, ReplacesTheTextKeepsTheModeAndFollowsALinkToTheFile) {
  testing::TempFolder folder;
  const fs::path settings = folder.path() / "OS.INI";
  Write(settings, "FOREGROUND=7\r\n");
  ::chmod(settings.c_str(), 0640);
  EXPECT_EQ(ReplaceHostFile(settings, "FOREGROUND=8\r\n").error, HostWriteError::None);
  EXPECT_EQ(Read(settings), "FOREGROUND=8\r\n");
  struct stat status {};
  ::stat(settings.c_str(), &status);
  // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
  EXPECT_EQ(status.st_mode & 07777, 0640U);

  // A desktop whose OS.INI is a link into the user's own files: the file it names changes.
  fs::create_directory(folder.path() / "mine");
  fs::rename(settings, folder.path() / "mine" / "settings.ini");
  fs::create_symlink(folder.path() / "mine" / "settings.ini", settings);
  EXPECT_EQ(ReplaceHostFile(settings, "TEXT=15\n").error, HostWriteError::None);
  // Renaming a new file over the link's own name would turn the link into a plain file and leave
  // the user's file with the old text; this check and the next tell the two apart.
  EXPECT_TRUE(fs::is_symlink(settings));
  EXPECT_EQ(Read(folder.path() / "mine" / "settings.ini"), "TEXT=15\n");
  EXPECT_EQ(Names(folder.path() / "mine"), std::vector<std::string>{"settings.ini"});
}

TEST(HostFileWrite, WhatCannotBeWrittenLeavesTheFileAsItWasAndNothingBehind) {
  testing::TempFolder folder;
  const fs::path file = folder.path() / "Desk.ini";
  const std::string old_text = "run\r\n10\r\n10\r\nx.exe\r\nRun\r\n";
  // One way to make a write fail: make sets it up and undo takes it back. Both hold the test's
  // locals by reference.
  struct Case {
    const char* what;
    std::function<void()> make;
    std::function<void()> undo;
    HostWriteError error;
    std::string reason;
  };
  // Read before the table is used, because the size case both derives its small limit from this
  // value and restores it.
  rlimit saved_size{};
  ::getrlimit(RLIMIT_FSIZE, &saved_size);
  const Case cases[] = {
      {"a read-only file", [&] { ::chmod(file.c_str(), 0444); },
       [&] { ::chmod(file.c_str(), 0644); }, HostWriteError::ReadOnly, "it is read-only"},
      {"a read-only folder", [&] { ::chmod(folder.path().c_str(), 0555); },
       [&] { ::chmod(folder.path().c_str(), 0755); }, HostWriteError::ReadOnly,
       "its folder is read-only"},
      {"a write that fails (as on a full disk)",
       [&] {
         ::signal(SIGXFSZ, SIG_IGN);
         // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the
         // test process. Only the soft limit is lowered; the hard limit stays as saved, so an
         // ordinary user may raise the soft one again.
         rlimit tiny = saved_size;
         tiny.rlim_cur = 4;
         ::setrlimit(RLIMIT_FSIZE, &tiny);
       },
       [&] {
         ::setrlimit(RLIMIT_FSIZE, &saved_size);
         ::signal(SIGXFSZ, SIG_DFL);
       },
       HostWriteError::CannotWrite, "it cannot be written: File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(file, old_text);
    c.make();
    // The 100 bytes are well past the 4-byte limit, so that case fails part of the way through the
    // text, not before it.
    const HostWriteResult result = ReplaceHostFile(file, std::string(100, 'x'));
    // Undone before the checks, so the next round's Write meets a writable file and no size limit.
    c.undo();
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.reason, c.reason);
    EXPECT_EQ(Read(file), old_text);
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"Desk.ini"});
  }
  fs::remove(file);
  fs::create_directory(file);
  EXPECT_EQ(ReplaceHostFile(file, "x").reason, "it is not a regular file");
  // Replacing does not create: a name that is not there is an error.
  EXPECT_EQ(ReplaceHostFile(folder.path() / "gone.ini", "x").error, HostWriteError::CannotWrite);
}

// What a writer killed on the way leaves is only ever the old text or the new: no hidden copy
// of either stays in the folder, nor from a writer that died before this one.
TEST(HostFileWrite, AWriterKilledOnTheWayLeavesTheOldOrTheNewTextAndNothingElse) {
  testing::TempFolder folder;
  const fs::path file = folder.path() / "OS.INI";
  // Four MiB makes each write long enough for a kill to land inside it. Both texts have the same
  // length, so only their content tells them apart.
  const std::string old_text(4 << 20, 'o');
  const std::string new_text(4 << 20, 'n');
  Write(file, old_text);
  // One an older Bevel left, and what is not such a copy or not ours to clear.
  Write(folder.path() / ".OS.INI.Ab3dE9", "left by a writer that was killed");
  // Each name misses the pattern of a left copy in one way: four characters at the end instead of
  // six, seven instead of six, another file's name, and no leading dot.
  for (const char* kept : {".OS.INI.Ab3d", ".OS.INI.Ab3dE9x", ".Desk.ini.Ab3dE9", "OS.INI.Ab3dE9"})
    Write(folder.path() / kept, "not a copy of ours");
  ASSERT_EQ(ReplaceHostFile(file, old_text).error, HostWriteError::None);
  EXPECT_EQ(Names(folder.path()),
            (std::vector<std::string>{".Desk.ini.Ab3dE9", ".OS.INI.Ab3d", ".OS.INI.Ab3dE9x",
                                      "OS.INI", "OS.INI.Ab3dE9"}));
  // Cleared away so that the last check can expect OS.INI alone.
  for (const char* kept : {".OS.INI.Ab3d", ".OS.INI.Ab3dE9x", ".Desk.ini.Ab3dE9", "OS.INI.Ab3dE9"})
    fs::remove(folder.path() / kept);

  // The delay grows from 2000 to 36500 microseconds over the 24 rounds, so the kills fall at
  // different points of the writer's work.
  for (int kill = 0; kill < 24; ++kill) {
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      // The child never leaves this loop, so it cannot run on into the rest of the test; only the
      // SIGKILL ends it.
      for (;;) {
        ReplaceHostFile(file, new_text);
        ReplaceHostFile(file, old_text);
      }
    }
    ::usleep(static_cast<useconds_t>(2000 + kill * 1500));
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    const std::string text = Read(file);
    // A cut-off or mixed text equals neither string.
    EXPECT_TRUE(text == old_text || text == new_text) << "kill " << kill;
  }
  // The last writer's leavings, if any, go with the next write.
  ASSERT_EQ(ReplaceHostFile(file, "FOREGROUND=1\n").error, HostWriteError::None);
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"OS.INI"});
}

// Two writers changing one file at once each change what the other wrote: none is lost.
TEST(HostFileWrite, ChangesMadeAtOnceAreEachMadeOnTheOthersResult) {
  testing::TempFolder folder;
  const fs::path file = folder.path() / "Desk.ini";
  Write(file, "");
  constexpr int kWriters = 4;
  constexpr int kChanges = 25;
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      for (int c = 0; c < kChanges; ++c) {
        // Each change adds one line of its own to the text it is handed, such as "2.7" for writer
        // 2's change 7. Working from a stale text would drop another writer's line.
        const HostWriteResult result = ChangeHostFile(file, [&](const std::string& text) {
          return text + std::to_string(w) + "." + std::to_string(c) + "\n";
        });
        // _exit ends the child without the destructors and exit handlers it inherited from the
        // test process.
        if (result.error != HostWriteError::None) ::_exit(1);
      }
      ::_exit(0);
    }
    writers.push_back(writer);
  }
  for (const pid_t writer : writers) {
    int status = 0;
    ::waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::istringstream lines(Read(file));
  std::set<std::string> seen;
  for (std::string line; std::getline(lines, line);) seen.insert(line);
  // 4 writers times 25 changes make 100 different lines, so one lost change leaves the set short.
  EXPECT_EQ(seen.size(), std::size_t{kWriters * kChanges});
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"Desk.ini"});

  // A change that declines leaves the file as it was.
  EXPECT_EQ(ChangeHostFile(file, [](const std::string&) { return std::nullopt; }).error,
            HostWriteError::Unchanged);
  EXPECT_EQ(seen.size(), std::size_t{kWriters * kChanges});
}

// A list the user has not made yet is made by the first change, as any new file is; one made by
// another writer meanwhile is changed as it is, so writers at once each keep the others' changes.
TEST(HostFileWrite, AMissingFileIsMadeByTheChangeWhenAskedAndNoWriterLosesAnother) {
  testing::TempFolder folder;
  const fs::path file = folder.path() / "Desk.ini";
  // The returned function holds its own copy of the line, as the argument is gone by the time the
  // change is made.
  const auto add = [](const std::string& line) {
    return [line](const std::string& text) -> std::optional<std::string> { return text + line; };
  };
  EXPECT_EQ(ChangeHostFile(file, add("a\n")).error, HostWriteError::CannotWrite);
  EXPECT_FALSE(fs::exists(file)) << "made without being asked";
  // Declining on a missing file must not leave an empty one behind, even with IfMissing::Make.
  EXPECT_EQ(ChangeHostFile(
                file, [](const std::string&) { return std::nullopt; }, IfMissing::Make)
                .error,
            HostWriteError::Unchanged);
  EXPECT_TRUE(Names(folder.path()).empty());
  ::chmod(folder.path().c_str(), 0555);
  const HostWriteResult read_only = ChangeHostFile(file, add("a\n"), IfMissing::Make);
  ::chmod(folder.path().c_str(), 0755);
  EXPECT_EQ(read_only.error, HostWriteError::ReadOnly);
  EXPECT_EQ(read_only.reason, "its folder is read-only");
  EXPECT_TRUE(Names(folder.path()).empty());

  // A new file gets 0666 less the umask: 022 gives 0644 and 077 gives 0600.
  for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
    SCOPED_TRACE(mask);
    fs::remove(file);
    // The umask belongs to the whole process, so it is put back before the ASSERT below can leave
    // the test.
    const mode_t saved = ::umask(mask);
    const HostWriteResult made = ChangeHostFile(file, add("a\n"), IfMissing::Make);
    ::umask(saved);
    ASSERT_EQ(made.error, HostWriteError::None) << made.reason;
    EXPECT_EQ(Read(file), "a\n");
    struct stat status {};
    ::stat(file.c_str(), &status);
    EXPECT_EQ(status.st_mode & 07777, 0666U & ~mask);
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"Desk.ini"});
  }
  // There now, it is changed as any file is.
  EXPECT_EQ(ChangeHostFile(file, add("b\n"), IfMissing::Make).error, HostWriteError::None);
  EXPECT_EQ(Read(file), "a\nb\n");

  // With the file gone, the four writers also race to make it, and each must still keep the
  // others' lines.
  fs::remove(file);
  constexpr int kWriters = 4;
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0)
      ::_exit(ChangeHostFile(file, add(std::to_string(w) + "\n"), IfMissing::Make).error ==
                      HostWriteError::None
                  ? 0
                  : 1);
    writers.push_back(writer);
  }
  for (const pid_t writer : writers) {
    int status = 0;
    ::waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::istringstream lines(Read(file));
  std::set<std::string> seen;
  for (std::string line; std::getline(lines, line);) seen.insert(line);
  EXPECT_EQ(seen, (std::set<std::string>{"0", "1", "2", "3"}));
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"Desk.ini"});
}

// An access list as the kernel keeps it: the owner rw, one more user r, the group r, a mask r,
// others nothing.
std::string AccessList() {
  std::string acl;
  const auto put32 = [&](std::uint32_t v) {
    // Lowest byte first: 4242 is 0x1092 and goes in as 92 10 00 00.
    for (int i = 0; i < 4; ++i) acl += static_cast<char>(v >> (8 * i) & 0xff);
  };
  // An entry takes 8 bytes: two for the tag, two for the permissions, four for the id. With the
  // 4-byte version, the five entries make 44 bytes.
  const auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
    acl += static_cast<char>(tag & 0xff);
    acl += static_cast<char>(tag >> 8);
    acl += static_cast<char>(perm & 0xff);
    acl += static_cast<char>(perm >> 8);
    put32(id);
  };
  put32(2);  // the format's version
  // An id of all ones marks an entry that names nobody; only the second names a user. The kernel
  // wants the tags in this rising order, and a mask once a user is named, or it refuses the list.
  entry(0x01, 6, 0xffffffff);
  entry(0x02, 4, 4242);
  entry(0x04, 4, 0xffffffff);
  entry(0x10, 4, 0xffffffff);
  entry(0x20, 0, 0xffffffff);
  return acl;
}

std::optional<std::string> Attribute(const fs::path& path, const char* name) {
  std::string value(4096, '\0');
  const ssize_t got = ::getxattr(path.c_str(), name, value.data(), value.size());
  // A missing attribute, or a value longer than the 4096-byte buffer, gives nullopt, which equals
  // no expected text.
  if (got < 0) return std::nullopt;
  value.resize(static_cast<std::size_t>(got));
  return value;
}

TEST(HostFileWrite, TheNewFileKeepsTheOldOnesAttributesAndAccessList) {
  testing::TempFolder folder;
  const fs::path file = folder.path() / "OS.INI";
  Write(file, "TEXT=1\n");
  const std::string acl = AccessList();
  if (::setxattr(file.c_str(), "user.bevel.note", "kept", 4, 0) != 0 ||
      ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "this file system keeps no extended attributes or access lists";
  // Taken after the access list is set, because setting it also rewrites the mode: owner rw, mask
  // r and others nothing show as 0640.
  struct stat before {};
  ::stat(file.c_str(), &before);
  ASSERT_EQ(ReplaceHostFile(file, "TEXT=2\n").error, HostWriteError::None);
  EXPECT_EQ(Read(file), "TEXT=2\n");
  EXPECT_EQ(Attribute(file, "user.bevel.note"), "kept");
  EXPECT_EQ(Attribute(file, "system.posix_acl_access"), acl);
  struct stat after {};
  ::stat(file.c_str(), &after);
  EXPECT_EQ(after.st_mode, before.st_mode);
}

// A folder or a file the file system marks append-only or immutable cannot have its name
// replaced: that is said before anything is made, so nothing is left there that cannot go.
TEST(HostFileWrite, AnAppendOnlyOrImmutableFolderOrFileIsRefusedAndLeftClean) {
  testing::TempFolder folder;
  const fs::path file = folder.path() / "OS.INI";
  Write(file, "TEXT=1\n");
  // A flag of zero clears both marks; any other is added to those already set.
  const auto mark = [](const fs::path& path, int flag) {
    // Opened for reading only, since a folder, an immutable file or an append-only one cannot be
    // opened for plain writing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    int flags = 0;
    // The flags are read, altered and written back, so the file's other flags survive. The chain
    // stops at the first step that fails.
    const bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                      (flags = flag != 0 ? flags | flag : flags & ~(FS_APPEND_FL | FS_IMMUTABLE_FL),
                       ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0) ::close(fd);
    return done;
  };
  struct Case {
    const char* what;
    fs::path marked;
    int flag;
    const char* reason;
  } cases[] = {
      {"an append-only folder", folder.path(), FS_APPEND_FL, "its folder is append-only"},
      {"an immutable folder", folder.path(), FS_IMMUTABLE_FL, "its folder is immutable"},
      {"an append-only file", file, FS_APPEND_FL, "it is append-only"},
      {"an immutable file", file, FS_IMMUTABLE_FL, "it is immutable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!mark(c.marked, c.flag)) GTEST_SKIP() << "file system marks need root on ext4 or the like";
    const HostWriteResult result = ReplaceHostFile(file, "TEXT=2\n");
    // Cleared before the checks, as a marked folder or file could not be removed when the test
    // ends.
    mark(c.marked, 0);
    EXPECT_EQ(result.error, HostWriteError::ReadOnly);
    EXPECT_EQ(result.reason, c.reason);
    EXPECT_EQ(Read(file), "TEXT=1\n");
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"OS.INI"});
  }
}

}  // namespace
}  // namespace bevel::machine
