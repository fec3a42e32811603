// Whose window is DOSBox's. Any X client may name a window as it likes, so a window is taken into
// Bevel's only when its class carries this run's token (which only the user's own processes can
// read, from the command's environment) and the X server's own record of the client that made
// it names a DOSBox of the running command: a process in the command's terminal session whose
// program is DOSBox, and which the window itself names (_NET_WM_PID).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace bevel::frontend {

// A window class no other client can guess: "bevel-dos-" and 128 bits from the system's random
// source in hex. Nullopt when the system gives none.
std::optional<std::string> NewDosWindowClass();

// The DOS program's name when `name` (a window's class name) is `wanted`, a blank and a name;
// nullopt otherwise, and always for an empty `wanted`.
std::optional<std::string> ProgramInClass(std::string_view name, std::string_view wanted);

// Whether `program` (where a process's /proc/PID/exe leads) is DOSBox: its file's name starts
// with "dosbox" (dosbox, dosbox-x, and "dosbox (deleted)" after an upgrade replaced it).
bool IsDosBoxProgram(std::string_view program);

// What is known of who made a window.
struct WindowOwnerFacts {
  std::optional<pid_t> server_pid;  // the X server's record of the client (XRes); none: not told
  std::optional<pid_t> window_pid;  // the window's own _NET_WM_PID; none: not set (yet)
  std::optional<pid_t> session;     // server_pid's session; none: no such process
  std::string program;              // where server_pid's /proc/PID/exe leads; empty: unknown
};

enum class WindowOwner {
  DosBox,  // the running command's DOSBox: the window may be taken in
  NotYet,  // may be, once the window names its process: look again
  Other,   // anyone else: never taken in
};

// Whether the window is the DOSBox's of the command whose terminal session is `command_session`.
WindowOwner JudgeWindowOwner(const WindowOwnerFacts& facts, pid_t command_session);

// server_pid's session and program, from the system.
void LookAtProcess(WindowOwnerFacts& facts);

}  // namespace bevel::frontend
