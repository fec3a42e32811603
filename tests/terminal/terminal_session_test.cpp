// Hanging up a command ends everything in its terminal session, however large the session and
// however few descriptors Bevel has left, and whatever state its processes are in.
#include "terminal/terminal_session.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.hpp"
#include "terminal/terminal_process.hpp"

namespace bevel::terminal {
namespace {

using namespace std::chrono_literals;

// The state letter and thread count of /proc/PID/stat; nullopt once the process is reaped.
struct Seen {
  char state;
  long threads;
};
std::optional<Seen> Look(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return std::nullopt;
  std::string_view rest(text);
  rest.remove_prefix(rest.rfind(')') + 2);
  Seen seen{rest.front(), 0};
  for (int field = 0; field < 17; ++field) rest.remove_prefix(rest.find(' ') + 1);
  seen.threads = std::stol(std::string(rest.substr(0, rest.find(' '))));
  return seen;
}

// Gone, or a zombie with nothing left running, waiting for a parent to reap it.
bool Ended(pid_t pid) {
  const auto seen = Look(pid);
  return !seen || (seen->state == 'Z' && seen->threads <= 1);
}

// How many of `pids` have not ended within a few seconds.
int Left(const std::vector<pid_t>& pids) {
  int left = 0;
  const auto until = std::chrono::steady_clock::now() + 3s;
  do {
    left = 0;
    for (const pid_t pid : pids) left += Ended(pid) ? 0 : 1;
    if (left > 0) std::this_thread::sleep_for(10ms);
  } while (left > 0 && std::chrono::steady_clock::now() < until);
  return left;
}

// Reads the command's terminal until it has printed `word`.
bool WaitForOutput(TerminalProcess& process, const std::string& word) {
  std::string seen;
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{process.fd(), POLLIN, 0};
    ::poll(&p, 1, 100);
    char buffer[4096];
    std::size_t got = 0;
    if (process.Read(buffer, got) == ReadStatus::Data) seen.append(buffer, got);
    if (seen.find(word) != std::string::npos) return true;
  }
  return false;
}

// HangUp must come back; a hang would otherwise only end at the suite's time limit.
void HangUpInTime(TerminalProcess& process) {
  auto done = std::async(std::launch::async, [&process] { process.HangUp(); });
  if (done.wait_for(60s) != std::future_status::ready) {
    std::fprintf(stderr, "HangUp did not return\n");
    std::_Exit(1);
  }
}

// Descriptors stay scarce in this scope: only `spare` more can be opened.
class ScarceDescriptors {
 public:
  explicit ScarceDescriptors(int spare) {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    const int lowest_free = ::dup(0);  // new descriptors take the lowest free number
    ::close(lowest_free);
    rlimit tight = saved_;
    tight.rlim_cur = static_cast<rlim_t>(lowest_free + spare);
    ::setrlimit(RLIMIT_NOFILE, &tight);
  }
  ~ScarceDescriptors() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
  ScarceDescriptors(const ScarceDescriptors&) = delete;
  ScarceDescriptors& operator=(const ScarceDescriptors&) = delete;

 private:
  rlimit saved_{};
};

TEST(TerminalSession, ASessionWithMoreMembersThanFreeDescriptorsEndsWhole) {
  constexpr int kMembers = 200;
  // Three to spare is what one member at a time takes; with none, the session's own process
  // group is all that can be reached, and there the members are.
  for (const int spare : {3, 0}) {
    SCOPED_TRACE(std::to_string(spare) + " descriptors to spare");
    testing::TempFolder folder;
    const std::string pids = (folder.path() / "pids").string();
    const std::string script = "for i in $(seq " + std::to_string(kMembers) +
                               "); do (trap '' HUP; exec sleep 1000) & echo $! >> '" + pids +
                               "'; done; echo ready; exec sleep 1000";
    TerminalProcess process;
    ASSERT_EQ(process.Start({"/bin/sh", "-c", script}, 25, 80), StartResult::Started);
    ASSERT_TRUE(WaitForOutput(process, "ready"));
    std::vector<pid_t> members;
    std::ifstream in(pids);
    for (pid_t pid = 0; in >> pid;) members.push_back(pid);
    ASSERT_EQ(members.size(), static_cast<std::size_t>(kMembers));
    {
      ScarceDescriptors scarce(spare);
      HangUpInTime(process);
    }
    EXPECT_EQ(Left(members), 0) << "members outlived the hang-up";
    for (const pid_t pid : members) ::kill(pid, SIGKILL);  // whatever a failure left behind
  }
}

TEST(TerminalSession, ALeaderWhoseMainThreadEndedIsStillHungUp) {
  TerminalProcess process;
  ASSERT_EQ(process.Start({BEVEL_LONELY_LEADER}, 25, 80), StartResult::Started);
  ASSERT_TRUE(WaitForOutput(process, "ready"));
  const pid_t leader = process.pid();
  // Shown as a zombie, with the second thread still running.
  std::optional<Seen> seen;
  for (int tries = 0; tries < 500; ++tries) {
    seen = Look(leader);
    if (seen && seen->state == 'Z') break;
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(seen && seen->state == 'Z' && seen->threads == 2);
  EXPECT_FALSE(process.Exited());
  EXPECT_EQ(SessionProcesses(leader), std::vector<pid_t>{leader});
  HangUpInTime(process);
  EXPECT_FALSE(Look(leader)) << "the leader was not reaped";
}

}  // namespace
}  // namespace bevel::terminal
