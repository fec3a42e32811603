// Which window Bevel's window takes in: only one with this run's class whose maker the X server
// names, and that is a DOSBox in the running command's session which names itself the same.
#include "frontend/window/dos_window_owner.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "support/temp_folder.hpp"

namespace bevel::frontend {
namespace {

TEST(DosWindowOwner, TheClassIsANewRandomTokenEachTime) {
  std::set<std::string> made;
  for (int i = 0; i < 8; ++i) {
    const std::optional<std::string> name = NewDosWindowClass();
    ASSERT_TRUE(name);
    ASSERT_EQ(name->size(), std::string("bevel-dos-").size() + 32) << *name;
    EXPECT_EQ(name->rfind("bevel-dos-", 0), 0u) << *name;
    EXPECT_EQ(name->find_first_not_of("0123456789abcdef", 10), std::string::npos) << *name;
    made.insert(*name);
  }
  EXPECT_EQ(made.size(), 8u);
}

TEST(DosWindowOwner, OnlyTheWantedClassNamesAProgram) {
  constexpr std::string_view kWanted = "bevel-dos-0123abcd";
  struct Case {
    std::string_view name, wanted;
    std::optional<std::string> program;
  } cases[] = {
      {"bevel-dos-0123abcd KEEN.EXE", kWanted, "KEEN.EXE"},
      {"bevel-dos-0123abcd MY GAME.EXE", kWanted, "MY GAME.EXE"},
      {"bevel-dos-0123abcd ", kWanted, std::nullopt},  // no program's name
      {"bevel-dos-0123abcd", kWanted, std::nullopt},
      {"bevel-dos-0123abcdKEEN.EXE", kWanted, std::nullopt},
      {"bevel-dos-0123abc KEEN.EXE", kWanted, std::nullopt},  // a token cut short
      {"bevel-dos-0123abcde KEEN.EXE", kWanted, std::nullopt},
      {"bevel-dos-4242 KEEN.EXE", kWanted, std::nullopt},  // as the class once was, by pid
      {"BEVEL-DOS-0123ABCD KEEN.EXE", kWanted, std::nullopt},
      {"x bevel-dos-0123abcd KEEN.EXE", kWanted, std::nullopt},
      {"", kWanted, std::nullopt},
      // No class of the run's (none was made): nothing is named, not even " KEEN.EXE".
      {" KEEN.EXE", "", std::nullopt},
      {"KEEN.EXE", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + std::string(c.wanted));
    EXPECT_EQ(ProgramInClass(c.name, c.wanted), c.program);
  }
}

TEST(DosWindowOwner, DosBoxIsKnownByItsProgramsName) {
  struct Case {
    std::string_view program;
    bool dosbox;
  } cases[] = {
      {"/usr/bin/dosbox", true},
      {"/usr/local/bin/dosbox-x", true},
      {"/usr/bin/dosbox (deleted)", true},  // replaced by an upgrade while it ran
      {"dosbox", true},
      {"/usr/bin/sh", false},
      {"/tmp/evil", false},
      {"/usr/bin/notdosbox", false},
      {"/opt/dosbox/bin/evil", false},  // a folder's name is no program's
      {"/usr/bin/dosbo", false},
      {"", false},  // unknown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(IsDosBoxProgram(c.program), c.dosbox);
  }
}

TEST(DosWindowOwner, OnlyTheCommandsDosBoxOwnsTheWindow) {
  constexpr pid_t kSession = 4000, kDosBox = 4010;
  struct Case {
    const char* what;
    WindowOwnerFacts facts;
    pid_t command_session;
    WindowOwner owner;
  } cases[] = {
      {"the command's DOSBox",
       {kDosBox, kDosBox, kSession, "/usr/bin/dosbox"},
       kSession,
       WindowOwner::DosBox},
      {"not named yet",
       {kDosBox, std::nullopt, kSession, "/usr/bin/dosbox"},
       kSession,
       WindowOwner::NotYet},
      {"the server cannot tell (no XRes, a client over TCP)",
       {std::nullopt, kDosBox, kSession, "/usr/bin/dosbox"},
       kSession,
       WindowOwner::Other},
      {"naming the DOSBox's pid from another client",
       {5000, kDosBox, kSession, "/usr/bin/dosbox"},
       kSession,
       WindowOwner::Other},
      {"naming another pid",
       {kDosBox, 5000, kSession, "/usr/bin/dosbox"},
       kSession,
       WindowOwner::Other},
      {"outside the command's session",
       {kDosBox, kDosBox, 1234, "/usr/bin/dosbox"},
       kSession,
       WindowOwner::Other},
      {"outside it, not named yet",
       {kDosBox, std::nullopt, 1234, "/usr/bin/dosbox"},
       kSession,
       WindowOwner::Other},
      {"the process is gone", {kDosBox, kDosBox, std::nullopt, ""}, kSession, WindowOwner::Other},
      {"no DOSBox: the prompt's shell",
       {kDosBox, kDosBox, kSession, "/usr/bin/bash"},
       kSession,
       WindowOwner::Other},
      {"no DOSBox, not named yet",
       {kDosBox, std::nullopt, kSession, "/tmp/evil"},
       kSession,
       WindowOwner::Other},
      {"its program unknown", {kDosBox, kDosBox, kSession, ""}, kSession, WindowOwner::Other},
      {"no command's session known",
       {kDosBox, kDosBox, -1, "/usr/bin/dosbox"},
       -1,
       WindowOwner::Other},
      {"init's", {1, 1, 1, "/usr/bin/dosbox"}, 1, WindowOwner::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(JudgeWindowOwner(c.facts, c.command_session), c.owner);
  }
}

// `program` (given "30", as sleep takes it) running in this session or in one of its own, ended
// with the test at the latest.
class Child {
 public:
  Child(const std::filesystem::path& program, bool own_session) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (own_session) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("30"), nullptr};
    if (::posix_spawn(&pid_, path.c_str(), nullptr, &attributes, argv, environ) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
  }
  ~Child() { End(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  pid_t pid() const { return pid_; }
  void End() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// What the system says of a process decides with the server's and the window's word: a sleep
// copied as "dosbox" stands for DOSBox, the same program under another name for any other. Each
// child leads a session of its own, as a command on its terminal does: the test's own session may
// be the system's first, which is never taken for a command's.
TEST(DosWindowOwner, TheProcessIsLookedAtInTheSystem) {
  testing::TempFolder folder;
  std::filesystem::copy_file("/bin/sleep", folder.path() / "dosbox");
  std::filesystem::copy_file("/bin/sleep", folder.path() / "evil");
  Child elsewhere("/bin/sleep", true);
  ASSERT_GT(elsewhere.pid(), 0);
  struct Case {
    const char* program;
    bool in_the_command_session;
    WindowOwner owner;
  } cases[] = {
      {"dosbox", true, WindowOwner::DosBox},
      {"evil", true, WindowOwner::Other},
      {"dosbox", false, WindowOwner::Other},  // in another session than the command's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + (c.in_the_command_session ? "" : " elsewhere"));
    Child child(folder.path() / c.program, true);
    ASSERT_GT(child.pid(), 0);
    const pid_t command_session = c.in_the_command_session ? child.pid() : elsewhere.pid();
    WindowOwnerFacts facts{child.pid(), child.pid(), std::nullopt, ""};
    // A freshly spawned child may still be this program for a moment.
    for (int i = 0; i < 200; ++i) {
      LookAtProcess(facts);
      if (std::filesystem::path(facts.program).filename() == c.program &&
          facts.session == child.pid())
        break;
      ::usleep(5000);
    }
    EXPECT_EQ(std::filesystem::path(facts.program).filename(), c.program);
    EXPECT_EQ(facts.session, child.pid());
    EXPECT_EQ(JudgeWindowOwner(facts, command_session), c.owner);
    // Once it has ended, nothing is known of it, and its window is no DOSBox's.
    child.End();
    LookAtProcess(facts);
    EXPECT_EQ(facts.session, std::nullopt);
    EXPECT_EQ(facts.program, "");
    EXPECT_EQ(JudgeWindowOwner(facts, command_session), WindowOwner::Other);
  }
}

}  // namespace
}  // namespace bevel::frontend
