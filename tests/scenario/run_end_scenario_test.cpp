// How a headless run ends when commands are still running: a used-up script, or a stop signal.
// Whatever ends it, nothing a command started is left behind, not even a job that ignores the
// hang-up in a process group of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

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

// A command that starts a job ignoring SIGHUP, notes both process ids, optionally sends Bevel a
// signal, and then runs until it is ended. Run with "exec", so that its parent is Bevel.
std::string JobCommand(const std::string& signal_bevel) {
  return "(trap '' HUP; exec sleep 1000) &\n"
         "echo $! > job.pid\n"
         "echo $$ > command.pid\n" +
         (signal_bevel.empty() ? "" : "kill -" + signal_bevel + " $PPID\n") + "exec sleep 1000\n";
}

TEST(RunEndScenario, NothingACommandStartedOutlivesTheRun) {
  struct Case {
    const char* what;
    std::string settings;  // OS.INI lines after the test desktop's
    std::string command;   // job.sh
    std::string script;
    int status;
    bool snapshot;
  };
  // At the prompt the shell is told to ignore both the hang-up and end of input, and its
  // background job has a process group of its own.
  const std::string prompt_job =
      "click 300 465\nwait 0.3\n"
      "type trap '' HUP; set -o ignoreeof; sleep 1000 & echo $! > job.pid; echo $$ > command.pid\n"
      "key enter\nwait 0.5\n";
  const Case cases[] = {
      {"a command line's job, the line itself ended", "DOS=exec sh job.sh\n",
       "(trap '' HUP; exec sleep 1000) &\necho $! > job.pid\n", "", 0, true},
      {"a command that runs on with the script used up", "DOS=exec sh job.sh\n", JobCommand(""), "",
       0, true},
      {"a prompt that ignores hang-up and end of input, with a job", "", "", prompt_job, 0, true},
      {"SIGTERM while a command runs", "DOS=exec sh job.sh\n", JobCommand("TERM"), "", 143, false},
      {"SIGINT while a command runs", "DOS=exec sh job.sh\n", JobCommand("INT"), "", 130, false},
      {"SIGHUP while a command runs", "DOS=exec sh job.sh\n", JobCommand("HUP"), "", 129, false},
      {"SIGTERM while a prompt with a job waits for keys", "", "",
       prompt_job + "type kill $PPID\n"
                    "key enter\nwait 5\n",
       143, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario desk(c.settings);
    desk.RecordCommands();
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

}  // namespace
}  // namespace bevel
