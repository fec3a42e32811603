#include "machine/command_interpreter.hpp"

#include <chrono>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "machine/folder_report.hpp"
#include "machine/machine.hpp"
#include "machine/terminal_process.hpp"
#include "machine/terminal_screen.hpp"

namespace bevel::machine {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// Output taken in one pass before the screen is drawn and the host gets its turn.
constexpr std::size_t kBytesPerPass = 256 * 1024;
// After the command has ended, what is left in the terminal is read up to this much: a
// grandchild that keeps printing must not keep us here.
constexpr std::size_t kDrainLimit = 4 * 1024 * 1024;
// How often the host hands control back while the command is silent, to see whether it ended
// while something else still holds the terminal open.
constexpr std::uint64_t kQuietPollMicros = 50'000;
constexpr auto kHungUpPause = std::chrono::milliseconds(1);
constexpr int kHungUpPausesBeforeWaiting = 20;

// COMSPEC set by the user wins over Bevel's own interpreter.
std::string InterpreterPath(const Machine& machine) {
  if (const auto comspec = machine.Environment("COMSPEC"); comspec && !comspec->empty())
    return *comspec;
  return machine.interpreter().empty() ? "bevel-command" : machine.interpreter().string();
}

// The interpreter learns drive C:'s folder and whether a display is there from its environment;
// the current DOS folder is its working folder.
ChildSetup InterpreterSetup(const Machine& machine) {
  std::error_code ec;
  const std::filesystem::path drive_c = std::filesystem::absolute(machine.drives().drive_c(), ec);
  const std::filesystem::path current =
      std::filesystem::absolute(machine.drives().current_folder(), ec);
  return {
      {"BEVEL_DRIVE_C=" + drive_c.string(),
       std::string("BEVEL_HEADLESS=") + (machine.host_display() == HostDisplay::None ? "1" : "0")},
      current.string()};
}

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

struct CommandInterpreter::Session {
  explicit Session(Machine& machine)
      : screen(
            machine, [this](std::string_view bytes) { process.Write(bytes); },
            [this](int rows, int columns) { process.Resize(rows, columns); }),
        folder_reports(LocalHostName()) {}

  // Pumps the terminal's output into the screen: up to `limit` bytes, or until it is empty.
  ReadStatus Pump(std::vector<char>& buffer, std::size_t limit) {
    std::size_t total = 0;
    ReadStatus status = ReadStatus::Empty;
    while (total < limit) {
      std::size_t got = 0;
      status = process.Read(buffer, got);
      if (status != ReadStatus::Data) break;
      folder_reports.Feed(std::string_view(buffer.data(), got));
      screen.Write(std::span<const char>(buffer.data(), got));
      total += got;
    }
    return total > 0 ? ReadStatus::Data : status;
  }

  // Where the prompt is now: its working folder, read from the system while it runs. A folder
  // report counts where it names that same folder (by the shell's own name for it, which may go
  // through a link): printed text can carry a report too, and must not choose where the desktop
  // is rebuilt. Once the shell has ended, the last folder followed stands.
  void FollowFolder() {
    const std::optional<std::filesystem::path> report = folder_reports.TakeNewFolder();
    const std::optional<std::filesystem::path> working = process.WorkingFolder();
    if (!working) return;
    if (report && SameFolder(*report, *working)) {
      folder = report;
    } else if (!folder || !SameFolder(*folder, *working)) {
      folder = working;
    }
  }

  TerminalProcess process;  // first in, last out: the screen may still write to it
  TerminalScreen screen;
  FolderReportScanner folder_reports;
  std::optional<std::filesystem::path> folder;
  bool end_of_input_sent = false;
};

CommandInterpreter::CommandInterpreter(Machine& machine) : machine_(machine) {}

// The session's process hangs the command up if it still runs.
CommandInterpreter::~CommandInterpreter() = default;

CommandError CommandInterpreter::Run(std::string_view command_line) {
  if (session_) return CommandError::CannotStart;  // one command at a time
  const auto comspec = machine_.Environment("COMSPEC");
  start_failure_ = {InterpreterPath(machine_), comspec && !comspec->empty(), 0};
  std::vector<std::string> argv{start_failure_.interpreter};
  if (!command_line.empty()) {
    argv.emplace_back("-c");
    argv.emplace_back(command_line);
  }
  try {
    session_ = std::make_unique<Session>(machine_);
  } catch (const std::bad_alloc&) {
    return CommandError::OutOfMemory;
  }
  // However Run is left (PowerOff from the host included), the session goes, and with it a
  // command that still runs.
  struct EndSession {
    std::unique_ptr<Session>& session;
    ~EndSession() { session.reset(); }
  } end_session{session_};

  Session& s = *session_;
  // Commands run in the DOS current folder, as they would on DOS.
  const StartResult started =
      s.process.Start(argv, s.screen.rows(), TerminalScreen::columns(), InterpreterSetup(machine_));
  start_failure_.error = s.process.start_error();
  switch (started) {
    case StartResult::Started:
      break;
    case StartResult::CannotStart:
      return CommandError::CannotStart;
    case StartResult::OutOfMemory:
      return CommandError::OutOfMemory;
    case StartResult::NoTerminal:
      return CommandError::NoTerminal;
  }

  std::vector<char> buffer(kReadChunk);
  for (;;) {
    s.process.FlushWrites();
    const ReadStatus status = s.Pump(buffer, kBytesPerPass);
    // Not drawn here: the host draws it when it looks at the display (CatchUpDisplay).
    if (command_line.empty()) s.FollowFolder();
    if (s.process.Exited()) break;
    if (status == ReadStatus::Closed) {
      // Nobody holds the terminal any more, so it reports a hang-up at once and waiting on it
      // would spin: give the command a moment to be reaped.
      for (int i = 0; i < kHungUpPausesBeforeWaiting && !s.process.Exited(); ++i)
        std::this_thread::sleep_for(kHungUpPause);
      if (s.process.Exited()) break;
    }
    const std::uint64_t now = machine_.host().NowMicros();
    machine_.host().WaitForCommand(machine_,
                                   CommandWake(s.process.fd(), machine_.commands_started()),
                                   status == ReadStatus::Data ? now : now + kQuietPollMicros);
  }
  s.Pump(buffer, kDrainLimit);
  s.screen.Finish();
  // A prompt moves the current folder, as DOS's one current folder moves with its CD. (A command
  // line's folder is its own.)
  if (command_line.empty()) {
    s.FollowFolder();
    std::error_code ec;
    if (s.folder && std::filesystem::is_directory(*s.folder, ec))
      machine_.SetCurrentFolder(*s.folder);
  }
  return CommandError::None;
}

bool CommandInterpreter::running() const {
  return session_ != nullptr;
}

bool CommandInterpreter::alternate_screen() const {
  return session_ && session_->screen.alternate_screen();
}

bool CommandInterpreter::wants_mouse() const {
  return session_ && session_->screen.wants_mouse();
}

void CommandInterpreter::DrawPending() {
  if (session_) session_->screen.Render();
}

void CommandInterpreter::SendKey(KeyPress key) {
  if (session_) session_->screen.Key(key);
}

void CommandInterpreter::SendPointer(int x, int y) {
  if (session_) session_->screen.Pointer(x, y);
}

void CommandInterpreter::SendButton(MouseButton button, bool down) {
  if (session_) session_->screen.Button(button, down);
}

void CommandInterpreter::HangUp() {
  if (session_) session_->process.HangUp();
}

bool CommandInterpreter::EndOfInput() {
  if (!session_ || session_->end_of_input_sent) return false;
  session_->end_of_input_sent = true;
  const char eof = session_->process.EndOfFileCharacter();
  session_->process.Write(std::string_view(&eof, 1));
  return true;
}

}  // namespace bevel::machine
