// Wakes the window's event wait when a stop signal arrives. SDL cannot wait on a descriptor, so
// a small thread waits on the signal descriptor and pushes an event into SDL's queue; the signal
// itself is read on the main thread.
#pragma once

#include <cstdint>
#include <thread>

namespace bevel::frontend {

class SdlSignalWake {
 public:
  // `signal_fd` stays owned by the caller; -1 gives no thread. Needs SDL initialised.
  explicit SdlSignalWake(int signal_fd);
  ~SdlSignalWake();  // stops the thread and joins it
  SdlSignalWake(const SdlSignalWake&) = delete;
  SdlSignalWake& operator=(const SdlSignalWake&) = delete;

  // The type of the event the thread pushes.
  std::uint32_t event_type() const { return event_type_; }

 private:
  void Watch(int signal_fd);

  std::uint32_t event_type_ = 0;
  int stop_fd_ = -1;
  std::thread thread_;
};

}  // namespace bevel::frontend
