#include "frontend/headless/headless_host.hpp"

#include <poll.h>

#include <algorithm>
#include <type_traits>

#include "frontend/problem.hpp"
#include "frontend/snapshot.hpp"
#include "machine/machine.hpp"

namespace bevel::frontend {

namespace {

// A real-time wait polls the terminal in slices this long, so its output is drawn as it comes.
constexpr std::chrono::milliseconds kRealWaitSlice{50};

}  // namespace

HeadlessHost::HeadlessHost(std::vector<ScriptLine> script, std::ostream& err, StopSignals* signals)
    : script_(std::move(script)), err_(err), signals_(signals) {}

void HeadlessHost::Notice(std::string_view text) {
  err_ << "bevel: " << text << "\n" << std::flush;
}

std::string HeadlessHost::SelectionText(machine::Selection which) {
  return which == machine::Selection::Primary ? primary_selection_ : std::string();
}

void HeadlessHost::SetPrimarySelection(std::string_view text) {
  primary_selection_ = text;
}

void HeadlessHost::CommandTitle(std::string_view title) {
  titles_.emplace_back(title);
}

void HeadlessHost::Advance(std::uint64_t step_us) {
  now_us_ += step_us;
  if (in_wait_ && step_us > pending_wait_us_) overrun_us_ += step_us - pending_wait_us_;
  pending_wait_us_ -= std::min(step_us, pending_wait_us_);
}

void HeadlessHost::StartWait(std::uint64_t micros) {
  const std::uint64_t absorbed = std::min(micros, overrun_us_);
  overrun_us_ -= absorbed;
  pending_wait_us_ = micros - absorbed;
  in_wait_ = true;
}

void HeadlessHost::Snapshot(const machine::DisplayView& display, const std::filesystem::path& file,
                            int line) {
  const auto problem = WriteSnapshot(display, file);
  if (!problem) return;
  // A snapshot the script asked for and did not get is a failed run, not a quiet one.
  err_ << "bevel: script line " << line << ": " << Describe(*problem) << "\n";
  throw machine::PowerOff{1};
}

void HeadlessHost::StopOnSignal() {
  if (signals_ == nullptr) return;
  if (const auto signal = signals_->Arrived()) {
    stop_signal_ = signal;
    throw machine::PowerOff{StopSignals::ExitStatus(*signal)};
  }
}

HeadlessHost::Taken HeadlessHost::TakeLines(const machine::HostTurn& turn) {
  machine::InputSink& input = turn.input;
  while (next_ < script_.size()) {
    const ScriptLine& line = script_[next_++];
    const Taken taken = std::visit(
        [&](const auto& action) -> Taken {
          using T = std::decay_t<decltype(action)>;
          if constexpr (std::is_same_v<T, WaitAction>) {
            StartWait(action.micros);
            // A wait the shell's busy time has already used up gives way to the next line.
            return pending_wait_us_ == 0 ? Taken::Nothing : Taken::Wait;
          } else if constexpr (std::is_same_v<T, ClockAction>) {
            input.SetClock(action.text);
            return Taken::Nothing;
          } else if constexpr (std::is_same_v<T, SnapshotAction>) {
            Snapshot(turn.display, action.file, line.line);
            return Taken::Nothing;
          } else {
            // Input: delivered now, and the script's time goes on from here.
            in_wait_ = false;
            overrun_us_ = 0;
            if constexpr (std::is_same_v<T, MoveAction>) {
              input.PointerMoved(action.x, action.y);
            } else if constexpr (std::is_same_v<T, ButtonAction>) {
              input.ButtonChanged(action.button, action.down, action.modifiers);
            } else if constexpr (std::is_same_v<T, ClickAction>) {
              // All three at once: the mouse driver queues them, so a "get" sees the press and
              // then the release.
              input.PointerMoved(action.x, action.y);
              input.ButtonChanged(action.button, true, action.modifiers);
              input.ButtonChanged(action.button, false, action.modifiers);
            } else if constexpr (std::is_same_v<T, WheelAction>) {
              input.WheelTurned(action.notches, 0);
            } else if constexpr (std::is_same_v<T, PasteAction>) {
              input.Pasted(action.text);
            } else {
              static_assert(std::is_same_v<T, KeysAction>);
              for (const console::KeyPress& key : action.keys) input.KeyTyped(key);
            }
            return Taken::Input;
          }
        },
        line.action);
    if (taken != Taken::Nothing) return taken;
  }
  return Taken::Nothing;
}

void HeadlessHost::Wait(const machine::HostTurn& turn, machine::WaitReason reason,
                        std::uint64_t deadline_us) {
  StopOnSignal();
  // No command runs now. A wait that one left standing goes on in virtual time from where it
  // stood when the command began.
  real_wait_until_.reset();
  hang_up_at_.reset();
  // Steps stop at the deadline (the next second, the next retrace edge) so the shell sees the
  // moment itself, never more than a frame apart.
  const std::uint64_t to_deadline = deadline_us > now_us_ ? deadline_us - now_us_ : kFrameMicros;
  const std::uint64_t frame_step = std::min(kFrameMicros, to_deadline);

  switch (reason) {
    case machine::WaitReason::Retrace:
      Advance(deadline_us > now_us_ ? deadline_us - now_us_ : 1);
      return;
    case machine::WaitReason::Time:
      Advance(frame_step);
      return;
    case machine::WaitReason::Input:
      break;
  }
  if (pending_wait_us_ == 0) {
    const Taken taken = TakeLines(turn);
    if (taken == Taken::Input) return;
    // The shell waits for input and the script has none left: the run is over.
    if (taken == Taken::Nothing) throw machine::PowerOff{0};
  }
  Advance(std::min(frame_step, pending_wait_us_));
}

void HeadlessHost::PollCommand(const machine::CommandWake& wake, RealTime until) {
  const auto left = until - std::chrono::steady_clock::now();
  const auto slice = std::clamp<std::chrono::steady_clock::duration>(
      left, std::chrono::steady_clock::duration::zero(), kRealWaitSlice);
  pollfd watched[2] = {{wake.poll_fd(), POLLIN, 0},
                       {signals_ != nullptr ? signals_->fd() : -1, POLLIN, 0}};
  ::poll(watched, 2, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
  StopOnSignal();
}

void HeadlessHost::WaitForCommand(const machine::HostTurn& turn, const machine::CommandWake& wake,
                                  std::uint64_t /*deadline_us*/) {
  StopOnSignal();
  const RealTime now = std::chrono::steady_clock::now();
  if (wake.command() != command_) {
    command_ = wake.command();
    real_wait_until_.reset();
    hang_up_at_.reset();
  }
  // Virtual time stands still while a command runs. A pending wait (begun before the command,
  // or taken while it runs) leaves the command alone for as long in real time; the script's
  // next line comes after it.
  if (pending_wait_us_ > 0) {
    if (!real_wait_until_) real_wait_until_ = now + std::chrono::microseconds(pending_wait_us_);
    if (now < *real_wait_until_) {
      PollCommand(wake, *real_wait_until_);
      return;
    }
    // Used up in real time: the command had all of it.
    pending_wait_us_ = 0;
    real_wait_until_.reset();
  }
  switch (TakeLines(turn)) {
    case Taken::Input:
    case Taken::Wait:
      return;
    case Taken::Nothing:
      break;
  }
  // The script is used up: the keyboard types no more, so a command reading it (an interactive
  // prompt) sees end of input, once. One that still runs after a grace is hung up, and the shell
  // goes on to its next input wait, where the run ends.
  turn.input.EndOfInput();
  if (!hang_up_at_) hang_up_at_ = now + kEndOfScriptGrace;
  if (now >= *hang_up_at_) {
    hang_up_at_.reset();
    turn.input.HangUpCommand();
    return;
  }
  PollCommand(wake, *hang_up_at_);
}

}  // namespace bevel::frontend
