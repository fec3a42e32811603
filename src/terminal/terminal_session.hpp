// The processes of one terminal session, found through /proc by their session id. A hang-up must
// reach every job a command's shell started, and an interactive shell puts each job in a process
// group of its own. A process that left the session (setsid) is out of reach, as it is for a real
// terminal that closes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <vector>

namespace bevel::terminal {

// The live processes whose session id is `session`. A zombie counts as live while other threads
// of it still run (its main thread ended first).
std::vector<pid_t> SessionProcesses(pid_t session);

// SIGHUP, and SIGCONT so that a stopped job sees it, to every process of the session; SIGKILL to
// whatever is still there after `grace` (the wait ends early when all have gone). Returns when
// none is left alive, or after a few rounds of SIGKILL that found some still dying. Nothing is
// reaped: zombies wait for their parents. `session` must be an unreaped child of ours that leads
// the session, so that its number, and its process group's, cannot pass to another meanwhile.
// Members are signalled one at a time, each through a process handle held only for that signal,
// so a session of any size ends with a few descriptors to spare, or by number with none.
void EndSession(pid_t session, std::chrono::milliseconds grace);

}  // namespace bevel::terminal
