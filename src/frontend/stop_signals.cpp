#include "frontend/stop_signals.hpp"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

namespace bevel::frontend {

namespace {

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, sig);
  return set;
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
  signalfd_siginfo info{};
  ssize_t got = 0;
  do {
    got = ::read(fd_, &info, sizeof info);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof info)) arrived_ = static_cast<int>(info.ssi_signo);
  return arrived_;
}

}  // namespace bevel::frontend
