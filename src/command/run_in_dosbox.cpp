#include "run_in_dosbox.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include "dos/dos_prompt.hpp"
#include "dos/dos_screen.hpp"
#include "dos/program_lookup.hpp"
#include "dos/program_start.hpp"
#include "output.hpp"

namespace bevel::command {

namespace {

// What is kept of DOSBox's output, to show its last lines when it fails.
constexpr std::size_t kKeptOutput = 8 * 1024;
constexpr int kShownLines = 3;
constexpr int kPollMs = 100;
constexpr int kReadsPerPass = 64;
// Inside Bevel's window the blank screen names DOSBox's own window only when Bevel has not taken
// that window in by then (it is hidden once taken in): it never appeared there.
constexpr int kOwnWindowAfterMs = 3000;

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

// What ends a command from outside: Ctrl-C and Ctrl-\ at its terminal, a hang-up, TERM.
constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};

class IgnoreInterrupts {
 public:
  IgnoreInterrupts() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
      ::sigaction(kEndingSignals[i], &ignore, &old_[i]);
  }
  ~IgnoreInterrupts() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
      ::sigaction(kEndingSignals[i], &old_[i], nullptr);
  }
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;

 private:
  struct sigaction old_[std::size(kEndingSignals)]{};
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

// Bevel's DOSBox configuration and message file for one run, in a folder of their own that goes
// with the object.
class RunFiles {
 public:
  RunFiles() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/bevel-dosbox-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
  }
  ~RunFiles() {
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;

  // The file `name` of the folder holding `text`; empty when it cannot be written.
  std::filesystem::path Write(const std::string& name, std::string_view text) {
    if (folder_.empty()) return {};
    const std::filesystem::path file = folder_ / name;
    return WriteFile(file, text) ? file : std::filesystem::path();
  }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

// While DOSBox runs, Bevel's screen is the terminal's blank alternate screen, without a cursor;
// the screen the command started on comes back after it.
class BlankScreen {
 public:
  explicit BlankScreen(bool shown) : shown_(shown) {
    if (shown_) Write("\x1b[?1049h\x1b[?25l\x1b[2J\x1b[H");
  }
  ~BlankScreen() { End(); }
  BlankScreen(const BlankScreen&) = delete;
  BlankScreen& operator=(const BlankScreen&) = delete;

  void End() {
    if (shown_) Write("\x1b[2J\x1b[?25h\x1b[?1049l");
    shown_ = false;
  }
  // `line` alone, in the middle of the screen.
  void Say(std::string_view line) {
    if (!shown_ || said_) return;
    said_ = true;
    const int column = std::max(1, 40 - static_cast<int>(line.size()) / 2 + 1);
    Write("\x1b[12;" + std::to_string(column) + "H" + std::string(line));
  }

 private:
  static void Write(const std::string& text) { Out(text); }
  bool shown_;
  bool said_ = false;
};

// The helper's file, when DOSBox has ended well: the program's errorlevel, and on a terminal
// the screen it left.
int ShowLastScreen(const std::filesystem::path& file) {
  const std::optional<dos::DosScreen> screen = dos::ReadDosScreen(ReadFile(file).value_or(""));
  if (!screen) return 0;
  winsize size{};
  if (dos::ShowsAnything(*screen) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
    const int rows = size.ws_row > 0 ? size.ws_row : 25;
    const int columns = size.ws_col > 0 ? size.ws_col : 80;
    Out(dos::TerminalText(*screen, rows, columns));
  }
  return screen->errorlevel;
}

int RunAt(const DosBoxSetup& setup, const dos::DosLocation& where, dos::DosRun run,
          std::string_view arguments);

}  // namespace

std::string OwnWindowLine(std::string_view program_name) {
  return "Running " + std::string(program_name) + " in its own window";
}

int RunInDosBox(const DosBoxSetup& setup, const std::filesystem::path& program, dos::DosRun run,
                std::string_view arguments) {
  const dos::DosLocation where = dos::LocateOnDriveC(setup.drive_c, program);
  switch (where.place) {
    case dos::DosPlace::OnDriveC:
      break;
    case dos::DosPlace::NotOnDriveC:
      Err("Path not found: " + program.string() +
          " is not on drive C:, where DOSBox runs programs\n");
      return 1;
    case dos::DosPlace::LongName:
      Err("DOSBox cannot reach \"" + where.problem +
          "\": a DOS name has at most 8 characters, a dot and 3 more\n");
      return 1;
    case dos::DosPlace::BadDriveC:
      Err("DOSBox cannot mount drive C: at " + setup.drive_c.string() +
          ": the folder's name holds a double quote\n");
      return 1;
  }
  return RunAt(setup, where, run, arguments);
}

int RunDosPrompt(const DosBoxSetup& setup, const std::filesystem::path& current_folder,
                 std::string_view arguments) {
  return RunAt(setup, dos::PromptLocation(setup.drive_c, current_folder), dos::DosRun::Prompt,
               arguments);
}

namespace {

int RunAt(const DosBoxSetup& setup, const dos::DosLocation& where, dos::DosRun run,
          std::string_view arguments) {
  const auto dosbox = dos::FindOnPath("dosbox", setup.path_variable);
  if (!dosbox) {
    Err(std::string(dos::kNoDosBox) + "\n");
    return 127;
  }

  const bool inside = !setup.headless && setup.screen.inside_bevel;
  RunFiles files;
  const std::filesystem::path messages = files.Write("quiet.lng", dos::kQuietMessages);
  // The folder is Bevel's own drive too, for the helper and what it keeps.
  const bool keep_screen =
      !files.Write(std::string(dos::kLastScreenProgramName), dos::LastScreenProgram()).empty();
  const std::filesystem::path configuration = files.Write(
      "bevel.conf",
      dos::DosBoxConfiguration(
          setup.drive_c, where, run, arguments, messages,
          {inside, setup.screen.area_width, setup.screen.area_height, setup.screen.opengl},
          keep_screen ? files.folder() : std::filesystem::path()));
  if (messages.empty() || configuration.empty()) {
    Err("Cannot start DOSBox: its configuration cannot be written into " +
        (files.folder().empty() ? std::string("the temporary folder") : files.folder().string()) +
        "\n");
    return 1;
  }
  const dos::ExecList args("dosbox", dos::DosBoxArguments(configuration));
  // Headless, DOSBox gets SDL's dummy drivers: no window, no sound. Inside Bevel's window, its
  // window carries the class Bevel looks for, with the program's name after it.
  std::vector<std::string> variables;
  if (setup.headless) variables = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  if (inside) variables = {"SDL_VIDEO_X11_WMCLASS=" + setup.window_class + " " + where.name};
  const dos::ExecList env(dos::EnvironmentWith(variables));

  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    Err(std::string("Cannot start DOSBox: ") + std::strerror(errno) + "\n");
    return 1;
  }
  // While DOSBox runs, Ctrl-C and a hang-up are DOSBox's to act on: this process stays to tell
  // how it ended and to take Bevel's configuration away.
  IgnoreInterrupts ignore_interrupts;
  // Started with children's ends ignored, this process could not tell how DOSBox ended: it waits
  // for them as any command interpreter does. (DOSBox itself gets SIGCHLD's default too.)
  struct sigaction child_default {};
  child_default.sa_handler = SIG_DFL;
  struct sigaction child_before {};
  ::sigaction(SIGCHLD, &child_default, &child_before);
  struct RestoreChild {
    struct sigaction before;
    ~RestoreChild() { ::sigaction(SIGCHLD, &before, nullptr); }
  } restore_child{child_before};
  QuietTerminal quiet_terminal;
  BlankScreen blank(!setup.headless);
  if (!inside) blank.Say(OwnWindowLine(where.name));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : kEndingSignals) sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int spawned =
      ::posix_spawn(&pid, dosbox->c_str(), &actions, &attributes, args.get(), env.get());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    Err("Cannot start DOSBox (" + dosbox->string() + "): " + std::strerror(spawned) + "\n");
    return 127;
  }

  // Read what it prints until it has ended (a child of DOSBox that keeps the pipe open does not
  // keep us waiting), keeping only the end.
  ::fcntl(out[0], F_SETFL, ::fcntl(out[0], F_GETFL) | O_NONBLOCK);
  std::string output;
  int status = 0;
  int wait_error = 0;  // set when DOSBox's end could not be waited for
  char buffer[4096];
  const auto started = std::chrono::steady_clock::now();
  for (bool open = true;;) {
    if (std::chrono::steady_clock::now() - started >= std::chrono::milliseconds(kOwnWindowAfterMs))
      blank.Say(OwnWindowLine(where.name));
    if (open) {
      pollfd p{out[0], POLLIN, 0};
      ::poll(&p, 1, kPollMs);
    }
    for (int reads = 0; open && reads < kReadsPerPass; ++reads) {
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n > 0) {
        output.append(buffer, static_cast<std::size_t>(n));
        if (output.size() > kKeptOutput) output.erase(0, output.size() - kKeptOutput);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN) {
        break;
      } else {
        open = false;
      }
    }
    const pid_t r = ::waitpid(pid, &status, open ? WNOHANG : 0);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) {
      wait_error = errno;
      break;
    }
  }
  ::close(out[0]);
  blank.End();  // what went wrong shows on the screen the command started on

  // Not knowing how DOSBox ended is no success.
  if (wait_error != 0) {
    Err(std::string("DOSBox's end cannot be told: ") + std::strerror(wait_error) + "\n");
    return 1;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    return ShowLastScreen(files.folder() / dos::kLastScreenFile);
  for (const std::string& line : LastLines(output)) Err(line + "\n");
  if (WIFSIGNALED(status)) {
    Err("DOSBox was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
        ::strsignal(WTERMSIG(status)) + ")\n");
    return 128 + WTERMSIG(status);
  }
  Err("DOSBox ended with status " + std::to_string(WEXITSTATUS(status)) + "\n");
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

}  // namespace bevel::command
