// Waiting for the window's events at the cost of the events alone. Each look SDL takes at the X
// connection reads the socket several times over, and a wait of SDL's own has it send itself a
// wake-up message for every event it queues meanwhile; a pointer that moves 250 times a second
// pays for all of that on every move. Here the X connection's descriptor is waited on directly,
// and SDL is asked to look only once there is something for it to find. Off X11, SDL waits.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace bevel::frontend {

class SdlEventWait {
 public:
  explicit SdlEventWait(SDL_Window* window);

  // True when SDL certainly has nothing new: its queue is empty and nothing has come from the
  // X server since SDL last looked. (SDL is still let look once a second, for what it does
  // then, such as keeping the screen saver off.) False whenever that cannot be told.
  bool NothingNew();
  // SDL is about to look: what it finds counts from now.
  void Looked();
  // Until an event may have come, `wake_fd` is readable (-1: none), or `timeout_ms` passes.
  // Returns true when woken before the timeout.
  bool Wait(int timeout_ms, int wake_fd);

 private:
  void* display_ = nullptr;  // the X display SDL uses, when it uses one
  int connection_fd_ = -1;
  std::uint64_t looked_at_ms_ = 0;
};

}  // namespace bevel::frontend
