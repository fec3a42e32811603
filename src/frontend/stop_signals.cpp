#include "frontend/stop_signals.hpp"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

namespace bevel::frontend {

namespace {

bool InheritedIgnored(int sig) {
  struct sigaction current {};
  return ::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE})
    if (!InheritedIgnored(sig)) sigaddset(&set, sig);
  return set;
}

// The kernel sends SIGPIPE for a write of ours to a pipe nobody reads, naming us as the sender;
// that write has already failed with EPIPE and is handled where it was made.
bool OwnBrokenWrite(const signalfd_siginfo& info) {
  return info.ssi_signo == SIGPIPE && static_cast<pid_t>(info.ssi_pid) == ::getpid();
}

}  // namespace

StopSignals::StopSignals() {
  const sigset_t set = StopSet();
  // Without a descriptor the signals keep their default action: Bevel still ends on them.
  fd_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ >= 0) ::pthread_sigmask(SIG_BLOCK, &set, &old_mask_);
}

StopSignals::~StopSignals() {
  if (fd_ < 0) return;
  // A second signal, unread, would otherwise take its default action once unblocked.
  signalfd_siginfo info{};
  while (::read(fd_, &info, sizeof info) > 0 || errno == EINTR) {
  }
  ::pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
  ::close(fd_);
}

std::optional<int> StopSignals::Arrived() {
  if (arrived_ || fd_ < 0) return arrived_;
  for (;;) {
    signalfd_siginfo info{};
    const ssize_t got = ::read(fd_, &info, sizeof info);
    if (got < 0 && errno == EINTR) continue;
    if (got != static_cast<ssize_t>(sizeof info)) return arrived_;
    if (OwnBrokenWrite(info)) continue;
    arrived_ = static_cast<int>(info.ssi_signo);
    return arrived_;
  }
}

}  // namespace bevel::frontend
