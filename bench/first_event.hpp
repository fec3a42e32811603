// The moment something first happens to a file or in a folder, seen through inotify: how the
// benchmarks tell when a program was executed (its binary opened) without starting anything of
// their own in its way.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>

namespace bevel::bench {

class FirstEvent {
 public:
  FirstEvent(const std::filesystem::path& watched, std::uint32_t mask)
      : fd_(::inotify_init1(IN_CLOEXEC)) {
    ::inotify_add_watch(fd_, watched.c_str(), mask);
    waiter_ = std::thread([this] {
      alignas(inotify_event) char buffer[4096];
      ready_ = true;
      if (::read(fd_, buffer, sizeof buffer) > 0) at_ = std::chrono::steady_clock::now();
      seen_ = true;
    });
    while (!ready_) std::this_thread::yield();  // the reader runs before the clock starts
  }
  ~FirstEvent() {
    if (!seen_) ::close(::dup(fd_));  // nothing came: the close below wakes the reader
    ::close(fd_);
    waiter_.join();
  }
  FirstEvent(const FirstEvent&) = delete;
  FirstEvent& operator=(const FirstEvent&) = delete;

  // Seconds from `start`, once the event has come (waiting a little for the reader to wake).
  double SecondsAfter(std::chrono::steady_clock::time_point start) {
    for (int i = 0; i < 1000 && !seen_; ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    return std::chrono::duration<double>(at_ - start).count();
  }

 private:
  int fd_;
  std::atomic<bool> ready_{false};
  std::atomic<bool> seen_{false};
  std::chrono::steady_clock::time_point at_{};
  std::thread waiter_;
};

}  // namespace bevel::bench
