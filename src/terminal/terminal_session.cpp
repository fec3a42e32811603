#include "terminal/terminal_session.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

namespace bevel::terminal {

namespace {

using Clock = std::chrono::steady_clock;

// Rounds of SIGKILL for processes that a dying job forks at the last moment.
constexpr int kKillRounds = 20;
constexpr auto kKillRoundPause = std::chrono::milliseconds(1);
// While a hung-up session ends, it is looked at again after these pauses, growing to the last.
constexpr auto kFirstLook = std::chrono::milliseconds(1);
constexpr auto kLongestLook = std::chrono::milliseconds(16);

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

struct ProcessStatus {
  char state = '?';
  pid_t session = -1;
  long threads = 1;
};

enum class Lookup { Found, Gone, Unknown };

// From /proc/PID/stat: "pid (comm) state ppid pgrp session tty tpgid flags minflt cminflt majflt
// cmajflt utime stime cutime cstime priority nice threads ...". The name may hold blanks and
// parentheses, so the fields are counted from the last ')'. Unknown: the file could not be opened
// for want of a descriptor, so the process may well be there.
Lookup ReadStatus(pid_t pid, ProcessStatus& status) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return errno == EMFILE || errno == ENFILE ? Lookup::Unknown : Lookup::Gone;
  char buffer[512];
  const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
  if (got <= 0) return Lookup::Gone;
  const std::string_view text(buffer, static_cast<std::size_t>(got));
  const std::size_t close = text.rfind(')');
  if (close == std::string_view::npos) return Lookup::Gone;
  std::string_view rest = text.substr(close + 1);
  constexpr std::size_t kState = 0, kSession = 3, kThreads = 17;
  std::string_view fields[kThreads + 1];
  for (std::string_view& field : fields) {
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) return Lookup::Gone;
    rest.remove_prefix(start);
    const std::size_t end = std::min(rest.find(' '), rest.size());
    field = rest.substr(0, end);
    rest.remove_prefix(end);
  }
  const auto number = [](std::string_view field, auto& into) {
    return std::from_chars(field.data(), field.data() + field.size(), into).ec == std::errc();
  };
  status.state = fields[kState].empty() ? '?' : fields[kState].front();
  if (!number(fields[kSession], status.session) || !number(fields[kThreads], status.threads))
    return Lookup::Gone;
  return Lookup::Found;
}

// A zombie whose main thread ended while others run is a process still running.
bool Alive(const ProcessStatus& status) {
  if (status.state == 'X') return false;
  return status.state != 'Z' || status.threads > 1;
}

// The live members of the session, or nullopt when /proc cannot be listed (no descriptor left).
std::optional<std::vector<pid_t>> ListMembers(pid_t session) {
  const std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
  if (!proc) return std::nullopt;
  std::vector<pid_t> found;
  while (const dirent* entry = ::readdir(proc.get())) {
    const std::string_view name(entry->d_name);
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size() || pid <= 0) continue;
    // The session id alone, through a call that needs no descriptor and formats nothing, rules
    // out the processes of other sessions; only members have their state read.
    const pid_t sid = ::getsid(pid);
    if (sid >= 0 && sid != session) continue;
    if (sid < 0 && errno == ESRCH) continue;
    ProcessStatus status;
    switch (ReadStatus(pid, status)) {
      case Lookup::Found:
        if (status.session == session && Alive(status)) found.push_back(pid);
        break;
      case Lookup::Unknown:
        return std::nullopt;  // a member might be among those that cannot be read
      case Lookup::Gone:
        break;
    }
  }
  return found;
}

// Through syscall: this C library's header declares them without C linkage.
int OpenProcessHandle(pid_t pid) {
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

int SignalThroughHandle(int handle, int sig) {
  return static_cast<int>(::syscall(SYS_pidfd_send_signal, handle, sig, nullptr, 0));
}

// One member, looked at again through a handle on it, since its number may have passed to another
// process since the listing; the handle keeps the process it names however its number is used
// later. Without a handle to spare the number is used, as kill(1) would.
void SignalMember(pid_t pid, pid_t session, int sig) {
  const UniqueFd handle(OpenProcessHandle(pid));
  ProcessStatus status;
  const Lookup lookup = ReadStatus(pid, status);
  if (lookup == Lookup::Gone) return;
  if (lookup == Lookup::Found && (status.session != session || !Alive(status))) return;
  if (handle.get() >= 0 && SignalThroughHandle(handle.get(), sig) == 0) return;
  ::kill(pid, sig);
}

// Every member gets `sig`. Where the session cannot be listed, the leader's process group does
// (the leader is unreaped, so that group is still ours); false when the session has no member.
bool SignalSession(pid_t session, int sig) {
  const auto members = ListMembers(session);
  if (!members) {
    ::kill(-session, sig);
    return true;
  }
  for (const pid_t pid : *members) SignalMember(pid, session, sig);
  return !members->empty();
}

// Until no member is left alive, or `until`.
void WaitForEnd(pid_t session, Clock::time_point until) {
  auto pause = std::chrono::duration_cast<Clock::duration>(kFirstLook);
  for (;;) {
    const auto members = ListMembers(session);
    if (members && members->empty()) return;
    const auto now = Clock::now();
    if (now >= until) return;
    std::this_thread::sleep_for(std::min(pause, until - now));
    pause = std::min(pause * 2, std::chrono::duration_cast<Clock::duration>(kLongestLook));
  }
}

}  // namespace

std::vector<pid_t> SessionProcesses(pid_t session) {
  return ListMembers(session).value_or(std::vector<pid_t>());
}

void EndSession(pid_t session, std::chrono::milliseconds grace) {
  if (session <= 1) return;
  if (!SignalSession(session, SIGHUP)) return;
  SignalSession(session, SIGCONT);
  WaitForEnd(session, Clock::now() + grace);
  // Whatever ignored the hang-up ends now, with anything it started meanwhile.
  for (int round = 0; round < kKillRounds; ++round) {
    if (!SignalSession(session, SIGKILL)) return;
    std::this_thread::sleep_for(kKillRoundPause);
  }
}

}  // namespace bevel::terminal
