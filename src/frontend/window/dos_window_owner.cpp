/*
 * Makes a random window class for a command, reads the program's name back out of a class, and
 * decides from process facts whether a window belongs to the command's DOSBox. LookAtProcess turns
 * server_pid into the session and program that JudgeWindowOwner compares, so the facts need
 * server_pid first, then the look, then the judgement. Nothing is kept between calls.
 */
#include "frontend/window/dos_window_owner.hpp"

#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace bevel::frontend {

namespace {

constexpr std::string_view kClassStem = "bevel-dos-";
constexpr std::size_t kTokenBytes = 16;

}  // namespace

std::optional<std::string> NewDosWindowClass() {
  std::array<std::uint8_t, kTokenBytes> bytes{};
  std::size_t got = 0;
  // getrandom may give fewer bytes than asked, so each pass carries on at `got`. An interrupted
  // call is repeated; another failure gives nullopt rather than a class with fewer random bytes.
  while (got < bytes.size()) {
    const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    got += static_cast<std::size_t>(n);
  }
  std::string name(kClassStem);
  constexpr char kDigits[] = "0123456789abcdef";
  for (const std::uint8_t byte : bytes) {
    // High half first: 0x3A becomes "3a", so 16 bytes add 32 digits.
    name += kDigits[byte >> 4];
    name += kDigits[byte & 0x0F];
  }
  return name;
}

std::optional<std::string> ProgramInClass(std::string_view name, std::string_view wanted) {
  // The blank and at least one character must follow: with a `wanted` of 42 characters, 44 is the
  // shortest name accepted.
  if (wanted.empty() || name.size() <= wanted.size() + 1) return std::nullopt;
  if (name.substr(0, wanted.size()) != wanted || name[wanted.size()] != ' ') return std::nullopt;
  return std::string(name.substr(wanted.size() + 1));
}

bool IsDosBoxProgram(std::string_view program) {
  const std::size_t slash = program.rfind('/');
  const std::string_view file =
      slash == std::string_view::npos ? program : program.substr(slash + 1);
  return file.substr(0, 6) == "dosbox";
}

WindowOwner JudgeWindowOwner(const WindowOwnerFacts& facts, pid_t command_session) {
  // The server's record first: what a window says of itself proves nothing.
  if (!facts.server_pid || *facts.server_pid <= 1) return WindowOwner::Other;
  // An empty session is unequal to any pid, so a process that could not be looked up ends here as
  // Other.
  if (command_session <= 1 || facts.session != command_session) return WindowOwner::Other;
  if (!IsDosBoxProgram(facts.program)) return WindowOwner::Other;
  // SDL names the process right after the class: a window may be looked at in between.
  if (!facts.window_pid) return WindowOwner::NotYet;
  return *facts.window_pid == *facts.server_pid ? WindowOwner::DosBox : WindowOwner::Other;
}

void LookAtProcess(WindowOwnerFacts& facts) {
  facts.session.reset();
  facts.program.clear();
  if (!facts.server_pid || *facts.server_pid <= 0) return;
  const pid_t pid = *facts.server_pid;
  const pid_t session = ::getsid(pid);
  if (session < 0) return;
  facts.session = session;
  char link[32];
  std::snprintf(link, sizeof link, "/proc/%d/exe", static_cast<int>(pid));
  std::array<char, 4096> target{};
  const ssize_t length = ::readlink(link, target.data(), target.size());
  // readlink cuts a long path silently, so a full buffer may hold only part of one; the program
  // then stays empty and is not taken for DOSBox.
  if (length > 0 && static_cast<std::size_t>(length) < target.size())
    facts.program.assign(target.data(), static_cast<std::size_t>(length));
}

}  // namespace bevel::frontend
