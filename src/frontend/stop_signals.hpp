// The signals that end a program (TERM, INT, HUP, QUIT, USR1, USR2, ALRM and a PIPE sent by
// another process) end Bevel as closing the window does: the running command is hung up first.
// They are blocked and read from a signalfd instead of being handled, so nothing runs in a signal
// handler and a wait can include the descriptor and wake as soon as one arrives. A signal that
// Bevel was started with ignored (nohup, a background job's INT) stays ignored, as a shell keeps
// it, and a PIPE that only says a write of Bevel's own found no reader is no reason to stop.
#pragma once

#include <signal.h>

#include <optional>

namespace bevel::frontend {

class StopSignals {
 public:
  // Blocks the signals in the calling thread (threads started later inherit it), before
  // anything else starts. Commands get them back unblocked when they start.
  StopSignals();
  // Takes what is still waiting and puts the old signal mask back.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Readable once a stop signal is waiting; -1 when none could be opened.
  int fd() const { return fd_; }
  // The first stop signal that arrived, if any, without waiting. Later calls keep reporting it.
  std::optional<int> Arrived();

  // What Bevel exits with when a signal ended it.
  static int ExitStatus(int signal) { return 128 + signal; }

 private:
  int fd_ = -1;
  sigset_t old_mask_{};
  std::optional<int> arrived_;
};

}  // namespace bevel::frontend
