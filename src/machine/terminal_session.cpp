#include "machine/terminal_session.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace bevel::machine {

namespace {

using Clock = std::chrono::steady_clock;

// Rounds of SIGKILL for processes that a dying job forks at the last moment.
constexpr int kKillRounds = 20;
constexpr auto kKillRoundPause = std::chrono::milliseconds(1);

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

struct ProcessStatus {
  char state = '?';
  pid_t session = -1;
};

// From /proc/PID/stat: "pid (comm) state ppid pgrp session ...". The name may hold blanks and
// parentheses, so the fields are counted from the last ')'.
std::optional<ProcessStatus> ReadStatus(pid_t pid) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  char buffer[512];
  const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
  if (got <= 0) return std::nullopt;
  const std::string_view text(buffer, static_cast<std::size_t>(got));
  const std::size_t close = text.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(close + 1);
  std::string_view fields[4];
  for (std::string_view& field : fields) {
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(start);
    const std::size_t end = std::min(rest.find(' '), rest.size());
    field = rest.substr(0, end);
    rest.remove_prefix(end);
  }
  ProcessStatus status;
  status.state = fields[0].empty() ? '?' : fields[0].front();
  const std::string_view session = fields[3];
  if (std::from_chars(session.data(), session.data() + session.size(), status.session).ec !=
      std::errc())
    return std::nullopt;
  return status;
}

bool Alive(const ProcessStatus& status) {
  return status.state != 'Z' && status.state != 'X';
}

// Through syscall: this C library's header declares them without C linkage.
int OpenProcessHandle(pid_t pid) {
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

int SignalThroughHandle(int handle, int sig) {
  return static_cast<int>(::syscall(SYS_pidfd_send_signal, handle, sig, nullptr, 0));
}

// A handle on a member of the session that stays with that process even if its number is taken
// by another later; -1 where the system has no process handles (then the number is used).
struct Member {
  pid_t pid;
  UniqueFd handle;
};

std::vector<Member> OpenMembers(pid_t session) {
  std::vector<Member> members;
  for (const pid_t pid : SessionProcesses(session)) {
    UniqueFd handle(OpenProcessHandle(pid));
    // Looked at again through the handle's process: the number may have changed hands between.
    const auto status = ReadStatus(pid);
    if (!status || status->session != session || !Alive(*status)) continue;
    members.push_back({pid, std::move(handle)});
  }
  return members;
}

void Signal(const Member& member, int sig) {
  if (member.handle.get() >= 0)
    SignalThroughHandle(member.handle.get(), sig);
  else
    ::kill(member.pid, sig);
}

// Waits until every member has ended or `until`. Members without a handle are checked by number.
void WaitForEnd(std::vector<Member>& members, Clock::time_point until) {
  for (;;) {
    std::vector<pollfd> handles;
    std::erase_if(members, [](const Member& m) {
      if (m.handle.get() >= 0) return false;
      const auto status = ReadStatus(m.pid);
      return !status || !Alive(*status);
    });
    for (const Member& m : members)
      if (m.handle.get() >= 0) handles.push_back({m.handle.get(), POLLIN, 0});
    if (members.empty()) return;
    const auto now = Clock::now();
    if (now >= until) return;
    const bool unhandled = handles.size() < members.size();
    auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
    if (unhandled) left = std::min(left, std::chrono::milliseconds(5));
    const int ready = ::poll(handles.data(), handles.size(), static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return;
    // A handle becomes readable when its process has ended.
    for (const pollfd& p : handles) {
      if ((p.revents & POLLIN) == 0) continue;
      std::erase_if(members, [&p](const Member& m) { return m.handle.get() == p.fd; });
    }
  }
}

}  // namespace

std::vector<pid_t> SessionProcesses(pid_t session) {
  std::vector<pid_t> found;
  const std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
  if (!proc) return found;
  while (const dirent* entry = ::readdir(proc.get())) {
    const std::string_view name(entry->d_name);
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size() || pid <= 0) continue;
    const auto status = ReadStatus(pid);
    if (status && status->session == session && Alive(*status)) found.push_back(pid);
  }
  return found;
}

void EndSession(pid_t session, std::chrono::milliseconds grace) {
  if (session <= 1) return;
  std::vector<Member> members = OpenMembers(session);
  if (members.empty()) return;
  for (const Member& m : members) Signal(m, SIGHUP);
  for (const Member& m : members) Signal(m, SIGCONT);
  WaitForEnd(members, Clock::now() + grace);
  // Whatever ignored the hang-up ends now, with anything it started meanwhile.
  for (int round = 0; round < kKillRounds; ++round) {
    members = OpenMembers(session);
    if (members.empty()) return;
    for (const Member& m : members) Signal(m, SIGKILL);
    std::this_thread::sleep_for(kKillRoundPause);
  }
}

}  // namespace bevel::machine
