// The command interpreter the machine runs a line on: COMSPEC or Bevel's own, what it is told,
// why it could not start, and Bevel's own running DOS programs by their names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "machine/machine.hpp"
#include "support/command_screen.hpp"

namespace bevel::machine {
namespace {

using console::VideoMode;
using testing::CommandInterpreterTest;
using testing::GraphicsRow;
using testing::Shows;
using testing::When;
using testing::WhenShown;

TEST_F(CommandInterpreterTest, TheInterpreterIsFoundOrCannotStart) {
  rig.WriteFile("not-a-program", "just text\n");
  const std::string not_executable = InFolder("not-a-program");
  struct Case {
    std::optional<std::string> comspec, shell;
    std::string own;  // Bevel's own interpreter
    CommandError expected;
  };
  const Case cases[] = {
      {"/nonexistent/bevel-interpreter", "/bin/sh", BEVEL_COMMAND, CommandError::CannotStart},
      {not_executable, "/bin/sh", BEVEL_COMMAND, CommandError::CannotStart},
      // Without COMSPEC Bevel's own serves, and SHELL is only what it hands lines to.
      {"", "/bin/sh", BEVEL_COMMAND, CommandError::None},
      {std::nullopt, "/nonexistent/bevel-interpreter", BEVEL_COMMAND, CommandError::None},
      {std::nullopt, "/bin/sh", "/nonexistent/bevel-command", CommandError::CannotStart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("COMSPEC=" + c.comspec.value_or("(unset)") + " SHELL=" + c.shell.value_or("") +
                 " own=" + c.own);
    if (c.comspec)
      ::setenv("COMSPEC", c.comspec->c_str(), 1);
    else
      ::unsetenv("COMSPEC");
    if (c.shell) ::setenv("SHELL", c.shell->c_str(), 1);
    Machine machine(rig.host, {rig.folder.path(), rig.folder.path(), c.own, HostDisplay::Window,
                               testing::ProcessEnvironment});
    EXPECT_EQ(machine.RunCommand("true"), c.expected);
    EXPECT_FALSE(machine.CommandRunning());
    if (c.expected == CommandError::CannotStart) {
      // What failed is named as COMSPEC named it, or as Bevel's own.
      const CommandStartFailure& failure = machine.command_start_failure();
      EXPECT_EQ(failure.from_comspec, c.comspec.has_value());
      EXPECT_EQ(failure.interpreter, c.comspec.value_or(c.own));
      EXPECT_NE(failure.error, 0);
    }
  }
}

// No descriptor left for a terminal: the interpreter is not to blame, and the error says why.
TEST_F(CommandInterpreterTest, NoTerminalToBeHadIsToldFromAnInterpreterThatCannotStart) {
  ::unsetenv("COMSPEC");
  Machine machine(rig.host, {rig.folder.path(), rig.folder.path(), BEVEL_COMMAND,
                             HostDisplay::Window, testing::ProcessEnvironment});
  // One command first, as a machine that has run one before: the sanitizers check the first call
  // through each interface through a pipe of their own, which must not find the descriptors gone.
  ASSERT_EQ(machine.RunCommand("true"), CommandError::None);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  // A new descriptor takes the lowest free number; below a limit of that number none can open.
  const int lowest_free = ::dup(0);
  ASSERT_GE(lowest_free, 0);
  ::close(lowest_free);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  const CommandError error = machine.RunCommand("true");
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(error, CommandError::NoTerminal);
  EXPECT_EQ(machine.command_start_failure().error, EMFILE);
  EXPECT_FALSE(machine.command_start_failure().from_comspec);
  EXPECT_EQ(machine.command_start_failure().interpreter, BEVEL_COMMAND);
}

TEST_F(CommandInterpreterTest, OurInterpreterKnowsDriveCAndStartsInTheCurrentFolder) {
  ::unsetenv("COMSPEC");
  ::setenv("SHELL", "/bin/sh", 1);
  testing::TempFolder current;
  Machine machine(rig.host, {rig.folder.path(), current.path(), BEVEL_COMMAND, HostDisplay::None});
  machine.SetVideoMode(VideoMode::Graphics);
  ASSERT_EQ(machine.RunCommand("echo \"$BEVEL_DRIVE_C\"; echo $BEVEL_HEADLESS; pwd"),
            CommandError::None);
  EXPECT_EQ(GraphicsRow(machine, 0), rig.folder.path().string());
  EXPECT_EQ(GraphicsRow(machine, 1), "1");
  EXPECT_EQ(GraphicsRow(machine, 2), current.path().string());
}

// Where a DOS program is shown reaches the interpreter: inside the host's window only when the
// host offers a place and there is a display; never what Bevel itself was started with.
TEST_F(CommandInterpreterTest, OurInterpreterKnowsWhereDosProgramsAreShown) {
  ::unsetenv("COMSPEC");
  ::setenv("SHELL", "/bin/sh", 1);
  testing::ScopedEnv inherited_screen("BEVEL_DOS_SCREEN", "1x1");
  testing::ScopedEnv inherited_class("BEVEL_DOS_CLASS", "someone-else");
  testing::ScopedEnv inherited_opengl("BEVEL_DOS_OPENGL", "software");
  struct Case {
    HostDisplay display;
    bool place;
    bool software_opengl;
    const char* shown;
  } cases[] = {
      {HostDisplay::Window, true, false, "[1280x960] [bevel-dos-7] []"},
      {HostDisplay::Window, true, true, "[1280x960] [bevel-dos-7] [software]"},
      {HostDisplay::Window, false, false, "[] [] []"},
      {HostDisplay::None, true, true, "[] [] []"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    rig.host.dos_screen =
        c.place ? std::optional<DosScreenPlace>({1280, 960, "bevel-dos-7", c.software_opengl})
                : std::nullopt;
    Machine machine(rig.host, {rig.folder.path(), rig.folder.path(), BEVEL_COMMAND, c.display});
    machine.SetVideoMode(VideoMode::Graphics);
    ASSERT_EQ(
        machine.RunCommand("echo \"[$BEVEL_DOS_SCREEN] [$BEVEL_DOS_CLASS] [$BEVEL_DOS_OPENGL]\""),
        CommandError::None);
    EXPECT_EQ(GraphicsRow(machine, 0), c.shown);
  }
}

// While a command runs its host is told the command's terminal session, where every process it
// starts (DOSBox too) is found: the session of what the command runs, never Bevel's own.
TEST_F(CommandInterpreterTest, TheHostIsToldTheRunningCommandsSession) {
  ::unsetenv("COMSPEC");
  ::setenv("SHELL", "/bin/sh", 1);
  Machine machine(rig.host,
                  {rig.folder.path(), rig.folder.path(), BEVEL_COMMAND, HostDisplay::None});
  for (const char* line : {"sleep 0.2; cut -d' ' -f6 /proc/self/stat",
                           "sh -c 'sleep 0.2; cut -d\" \" -f6 /proc/self/stat'"}) {
    SCOPED_TRACE(line);
    machine.SetVideoMode(VideoMode::Graphics);
    rig.host.command_sessions.clear();
    ASSERT_EQ(machine.RunCommand(line), CommandError::None);
    const pid_t printed = static_cast<pid_t>(std::stol("0" + GraphicsRow(machine, 0)));
    EXPECT_GT(printed, 1);
    EXPECT_NE(printed, ::getsid(0));
    ASSERT_FALSE(rig.host.command_sessions.empty());
    for (const pid_t told : rig.host.command_sessions) EXPECT_EQ(told, printed);
  }
}

// At bash's prompt a program typed by its DOS name runs as from the Run dialog; the user's own
// start-up file and command-not-found hook still count.
TEST_F(CommandInterpreterTest, BashsPromptRunsProgramsByTheirDosNames) {
  if (!std::filesystem::exists("/bin/bash")) GTEST_SKIP() << "no /bin/bash";
  ::unsetenv("COMSPEC");
  ::setenv("SHELL", "/bin/bash", 1);
  testing::TempFolder home;
  testing::ScopedEnv home_env("HOME", home.path().string());
  std::ofstream(home.path() / ".bashrc")
      << "PS1='READY> '\ncommand_not_found_handle() { echo \"user hook $1\"; return 127; }\n";
  rig.WriteFile("Tools/hello.sh", "#!/bin/sh\necho \"hello $1\"\n");
  std::filesystem::permissions(rig.folder.path() / "Tools" / "hello.sh",
                               std::filesystem::perms::owner_all);
  machine().SetVideoMode(VideoMode::Graphics);
  const auto type = [](const std::string& line) {
    return [line](Machine& m) {
      for (unsigned char c : line + "\r") m.KeyTyped({c, 0});
    };
  };
  WhenShown(rig, "READY>", type("C:\\TOOLS\\HELLO.SH world"));
  WhenShown(rig, "hello world", type("nosuchcommand here"));
  WhenShown(rig, "user hook nosuchcommand", type("exit"));
  ASSERT_EQ(machine().RunCommand(""), CommandError::None);
  EXPECT_TRUE(Shows(machine(), "hello world"));
  EXPECT_TRUE(Shows(machine(), "user hook nosuchcommand"));
}

// Bash would take the backslashes out of a DOS path anywhere in a line; Bevel's prompt takes such
// a path over just before bash runs it, and leaves bash's own $_, $? and PIPESTATUS as they were.
// A DEBUG trap of the user's own stays theirs.
TEST_F(CommandInterpreterTest, BashsPromptTakesDosPathsAnywhereAndLeavesBashsVariablesBe) {
  if (!std::filesystem::exists("/bin/bash")) GTEST_SKIP() << "no /bin/bash";
  ::unsetenv("COMSPEC");
  ::setenv("SHELL", "/bin/bash", 1);
  testing::TempFolder home;
  testing::ScopedEnv home_env("HOME", home.path().string());
  std::ofstream(home.path() / ".bashrc") << "PS1='READY> '\n";
  rig.WriteFile("Tools/hello.sh", "#!/bin/sh\necho \"hello $1\"\n");
  std::filesystem::permissions(rig.folder.path() / "Tools" / "hello.sh",
                               std::filesystem::perms::owner_all);
  machine().SetVideoMode(VideoMode::Graphics);
  const auto type = [](const std::string& line) {
    return [line](Machine& m) {
      for (unsigned char c : line + "\r") m.KeyTyped({c, 0});
    };
  };
  WhenShown(rig, "READY>", type("echo one; C:\\TOOLS\\HELLO.SH world"));
  WhenShown(rig, "hello world",
            type("echo a lastword; echo \"[$_]\"; echo /a /b/c; echo \"[$_]\""));
  WhenShown(rig, "[/b/c]",
            type("false | true; echo \"ps ${PIPESTATUS[*]}\"; (exit 3); echo \"st $?\""));
  WhenShown(rig, "st 3", type("true; C:\\NOPE.EXE"));
  WhenShown(rig, "C:\\NOPE.EXE: no such program on drive C:", type("exit"));
  ASSERT_EQ(machine().RunCommand(""), CommandError::None);
  EXPECT_TRUE(Shows(machine(), "hello world"));
  EXPECT_TRUE(Shows(machine(), "[lastword]"));
  EXPECT_TRUE(Shows(machine(), "[/b/c]"));
  EXPECT_TRUE(Shows(machine(), "ps 1 0"));
  EXPECT_TRUE(Shows(machine(), "C:\\NOPE.EXE: no such program on drive C:"));

  std::ofstream(home.path() / ".bashrc") << "PS1='AGAIN> '\ntrap 'users_own=1' DEBUG\n";
  machine().SetVideoMode(VideoMode::Graphics);
  WhenShown(rig, "AGAIN>", type("trap -p DEBUG"));
  WhenShown(rig, "users_own", type("exit"));
  ASSERT_EQ(machine().RunCommand(""), CommandError::None);
  EXPECT_TRUE(Shows(machine(), "trap -- 'users_own=1' DEBUG"));
}

// What the window found of the display's OpenGL reaches DOSBox's configuration: where it is only
// software, DOSBox inside the window draws into a surface; elsewhere it scales through OpenGL.
TEST_F(CommandInterpreterTest, DosBoxInsideTheWindowScalesThroughOpenGlOnlyWhereItIsNoSoftware) {
  ::unsetenv("COMSPEC");
  testing::TempFolder bin;
  const std::string seen = InFolder("output");
  // DOSBox's arguments are -userconf -conf FILE.
  std::ofstream(bin.path() / "dosbox")
      << "#!/bin/sh\nsed -n 's/^output=//p' \"$3\" > " << seen << "\n";
  std::filesystem::permissions(bin.path() / "dosbox", std::filesystem::perms::owner_all);
  testing::ScopedEnv path("PATH", bin.path().string() + ":/usr/bin:/bin");
  rig.WriteFile("GAME.COM", "\xcd\x20");
  for (const bool software : {false, true}) {
    rig.host.dos_screen = DosScreenPlace{640, 480, "bevel-dos-1", software};
    Machine machine(rig.host,
                    {rig.folder.path(), rig.folder.path(), BEVEL_COMMAND, HostDisplay::Window});
    ASSERT_EQ(machine.RunCommand("C:\\GAME.COM"), CommandError::None);
    std::ifstream in(seen);
    std::string output;
    std::getline(in, output);
    EXPECT_EQ(output, software ? "surface" : "openglnb");
  }
}

// Closing the window while a DOS program runs ends DOSBox and what DOSBox started.
TEST_F(CommandInterpreterTest, PowerOffEndsDosBoxAndItsChildren) {
  ::unsetenv("COMSPEC");
  testing::TempFolder bin;
  const std::string pids = InFolder("pids");
  std::ofstream(bin.path() / "dosbox")
      << "#!/bin/sh\nsleep 30 &\necho $$ $! > " << pids << "\nwait\n";
  std::filesystem::permissions(bin.path() / "dosbox", std::filesystem::perms::owner_all);
  testing::ScopedEnv path("PATH", bin.path().string() + ":/usr/bin:/bin");
  rig.WriteFile("GAME.COM", "\xcd\x20");
  pid_t dosbox = 0, child = 0;
  When(
      rig,
      [&](Machine&) {
        std::ifstream in(pids);
        return static_cast<bool>(in >> dosbox >> child);
      },
      [](Machine&) { throw PowerOff{7}; });
  EXPECT_THROW(machine().RunCommand("C:\\GAME.COM"), PowerOff);
  ASSERT_GT(child, 0);
  // Ended: gone, or a zombie that init has yet to reap once its parent went.
  const auto ended = [](pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pid_text, name, state;
    return !(stat >> pid_text >> name >> state) || state == "Z";
  };
  for (pid_t pid : {dosbox, child}) {
    for (int i = 0; i < 200 && !ended(pid); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ended(pid)) << pid;
  }
}

// Started with children's ends ignored (SIGCHLD set to be ignored, which outlives an exec), Bevel's
// interpreter still tells how DOSBox ended: here a DOSBox of the test's that ends with status 7.
TEST(BevelCommand, TellsHowDosBoxEndedThoughChildrensEndsWereIgnored) {
  testing::TempFolder drive;
  const std::filesystem::path fake = drive.path() / "fake";
  std::filesystem::create_directory(fake);
  std::ofstream(fake / "dosbox") << "#!/bin/sh\nexit 7\n";
  std::filesystem::permissions(fake / "dosbox", std::filesystem::perms::owner_all);
  std::ofstream(drive.path() / "HELLO.COM") << std::string("\xcd\x20", 2);  // int 20h
  int err[2];
  ASSERT_EQ(::pipe(err), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGCHLD, SIG_IGN);
    ::dup2(err[1], STDERR_FILENO);
    ::chdir(drive.path().c_str());
    ::setenv("BEVEL_DRIVE_C", drive.path().c_str(), 1);
    ::setenv("BEVEL_HEADLESS", "1", 1);
    ::setenv("PATH", (fake.string() + ":/usr/bin:/bin").c_str(), 1);
    ::execl(BEVEL_COMMAND, BEVEL_COMMAND, "-c", "HELLO.COM", static_cast<char*>(nullptr));
    ::_exit(126);
  }
  ::close(err[1]);
  std::string said;
  char buffer[256];
  for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
  ::close(err[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7) << said;
  EXPECT_NE(said.find("DOSBox ended with status 7"), std::string::npos) << said;
}

}  // namespace
}  // namespace bevel::machine
