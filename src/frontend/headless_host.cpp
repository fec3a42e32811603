#include "frontend/headless_host.hpp"

#include <poll.h>

#include <algorithm>
#include <type_traits>

#include "frontend/snapshot.hpp"
#include "machine/machine.hpp"

namespace bevel::frontend {

namespace {

// A real-time wait polls the terminal in slices this long, so its output is drawn as it comes.
constexpr std::chrono::milliseconds kRealWaitSlice{50};
// With the script used up, a running command is left to end on its own.
constexpr int kIdleCommandPollMs = 100;

void PollTerminal(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  ::poll(&p, 1, timeout_ms);
}

}  // namespace

HeadlessHost::HeadlessHost(std::vector<ScriptLine> script, std::ostream& err)
    : script_(std::move(script)), err_(err) {}

void HeadlessHost::Advance(std::uint64_t step_us) {
  now_us_ += step_us;
  pending_wait_us_ -= std::min(step_us, pending_wait_us_);
}

void HeadlessHost::Snapshot(machine::Machine& machine, const std::filesystem::path& file,
                            int line) {
  const std::string error = WriteSnapshot(machine, file);
  if (error.empty()) return;
  // A snapshot the script asked for and did not get is a failed run, not a quiet one.
  err_ << "bevel: script line " << line << ": " << error << "\n";
  throw machine::PowerOff{1};
}

HeadlessHost::Taken HeadlessHost::TakeLines(machine::Machine& machine, bool in_command) {
  while (next_ < script_.size()) {
    const ScriptLine& line = script_[next_++];
    const Taken taken = std::visit(
        [&](const auto& action) -> Taken {
          using T = std::decay_t<decltype(action)>;
          if constexpr (std::is_same_v<T, MoveAction>) {
            machine.PointerMoved(action.x, action.y);
            return Taken::Input;
          } else if constexpr (std::is_same_v<T, ButtonAction>) {
            machine.ButtonChanged(action.button, action.down);
            return Taken::Input;
          } else if constexpr (std::is_same_v<T, ClickAction>) {
            // All three at once: the mouse driver queues them, so a "get" sees the press and
            // then the release.
            machine.PointerMoved(action.x, action.y);
            machine.ButtonChanged(action.button, true);
            machine.ButtonChanged(action.button, false);
            return Taken::Input;
          } else if constexpr (std::is_same_v<T, KeysAction>) {
            for (const machine::KeyPress& key : action.keys) machine.KeyTyped(key);
            return Taken::Input;
          } else if constexpr (std::is_same_v<T, WaitAction>) {
            if (action.micros == 0) return Taken::Nothing;
            if (in_command)
              real_wait_until_ =
                  std::chrono::steady_clock::now() + std::chrono::microseconds(action.micros);
            else
              pending_wait_us_ = action.micros;
            return Taken::Wait;
          } else if constexpr (std::is_same_v<T, ClockAction>) {
            const machine::CivilTime today = machine.clock().Now(now_us_);
            if (const auto t = machine::ParseCivilTime(action.text, today))
              machine.clock().SetVirtual(*t, now_us_);
            return Taken::Nothing;
          } else {
            static_assert(std::is_same_v<T, SnapshotAction>);
            Snapshot(machine, action.file, line.line);
            return Taken::Nothing;
          }
        },
        line.action);
    if (taken != Taken::Nothing) return taken;
  }
  return Taken::Nothing;
}

void HeadlessHost::Wait(machine::Machine& machine, machine::WaitReason reason,
                        std::uint64_t deadline_us) {
  // What is left of a real-time wait when its command ended is dropped: it depends on how fast
  // the command ran, and virtual time must not.
  real_wait_until_.reset();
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
    const Taken taken = TakeLines(machine, false);
    if (taken == Taken::Input) return;
    // The shell waits for input and the script has none left: the run is over.
    if (taken == Taken::Nothing) throw machine::PowerOff{0};
  }
  Advance(std::min(frame_step, pending_wait_us_));
}

void HeadlessHost::WaitForCommand(machine::Machine& machine, int terminal_fd,
                                  std::uint64_t /*deadline_us*/) {
  // Virtual time stands still while a command runs, so a `wait` left over from before the
  // command started (a screen saver that began during it) passes in real time instead.
  if (pending_wait_us_ > 0) {
    real_wait_until_ =
        std::chrono::steady_clock::now() + std::chrono::microseconds(pending_wait_us_);
    pending_wait_us_ = 0;
  }
  if (real_wait_until_) {
    const auto left = *real_wait_until_ - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) {
      real_wait_until_.reset();
      return;
    }
    const auto slice = std::min<std::chrono::steady_clock::duration>(left, kRealWaitSlice);
    PollTerminal(terminal_fd,
                 static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
    return;
  }
  if (TakeLines(machine, true) != Taken::Nothing) return;
  // The script is used up: the keyboard types no more, so a command reading it (an interactive
  // prompt) sees end of input, once, and ends.
  machine.EndOfInput();
  PollTerminal(terminal_fd, kIdleCommandPollMs);
}

}  // namespace bevel::frontend
