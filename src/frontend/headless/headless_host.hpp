// The headless frontend: input comes from a script, time is virtual. Time moves only while the
// shell waits, in steps of at most one frame, so the shell sees every second it counts. A
// command's run takes no virtual time: while one runs, the script's waits pass in real time.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/headless/script.hpp"
#include "frontend/stop_signals.hpp"
#include "machine/host.hpp"
#include "machine/machine.hpp"

namespace bevel::frontend {

using machine::kFrameMicros;  // one frame of the 60 Hz screen
// With the script used up, a running command gets this long after its end of input to end by
// itself; then it is hung up and the run goes on.
inline constexpr std::chrono::seconds kEndOfScriptGrace{3};

class HeadlessHost : public machine::Host {
 public:
  // Messages (a snapshot that cannot be written) go to `err`. A stop signal from `signals`
  // (when given; it stays the caller's) switches the machine off with status 128 + its number.
  HeadlessHost(std::vector<ScriptLine> script, std::ostream& err, StopSignals* signals = nullptr);

  std::uint64_t NowMicros() override { return now_us_; }
  void Wait(const machine::HostTurn& turn, machine::WaitReason reason,
            std::uint64_t deadline_us) override;
  void WaitForCommand(const machine::HostTurn& turn, const machine::CommandWake& wake,
                      std::uint64_t deadline_us) override;
  bool InteractiveKeyboard() const override { return false; }
  // One line on `err`, as Bevel's other messages are.
  void Notice(std::string_view text) override;
  // There is no window and no other program: the primary selection is what was last selected on
  // the screen, the clipboard holds nothing, and the title and the bell are only noted, for the
  // tests of the run to look at.
  std::string SelectionText(machine::Selection which) override;
  void SetPrimarySelection(std::string_view text) override;
  void CommandTitle(std::string_view title) override;
  void Bell() override { ++bells_; }

  const std::string& primary_selection() const { return primary_selection_; }
  // Each title the window would have been given, in order ("" for the plain one).
  const std::vector<std::string>& titles() const { return titles_; }
  int bells() const { return bells_; }

  // What is left of a `wait` in virtual time.
  std::uint64_t pending_wait_us() const { return pending_wait_us_; }
  // Script lines taken so far.
  std::size_t lines_taken() const { return next_; }
  // The stop signal that switched the machine off, if one did.
  std::optional<int> stop_signal() const { return stop_signal_; }

 private:
  enum class Taken { Input, Wait, Nothing };
  using RealTime = std::chrono::steady_clock::time_point;

  // Takes script lines until one gives input or a wait; clock and snapshot lines are done on
  // the way. `Nothing` when the script is used up.
  Taken TakeLines(const machine::HostTurn& turn);
  // Moves virtual time on by `step_us`, counting it against a pending wait.
  void Advance(std::uint64_t step_us);
  void StartWait(std::uint64_t micros);
  void Snapshot(const machine::DisplayView& display, const std::filesystem::path& file, int line);
  // Throws PowerOff when a stop signal has arrived.
  void StopOnSignal();
  // Waits for output of the command (`wake` readable), a stop signal, or `until`.
  void PollCommand(const machine::CommandWake& wake, RealTime until);

  std::vector<ScriptLine> script_;
  std::ostream& err_;
  StopSignals* signals_;
  std::size_t next_ = 0;
  std::uint64_t now_us_ = 0;
  std::uint64_t pending_wait_us_ = 0;
  // Virtual time that went on past the end of a wait while the shell was busy (a fade, say) and
  // took no line: the next wait is that much shorter, so `wait 1` twice is `wait 2`.
  std::uint64_t overrun_us_ = 0;
  bool in_wait_ = false;  // the last line taken was a wait
  // While a command runs: when its pending wait is over in real time.
  std::optional<RealTime> real_wait_until_;
  // While a command runs with the script used up: when it is hung up.
  std::optional<RealTime> hang_up_at_;
  std::uint64_t command_ = 0;  // the command those two belong to
  std::optional<int> stop_signal_;
  std::string primary_selection_;
  std::vector<std::string> titles_;
  int bells_ = 0;
};

}  // namespace bevel::frontend
