/*
 * Turns a readable descriptor into one SDL event, pushed from a thread that sleeps in poll; an
 * eventfd polled beside it lets the destructor end that sleep.
 */
#include "frontend/window/sdl_signal_wake.hpp"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace bevel::frontend {

SdlSignalWake::SdlSignalWake(int signal_fd) {
  if (signal_fd < 0) return;
  event_type_ = SDL_RegisterEvents(1);
  stop_fd_ = ::eventfd(0, EFD_CLOEXEC);
  if (event_type_ == static_cast<std::uint32_t>(-1) || stop_fd_ < 0) return;
  thread_ = std::thread([this, signal_fd] { Watch(signal_fd); });
}

SdlSignalWake::~SdlSignalWake() {
  if (thread_.joinable()) {
    // An eventfd takes 8-byte writes. This one makes stop_fd_ readable, so Watch returns and the
    // join can finish; closing comes after, when the thread no longer polls it.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stop_fd_, &one, sizeof one);
    thread_.join();
  }
  if (stop_fd_ >= 0) ::close(stop_fd_);
}

void SdlSignalWake::Watch(int signal_fd) {
  // The stop descriptor comes first so that lowering the count to 1 drops only the signal
  // descriptor.
  pollfd fds[2] = {{stop_fd_, POLLIN, 0}, {signal_fd, POLLIN, 0}};
  nfds_t watched = 2;
  for (;;) {
    const int ready = ::poll(fds, watched, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (fds[0].revents & POLLIN) != 0) return;
    if (watched == 2 && (fds[1].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
      SDL_Event event{};
      event.type = event_type_;
      SDL_PushEvent(&event);
      // The descriptor stays readable until the main thread reads it: once is enough.
      watched = 1;
    }
  }
}

}  // namespace bevel::frontend
