/*
 * Runs a helper program at most once and takes the first line it prints as the renderer's name,
 * which SoftwareRenderer can compare with known CPU rasterisers. Start launches the helper on a
 * pipe and returns without waiting; Renderer drains the pipe until it ends, fails or time runs
 * out; Finish closes it, reaps the helper and settles the answer. Once finished_ is set, later
 * calls give the kept result. Nothing here locks, so one object must not be used from several
 * threads at once.
 */
#include "frontend/window/opengl_probe.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <system_error>

#include "frontend/desktop_folder.hpp"

extern char** environ;

namespace bevel::frontend {

namespace {

constexpr const char* kHelperFile = "bevel-gl-renderer";

std::filesystem::path InstalledHelper() {
  const std::filesystem::path own = ExecutableFolder();
  // An empty folder would turn both candidates into paths relative to the working directory.
  if (own.empty()) return {};
  std::error_code ec;
  for (const std::filesystem::path& candidate :
       {own / kHelperFile, own.parent_path() / "libexec" / "bevel" / kHelperFile})
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  return {};
}

}  // namespace

bool SoftwareRenderer(std::string_view renderer) {
  std::string lower(renderer);
  // The character goes in as unsigned because tolower is undefined for negative values other than
  // EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Mesa's (zink on lavapipe names llvmpipe too), the old Xlib driver's, and Google's.
  constexpr std::array<std::string_view, 6> kSoftware = {
      "llvmpipe", "softpipe", "swrast", "software rasterizer", "mesa x11", "swiftshader"};
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

OpenGlProbe::OpenGlProbe(std::filesystem::path helper) : helper_(std::move(helper)) {}

OpenGlProbe::~OpenGlProbe() {
  Finish(false);
}

void OpenGlProbe::Start() {
  if (started_) return;
  // Set before anything can fail, so a failed start is not tried again.
  started_ = true;
  if (helper_.empty()) helper_ = InstalledHelper();
  int fds[2];
  // Close-on-exec keeps both pipe ends out of other programs Bevel starts; a stray copy of the
  // write end would hold back the end of file that Renderer waits for. The copy made on the
  // helper's standard output does not carry the flag.
  if (helper_.empty() || ::pipe2(fds, O_CLOEXEC) != 0) {
    finished_ = true;
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The signals Bevel blocks for its own handling are the helper's to take as usual.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  std::string program = helper_.string();
  char* argv[] = {program.data(), nullptr};
  const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(fds[1]);
  if (spawned != 0) {
    pid_ = -1;
    ::close(fds[0]);
    finished_ = true;
    return;
  }
  // Reads must not block: Renderer relies on EAGAIN to get to its deadline check while the helper
  // is silent.
  output_ = fds[0];
  ::fcntl(output_, F_SETFL, ::fcntl(output_, F_GETFL) | O_NONBLOCK);
}

std::optional<std::string> OpenGlProbe::Renderer(std::chrono::milliseconds wait) {
  Start();
  const auto until = std::chrono::steady_clock::now() + wait;
  while (!finished_) {
    char buffer[256];
    const ssize_t got = ::read(output_, buffer, sizeof buffer);
    if (got > 0) {
      // Output beyond the limit is still read, only dropped, so the helper cannot stall on a full
      // pipe. The size is checked before appending, so read_ can reach 4095 + 256 = 4351 bytes.
      if (read_.size() < 4096) read_.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got == 0 || errno != EAGAIN) {
      Finish(true);
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    // Checked only after a read found nothing, so even a zero wait collects an answer whose pipe
    // has already ended.
    if (left.count() <= 0) {
      Finish(false);
      break;
    }
    // The count is cut to whole milliseconds, hence the extra one: with 7.6 ms left, poll waits up
    // to 8 and the next pass finds the time used up.
    pollfd readable{output_, POLLIN, 0};
    ::poll(&readable, 1, static_cast<int>(left.count()) + 1);
  }
  return renderer_;
}

void OpenGlProbe::Finish(bool answered) {
  if (finished_) return;
  finished_ = true;
  if (output_ >= 0) ::close(output_);
  output_ = -1;
  if (pid_ <= 0) return;
  // The helper has not been reaped yet, so its pid cannot have passed to another process, even if
  // it has already exited.
  if (!answered) ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  const std::size_t end = read_.find('\n');
  // A name counts only from a helper that exited with 0 and ended a non-empty line: "llvmpipe\n"
  // gives "llvmpipe", while a line cut off before its newline gives nothing.
  if (answered && WIFEXITED(status) && WEXITSTATUS(status) == 0 && end != std::string::npos &&
      end > 0)
    renderer_ = read_.substr(0, end);
}

}  // namespace bevel::frontend
