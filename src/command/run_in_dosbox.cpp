/*
 * Turns a program's path into a place on drive C:, starts DOSBox on it as a child process and
 * waits for it to end. The child writes both output streams into one pipe, and a loop here drains
 * that pipe while checking whether the child has ended. Two guard objects change this process's
 * signals and terminal for that time and put them back on every return after they are made. Only
 * the tail of the output is kept, and it is printed when the run did not end with status 0.
 */
#include "run_in_dosbox.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

#include "dos/program_lookup.hpp"
#include "dos/program_start.hpp"

namespace bevel::command {

namespace {

// What is kept of DOSBox's output, to show its last lines when it fails.
constexpr std::size_t kKeptOutput = 8 * 1024;
constexpr int kShownLines = 3;
// Longest wait for output before the child is checked again, so a silent DOSBox that ends is
// noticed within about a tenth of a second.
constexpr int kPollMs = 100;
// Caps one pass at 64 reads of 4096 bytes, 256 KiB, so that a steady flood of output cannot put
// off the check for the child's end.
constexpr int kReadsPerPass = 64;

// The last few lines of what DOSBox printed, without terminal control sequences.
std::vector<std::string> LastLines(const std::string& output) {
  std::vector<std::string> lines;
  std::string line;
  // Runs one step past the end, where a made-up newline flushes a last line that had no line end.
  for (std::size_t i = 0; i <= output.size(); ++i) {
    const char c = i < output.size() ? output[i] : '\n';
    if (c == '\x1b') {  // ESC [ ... letter, or ESC and one more
      ++i;
      if (i < output.size() && (output[i] == '[' || output[i] == ']')) {
        const char kind = output[i];
        // Stops on the sequence's last character, which the for loop then steps over: ESC
        // [31mError leaves "Error". After ESC ] the end is a BEL instead of a letter.
        while (++i < output.size() &&
               !(kind == '[' ? std::isalpha(static_cast<unsigned char>(output[i]))
                             : output[i] == '\a')) {
        }
      }
      continue;
    }
    // A carriage return ends a line too; the empty line this makes of CR LF is dropped below.
    if (c == '\n' || c == '\r') {
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else if (static_cast<unsigned char>(c) >= ' ') {
      // The unsigned comparison keeps bytes from 0x80 up, which a signed char would make negative
      // and lose. Tabs and other control characters are dropped.
      line += c;
    }
  }
  if (lines.size() > kShownLines) lines.erase(lines.begin(), lines.end() - kShownLines);
  return lines;
}

class IgnoreInterrupts {
 public:
  IgnoreInterrupts() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGINT, &ignore, &old_int_);
    ::sigaction(SIGQUIT, &ignore, &old_quit_);
  }
  ~IgnoreInterrupts() {
    ::sigaction(SIGINT, &old_int_, nullptr);
    ::sigaction(SIGQUIT, &old_quit_, nullptr);
  }
  // A copy would restore the old handlers a second time, possibly while they should still be
  // ignored.
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_quit_ {};
};

// Keys typed into Bevel's window while DOSBox has its own are not the program's: the terminal
// neither echoes them onto the screen nor keeps them for what runs next.
class QuietTerminal {
 public:
  // Fails when standard input is no terminal; then neither the constructor nor the destructor
  // changes anything.
  QuietTerminal() : saved_(::tcgetattr(STDIN_FILENO, &settings_) == 0) {
    if (!saved_) return;
    termios quiet = settings_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  ~QuietTerminal() {
    // Pending input is thrown away before the old settings return, so keys typed meanwhile do not
    // reach the next reader.
    if (!saved_) return;
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &settings_);
  }
  QuietTerminal(const QuietTerminal&) = delete;
  QuietTerminal& operator=(const QuietTerminal&) = delete;

 private:
  // Must stay declared ahead of saved_: members are initialised in this order, and saved_'s
  // initialiser fills settings_, which its own {} would otherwise wipe afterwards.
  termios settings_{};
  bool saved_;
};

}  // namespace

// Returns 1 when the program cannot be reached or the pipe fails, 127 when DOSBox is not found or
// does not start, 128 plus the signal number when it is killed, and otherwise DOSBox's own status.
int RunInDosBox(const DosBoxSetup& setup, const std::filesystem::path& program, dos::DosRun run,
                std::string_view arguments) {
  const dos::DosLocation where = dos::LocateOnDriveC(setup.drive_c, program);
  switch (where.place) {
    case dos::DosPlace::OnDriveC:
      break;
    case dos::DosPlace::NotOnDriveC:
      std::cerr << "Path not found: " << program.string()
                << " is not on drive C:, where DOSBox runs programs\n";
      return 1;
    case dos::DosPlace::LongName:
      std::cerr << "DOSBox cannot reach \"" << where.problem
                << "\": a DOS name has at most 8 characters, a dot and 3 more\n";
      return 1;
    case dos::DosPlace::BadDriveC:
      std::cerr << "DOSBox cannot mount drive C: at " << setup.drive_c.string()
                << ": the folder's name holds a double quote\n";
      return 1;
  }
  const auto dosbox = dos::FindOnPath("dosbox", setup.path_variable);
  if (!dosbox) {
    std::cerr << dos::kNoDosBox << "\n";
    return 127;
  }

  // Both lists are named objects because the pointers handed to posix_spawn must stay valid
  // through that call.
  const dos::ExecList args("dosbox", dos::DosBoxArguments(setup.drive_c, where, run, arguments));
  // Headless, DOSBox gets SDL's dummy drivers: no window, no sound.
  const dos::ExecList env(
      setup.headless ? dos::EnvironmentWith({"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"})
                     : dos::EnvironmentWith({}));

  // Close-on-exec keeps the pipe's own descriptors out of DOSBox; the copies made by dup2 below
  // lack the flag and survive as its output and error streams.
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    std::cerr << "Cannot start DOSBox: " << std::strerror(errno) << "\n";
    return 1;
  }
  // While DOSBox runs, Ctrl-C is DOSBox's to act on: this process stays to tell how it ended.
  IgnoreInterrupts ignore_interrupts;
  QuietTerminal quiet_terminal;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With /dev/null as its input, DOSBox cannot take keys from the terminal the prompt reads.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Undoes, for the child only, the ignoring set up by IgnoreInterrupts, so that Ctrl-C still
  // reaches DOSBox.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int spawned =
      ::posix_spawn(&pid, dosbox->c_str(), &actions, &attributes, args.get(), env.get());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(out[1]);
  // posix_spawn returns its error number rather than setting errno, hence strerror(spawned).
  if (spawned != 0) {
    ::close(out[0]);
    std::cerr << "Cannot start DOSBox (" << dosbox->string() << "): " << std::strerror(spawned)
              << "\n";
    return 127;
  }

  // Read what it prints until it has ended (a child of DOSBox that keeps the pipe open does not
  // keep us waiting), keeping only the end.
  ::fcntl(out[0], F_SETFL, ::fcntl(out[0], F_GETFL) | O_NONBLOCK);
  std::string output;
  int status = 0;
  char buffer[4096];
  for (bool open = true;;) {
    if (open) {
      pollfd p{out[0], POLLIN, 0};
      ::poll(&p, 1, kPollMs);
    }
    // Once the pipe has closed, open stays false and both polling and reading are skipped.
    for (int reads = 0; open && reads < kReadsPerPass; ++reads) {
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n > 0) {
        output.append(buffer, static_cast<std::size_t>(n));
        if (output.size() > kKeptOutput) output.erase(0, output.size() - kKeptOutput);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN) {
        // The pipe is empty for now, but some process still holds its write end.
        break;
      } else {
        open = false;
      }
    }
    // While the pipe is open this only looks, so reading goes on; once it is closed nothing is
    // left to read and the wait can block.
    const pid_t r = ::waitpid(pid, &status, open ? WNOHANG : 0);
    if (r == pid || (r < 0 && errno != EINTR)) break;
  }
  ::close(out[0]);

  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
  for (const std::string& line : LastLines(output)) std::cerr << line << "\n";
  // A child killed by signal 9, for example, gives 137, as shells report it.
  if (WIFSIGNALED(status)) {
    std::cerr << "DOSBox was ended by signal " << WTERMSIG(status) << " ("
              << ::strsignal(WTERMSIG(status)) << ")\n";
    return 128 + WTERMSIG(status);
  }
  std::cerr << "DOSBox ended with status " << WEXITSTATUS(status) << "\n";
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace bevel::command
