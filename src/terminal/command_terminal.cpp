#include "terminal/command_terminal.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "terminal/folder_report.hpp"
#include "terminal/terminal_screen.hpp"

namespace bevel::terminal {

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
// The command's end usually follows its terminal's close at once: it is looked for after short
// pauses that grow to the longest, for this long in all.
constexpr auto kFirstHungUpPause = std::chrono::microseconds(20);
constexpr auto kLongestHungUpPause = std::chrono::milliseconds(1);
constexpr auto kHungUpWait = std::chrono::milliseconds(20);
// A program that leaves the alternate screen and takes it again at once (as curses does when it is
// told of a new size) is told the main screen's larger size only once it has stayed there this
// long: told at once, it would answer with another switch, and so on for ever.
constexpr auto kGrowSettle = std::chrono::milliseconds(50);

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

struct CommandTerminal::Session {
  explicit Session(Target& target)
      : screen(
            target, [this](std::string_view bytes) { process.Write(bytes); },
            [this](int rows, int columns) { Resized(rows, columns); }),
        folder_reports(LocalHostName()),
        told_rows(screen.rows()) {}

  // The terminal's size changed: a smaller one is the program's at once, a larger one once it has
  // settled (kGrowSettle).
  void Resized(int rows, int columns) {
    wanted_rows = rows;
    wanted_columns = columns;
    if (rows < told_rows)
      TellSize();
    else
      grow_due = std::chrono::steady_clock::now() + kGrowSettle;
  }
  void TellSize() {
    grow_due.reset();
    if (wanted_rows == told_rows) return;
    process.Resize(wanted_rows, wanted_columns);
    told_rows = wanted_rows;
  }
  // Microseconds until a size waits to be told, if one does.
  std::optional<std::uint64_t> SettleSize() {
    if (!grow_due) return std::nullopt;
    if (wanted_rows == told_rows) {
      grow_due.reset();
      return std::nullopt;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= *grow_due) {
      TellSize();
      return std::nullopt;
    }
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(*grow_due - now).count() + 1);
  }

  // Pumps the terminal's output into the screen: up to `limit` bytes, or until it is empty.
  ReadStatus Pump(std::vector<char>& buffer, std::size_t limit) {
    std::size_t total = 0;
    ReadStatus status = ReadStatus::Empty;
    while (total < limit) {
      // A read gives a few kilobytes at most: reads gather in the buffer, so that the screen
      // takes long stretches of output at once.
      std::size_t held = 0;
      while (held < buffer.size() && total + held < limit) {
        std::size_t got = 0;
        const std::size_t room = std::min(buffer.size() - held, limit - total - held);
        status = process.Read(std::span<char>(buffer.data() + held, room), got);
        if (status != ReadStatus::Data) break;
        held += got;
      }
      if (held == 0) break;
      // Only a prompt's folder is followed: a command line's is never asked for.
      if (prompt) folder_reports.Feed(std::string_view(buffer.data(), held));
      screen.Write(std::span<const char>(buffer.data(), held));
      total += held;
      if (status != ReadStatus::Data) break;
    }
    return total > 0 ? ReadStatus::Data : status;
  }

  // Where the prompt is now: its working folder, read from the system while it runs. A folder
  // report counts where it names that same folder (by the shell's own name for it, which may go
  // through a link) by a name nobody else can re-point: printed text can carry a report too, and
  // must not choose where the desktop is rebuilt or where later commands start. Once the shell
  // has ended, the last folder followed stands.
  void FollowFolder() {
    const std::optional<std::filesystem::path> report = folder_reports.TakeNewFolder();
    const std::optional<std::filesystem::path> working = process.WorkingFolder();
    if (!working) return;
    if (report && SameFolder(*report, *working) && NobodyElseCanRepoint(*report)) {
      folder = report;
    } else if (!folder || !SameFolder(*folder, *working)) {
      folder = working;
    }
  }

  TerminalProcess process;  // first in, last out: the screen may still write to it
  TerminalScreen screen;
  FolderReportScanner folder_reports;
  int told_rows;  // the size the program was last told
  int wanted_rows = told_rows, wanted_columns = TerminalScreen::columns();
  std::optional<std::chrono::steady_clock::time_point> grow_due;
  std::optional<std::filesystem::path> folder;
  bool prompt = false;
  bool end_of_input_sent = false;
};

CommandTerminal::CommandTerminal(Target& target, Wait wait)
    : target_(target), wait_(std::move(wait)) {}

// The session's process hangs the command up if it still runs.
CommandTerminal::~CommandTerminal() = default;

CommandEnd CommandTerminal::Run(const Command& command) {
  if (session_) return {StartResult::CannotStart, 0, std::nullopt};  // one command at a time
  try {
    session_ = std::make_unique<Session>(target_);
  } catch (const std::bad_alloc&) {
    return {StartResult::OutOfMemory, 0, std::nullopt};
  }
  // However Run is left (an exception from the wait included), the session goes, and with it a
  // command that still runs.
  struct EndSession {
    std::unique_ptr<Session>& session;
    ~EndSession() { session.reset(); }
  } end_session{session_};

  Session& s = *session_;
  const bool prompt = command.kind == CommandKind::Prompt;
  s.prompt = prompt;
  CommandEnd end;
  end.start =
      s.process.Start(command.argv, s.screen.rows(), TerminalScreen::columns(), command.setup);
  end.start_error = s.process.start_error();
  if (end.start != StartResult::Started) return end;

  std::vector<char> buffer(kReadChunk);
  for (;;) {
    s.process.FlushWrites();
    const ReadStatus status = s.Pump(buffer, kBytesPerPass);
    // Not drawn here: the machine draws it before the host's turn (DrawPending).
    if (prompt) s.FollowFolder();
    if (s.process.Exited()) break;
    if (status == ReadStatus::Closed) {
      // Nobody holds the terminal any more, so it reports a hang-up at once and waiting on it
      // would spin: give the command a moment to be reaped.
      const auto until = std::chrono::steady_clock::now() + kHungUpWait;
      std::chrono::microseconds pause = kFirstHungUpPause;
      while (!s.process.Exited() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::microseconds>(pause * 2, kLongestHungUpPause);
      }
      if (s.process.Exited()) break;
    }
    const std::optional<std::uint64_t> size_due = s.SettleSize();
    wait_(s.process.fd(),
          status == ReadStatus::Data ? 0 : std::min(kQuietPollMicros, size_due.value_or(~0ULL)));
  }
  s.Pump(buffer, kDrainLimit);
  s.screen.Finish();
  if (prompt) {
    s.FollowFolder();
    end.folder = s.folder;
  }
  return end;
}

bool CommandTerminal::running() const {
  return session_ != nullptr;
}

pid_t CommandTerminal::session() const {
  return session_ ? session_->process.session() : -1;
}

bool CommandTerminal::alternate_screen() const {
  return session_ && session_->screen.alternate_screen();
}

bool CommandTerminal::wants_mouse() const {
  return session_ && session_->screen.wants_mouse();
}

void CommandTerminal::DrawPending() {
  if (session_) session_->screen.Render();
}

void CommandTerminal::SendKey(console::KeyPress key) {
  if (session_) session_->screen.Key(key);
}

void CommandTerminal::SendPointer(int x, int y) {
  if (session_) session_->screen.Pointer(x, y);
}

void CommandTerminal::SendButton(console::MouseButton button, bool down) {
  if (session_) session_->screen.Button(button, down);
}

void CommandTerminal::SendWheel(int notches) {
  if (session_) session_->screen.Wheel(notches);
}

void CommandTerminal::Paste(std::string_view text) {
  if (session_) session_->screen.Paste(text);
}

void CommandTerminal::ScrollBack(int lines) {
  if (session_) session_->screen.ScrollBack(lines);
}

void CommandTerminal::ScrollBackPages(int pages) {
  if (session_) session_->screen.ScrollBack(pages * session_->screen.rows());
}

void CommandTerminal::SelectPress(int x, int y) {
  if (!session_) return;
  // The time between two presses tells a double click: the command's own time, which passes
  // while it runs (the machine's may stand still then).
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  session_->screen.SelectPress(
      x, y,
      static_cast<std::uint64_t>(
          std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
}

void CommandTerminal::SelectDrag(int x, int y) {
  if (session_) session_->screen.SelectDrag(x, y);
}

void CommandTerminal::SelectRelease() {
  if (session_) session_->screen.SelectRelease();
}

bool CommandTerminal::selecting() const {
  return session_ && session_->screen.selecting();
}

void CommandTerminal::HangUp() {
  if (session_) session_->process.HangUp();
}

bool CommandTerminal::EndOfInput() {
  if (!session_ || session_->end_of_input_sent) return false;
  session_->end_of_input_sent = true;
  const char eof = session_->process.EndOfFileCharacter();
  session_->process.Write(std::string_view(&eof, 1));
  return true;
}

}  // namespace bevel::terminal
