#include "terminal/terminal_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "dos/program_start.hpp"
#include "terminal/terminal_session.hpp"

namespace bevel::terminal {

namespace {

// How long a hung-up command gets to end by itself before it is killed.
constexpr auto kHangUpGrace = std::chrono::milliseconds(500);
// How long the child may take to be reaped once its session has been ended, before it is killed
// by its number, and then once more before it is left to end unreaped.
constexpr auto kReapWait = std::chrono::seconds(2);
// Keys that a program does not read are kept up to this much, then dropped.
constexpr std::size_t kMaxUnwritten = 1 << 20;

winsize WindowSize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_xpixel = static_cast<unsigned short>(columns * 8);
  size.ws_ypixel = static_cast<unsigned short>(rows * 16);
  return size;
}

// What posix_spawn is to do in the child before the exec: a session of its own, led by the child,
// with the terminal `terminal_name` as its controlling terminal (opened after setsid, so it
// becomes one) on descriptors 0 to 2; the signal dispositions and mask a terminal program
// expects; nothing else of Bevel's open (window, script, files); and its folder.
class SpawnSetup {
 public:
  SpawnSetup(const char* terminal_name, const std::string& folder) {
    ::posix_spawnattr_init(&attributes_);
    ::posix_spawn_file_actions_init(&actions_);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGCHLD,
                    SIGTSTP, SIGTTIN, SIGTTOU})
      sigaddset(&defaults, sig);
    sigset_t none;
    sigemptyset(&none);
    ok_ =
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF |
                                                     POSIX_SPAWN_SETSIGMASK) == 0 &&
        ::posix_spawnattr_setsigdefault(&attributes_, &defaults) == 0 &&
        ::posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
        ::posix_spawn_file_actions_addopen(&actions_, 0, terminal_name, O_RDWR, 0) == 0 &&
        ::posix_spawn_file_actions_adddup2(&actions_, 0, 1) == 0 &&
        ::posix_spawn_file_actions_adddup2(&actions_, 0, 2) == 0 &&
        ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0 &&
        (folder.empty() || ::posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str()) == 0);
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  bool ok() const { return ok_; }
  // Runs argv[0] (looked up in PATH when it has no slash): 0, or the error number.
  int Spawn(pid_t& pid, char* const* argv, char* const* envp) const {
    return ::posix_spawnp(&pid, argv[0], &actions_, &attributes_, argv, envp);
  }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
  bool ok_ = false;
};

}  // namespace

// Also when the child ended by itself: what it left running in its session goes with it.
TerminalProcess::~TerminalProcess() {
  HangUp();
  CloseTerminal();
}

StartResult TerminalProcess::Failed(StartResult result) {
  start_error_ = errno;
  return result;
}

StartResult TerminalProcess::Start(const std::vector<std::string>& argv, int rows, int columns,
                                   const ChildSetup& setup) {
  start_error_ = 0;
  if (argv.empty() || argv[0].empty()) {
    errno = ENOENT;
    return Failed(StartResult::CannotStart);
  }
  std::vector<std::string> args = argv;
  // A program named by a relative path is where Bevel finds it, not below the command's folder.
  if (args[0].find('/') != std::string::npos && args[0].front() != '/') {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(args[0], ec);
    if (!ec) args[0] = absolute.string();
  }
  // TERM says what libvterm understands. No LINES or COLUMNS: the terminal's size changes with
  // the screen shown (30 rows on the graphics screen, 25 on the text screen), and programs that
  // believe the variables over the terminal would draw for the size the command started with.
  std::vector<std::string> set{"TERM=xterm-256color"};
  set.insert(set.end(), setup.environment.begin(), setup.environment.end());
  const dos::ExecList arg_list(std::move(args));
  const dos::ExecList env_list(dos::EnvironmentWith(set, {"LINES", "COLUMNS"}));

  winsize size = WindowSize(rows, columns);
  int master = -1;
  int terminal = -1;
  if (::openpty(&master, &terminal, nullptr, nullptr, &size) != 0)
    return Failed(errno == ENOMEM ? StartResult::OutOfMemory : StartResult::NoTerminal);
  char terminal_name[128];
  if (::ptsname_r(master, terminal_name, sizeof terminal_name) != 0) {
    const int error = errno;
    ::close(master);
    ::close(terminal);
    errno = error;
    return Failed(StartResult::NoTerminal);
  }
  // Spawned rather than forked: a window's process is large, and a fork would copy its page
  // tables (and have it fault on every page it writes until the exec) for a child that only
  // executes. A failed exec comes back from the spawn itself.
  pid_t pid = -1;
  int spawned = ENOMEM;
  {
    const SpawnSetup in_folder(terminal_name, setup.folder);
    if (in_folder.ok()) spawned = in_folder.Spawn(pid, arg_list.get(), env_list.get());
  }
  // A folder that has gone since it was current is no reason not to run the command.
  if (spawned != 0 && !setup.folder.empty() && ::access(setup.folder.c_str(), X_OK) != 0) {
    const SpawnSetup here(terminal_name, std::string());
    if (here.ok()) spawned = here.Spawn(pid, arg_list.get(), env_list.get());
  }
  // The child has the terminal open for itself now; only its master end stays here.
  ::close(terminal);
  if (spawned != 0) {
    ::close(master);
    errno = spawned;
    return Failed((spawned == ENOMEM || spawned == EAGAIN) ? StartResult::OutOfMemory
                                                           : StartResult::CannotStart);
  }
  master_ = master;
  pid_ = pid;
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  return StartResult::Started;
}

ReadStatus TerminalProcess::Read(std::span<char> buffer, std::size_t& got) {
  got = 0;
  if (master_ < 0) return ReadStatus::Closed;
  for (;;) {
    const ssize_t n = ::read(master_, buffer.data(), buffer.size());
    if (n > 0) {
      got = static_cast<std::size_t>(n);
      return ReadStatus::Data;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadStatus::Empty;
    return ReadStatus::Closed;  // EIO once the last holder of the terminal has closed it
  }
}

bool TerminalProcess::WaitReadable(int millis) const {
  if (master_ < 0) return false;
  pollfd watched{master_, POLLIN, 0};
  for (;;) {
    const int n = ::poll(&watched, 1, millis);
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

void TerminalProcess::Write(std::string_view bytes) {
  if (unwritten_.size() + bytes.size() > kMaxUnwritten) return;
  unwritten_.append(bytes);
  FlushWrites();
}

void TerminalProcess::FlushWrites() {
  std::size_t done = 0;
  while (master_ >= 0 && done < unwritten_.size()) {
    const ssize_t n = ::write(master_, unwritten_.data() + done, unwritten_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      done = unwritten_.size();  // nobody reads the terminal any more
    }
  }
  unwritten_.erase(0, done);
}

void TerminalProcess::Resize(int rows, int columns) {
  if (master_ < 0) return;
  const winsize size = WindowSize(rows, columns);
  ::ioctl(master_, TIOCSWINSZ, &size);  // the program gets SIGWINCH
}

char TerminalProcess::EndOfFileCharacter() const {
  termios settings{};
  if (master_ >= 0 && ::tcgetattr(master_, &settings) == 0 &&
      settings.c_cc[VEOF] != _POSIX_VDISABLE)
    return static_cast<char>(settings.c_cc[VEOF]);
  return '\x04';
}

std::optional<std::filesystem::path> TerminalProcess::WorkingFolder() const {
  if (pid_ <= 0 || exited_ || reaped_) return std::nullopt;
  // A shell that the interpreter started rather than became leads the foreground group.
  const pid_t foreground = master_ >= 0 ? ::tcgetpgrp(master_) : -1;
  for (const pid_t pid : {foreground, pid_}) {
    if (pid <= 0) continue;
    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd", ec);
    // A folder removed under the process reads as its old name with " (deleted)" after it.
    if (!ec && folder.is_absolute() && !folder.string().ends_with(" (deleted)")) return folder;
  }
  return std::nullopt;
}

bool TerminalProcess::Exited() {
  if (pid_ <= 0 || reaped_ || exited_) return true;
  siginfo_t info{};
  const int r = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
  if ((r == 0 && info.si_pid == pid_) || (r < 0 && errno == ECHILD)) exited_ = true;
  return exited_;
}

void TerminalProcess::HangUp() {
  if (pid_ <= 0 || reaped_) return;
  // The terminal closes first, as a real one would: reading programs see its end at once.
  CloseTerminal();
  EndSession(pid_, kHangUpGrace);
  // The child is ours and unreaped, so its number is still its own.
  if (!Reap(kReapWait)) {
    ::kill(pid_, SIGKILL);
    Reap(kReapWait);  // one stuck in the kernel is left behind rather than hang Bevel
  }
  reaped_ = true;
}

bool TerminalProcess::Reap(std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    const pid_t r = ::waitpid(pid_, nullptr, WNOHANG);
    if (r == pid_ || (r < 0 && errno == ECHILD)) return true;
    if (r < 0 && errno == EINTR) continue;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(16));
  }
}

void TerminalProcess::CloseTerminal() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

}  // namespace bevel::terminal
