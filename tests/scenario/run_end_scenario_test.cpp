// How a headless run ends when commands are still running: a used-up script, or a stop signal.
// Whatever ends it, nothing a command started is left behind, not even a job that ignores the
// hang-up in a process group of its own.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/scenario.hpp"

namespace bevel {
namespace {

using testing::Scenario;

// True once the process is gone (a zombie waiting for its parent counts as gone).
bool Gone(int pid) {
  for (int tries = 0; tries < 100; ++tries) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    const std::size_t close = text.rfind(')');
    if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z')
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::optional<int> PidIn(const Scenario& desk, const std::string& name) {
  const std::string text = desk.Read(name);
  if (text.empty()) return std::nullopt;
  return std::stoi(text);
}

// A command that starts a job ignoring SIGHUP, notes both process ids, optionally sends Bevel
// signals, and then runs until it is ended. Run with "exec", so that its parent is Bevel.
std::string JobCommand(std::initializer_list<std::string> signals_to_bevel = {}) {
  std::string command =
      "(trap '' HUP; exec sleep 1000) &\n"
      "echo $! > job.pid\n"
      "echo $$ > command.pid\n";
  for (const std::string& signal : signals_to_bevel) command += "kill -" + signal + " $PPID\n";
  return command + "exec sleep 1000\n";
}

TEST(RunEndScenario, NothingACommandStartedOutlivesTheRun) {
  struct Case {
    const char* what;
    std::string settings;  // OS.INI lines after the test desktop's
    std::string command;   // job.sh
    std::string script;
    int status;
    bool snapshot;
    std::string under = "";  // what bevel runs under
  };
  // At the prompt the shell is told to ignore both the hang-up and end of input, and its
  // background job has a process group of its own.
  const std::string prompt_job =
      "click 300 465\nwait 0.3\n"
      "type trap '' HUP; set -o ignoreeof; sleep 1000 & echo $! > job.pid; echo $$ > command.pid\n"
      "key enter\nwait 0.5\n";
  const std::string job = "DOS=exec sh job.sh\n";
  // Started as nohup starts it, and as a shell starts a background job.
  const std::string ignoring = "sh -c 'trap \"\" HUP INT; exec \"$0\" \"$@\"'";
  const Case cases[] = {
      {"a command line's job, the line itself ended", job,
       "(trap '' HUP; exec sleep 1000) &\necho $! > job.pid\n", "", 0, true},
      {"a command that runs on with the script used up", job, JobCommand(), "", 0, true},
      {"a prompt that ignores hang-up and end of input, with a job", "", "", prompt_job, 0, true},
      {"SIGTERM while a command runs", job, JobCommand({"TERM"}), "", 143, false},
      {"SIGINT while a command runs", job, JobCommand({"INT"}), "", 130, false},
      {"SIGHUP while a command runs", job, JobCommand({"HUP"}), "", 129, false},
      {"SIGQUIT while a command runs", job, JobCommand({"QUIT"}), "", 131, false},
      {"SIGPIPE sent while a command runs", job, JobCommand({"PIPE"}), "", 141, false},
      {"SIGUSR1 while a command runs", job, JobCommand({"USR1"}), "", 138, false},
      {"SIGUSR2 while a command runs", job, JobCommand({"USR2"}), "", 140, false},
      {"SIGALRM while a command runs", job, JobCommand({"ALRM"}), "", 142, false},
      {"HUP and INT ignored from the start, then TERM", job, JobCommand({"HUP", "INT", "TERM"}), "",
       143, false, ignoring},
      {"SIGTERM while a prompt with a job waits for keys", "", "",
       prompt_job + "type kill $PPID\n"
                    "key enter\nwait 5\n",
       143, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario desk(c.settings);
    desk.RecordCommands();
    desk.RunUnder(c.under);
    if (!c.command.empty()) desk.Write("job.sh", c.command);
    const Scenario::Result result = desk.Run(c.script);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(desk.Exists("end.png"), c.snapshot);
    const auto job = PidIn(desk, "job.pid");
    ASSERT_TRUE(job) << "the job did not start";
    EXPECT_TRUE(Gone(*job)) << "job " << *job << " outlived the run";
    if (const auto command = PidIn(desk, "command.pid")) {
      EXPECT_TRUE(Gone(*command)) << "command " << *command << " outlived the run";
    }
  }
}

TEST(RunEndScenario, StopSignalEndsARunWaitingInVirtualTime) {
  // The signal comes from a process that left the command's session (the command line waits
  // until it has), so it outlives the line and arrives while the desktop waits out hours of
  // virtual time.
  Scenario desk("DOS=exec sh killer.sh\n");
  desk.Write("killer.sh",
             "setsid sh -c 'touch left; sleep 0.2; kill -TERM '$PPID </dev/null >/dev/null 2>&1 &\n"
             "while [ ! -e left ]; do sleep 0.01; done\n");
  const Scenario::Result result = desk.Run("wait 20000\n");
  EXPECT_EQ(result.status, 143) << result.err;
  EXPECT_FALSE(desk.Exists("end.png"));
}

// Standard error is a pipe nobody reads (its reader has gone): the warnings Bevel writes there
// are lost, but the run goes on to its end as if they had been read.
TEST(RunEndScenario, AStandardErrorWithNoReaderIsNoReasonToStop) {
  Scenario desk("FOREGROUND=grey\n");  // a warning at every start
  desk.Write("script.txt", "wait 1\n");
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ::close(pipe_fds[0]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  posix_spawn_file_actions_addchdir_np(&actions, desk.path().c_str());
  const std::string binary = BEVEL_BINARY;
  std::vector<std::string> args{binary,       "--headless", "--script", "script.txt",
                                "--snapshot", "end.png",    "--clock",  "09:05:00 12-22-2026"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(desk.Exists("end.png"));
}

}  // namespace
}  // namespace bevel
