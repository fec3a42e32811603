// How the emulated PC meets the world: the frontend (a window, or headless with a script) is
// the machine's host. The machine asks it for the time and hands it the moments when the shell
// waits; the host pushes input into the machine through Machine's input entry points.
#pragma once

#include <cstdint>

namespace bevel::machine {

class Machine;

// What the shell was polling when it found nothing new.
enum class WaitReason {
  Input,    // the mouse or the keyboard
  Time,     // the time of day, until it moves on
  Retrace,  // the display's vertical retrace
};

// Thrown through the shell when the machine is switched off (the window closed, the script
// used up). Only main catches it.
struct PowerOff {
  int status = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // The machine's own steady time in microseconds, starting near 0.
  virtual std::uint64_t NowMicros() = 0;

  // The shell found nothing new. Block until input may have arrived, or until `deadline_us`
  // (machine time). May throw PowerOff.
  virtual void Wait(Machine& machine, WaitReason reason, std::uint64_t deadline_us) = 0;

  // A command runs on the pseudo-terminal `terminal_fd`. Block until it may have output, input
  // has arrived for it, or `deadline_us`. May throw PowerOff (the command is hung up first).
  virtual void WaitForCommand(Machine& machine, int terminal_fd, std::uint64_t deadline_us) = 0;

  // True when a person sits at the keyboard, so the failure report may wait for a key.
  virtual bool InteractiveKeyboard() const = 0;
};

}  // namespace bevel::machine
