// The headless frontend: input comes from a script, time is virtual. Time moves only while the
// shell waits, in steps of at most one frame, so the shell sees every second it counts.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "frontend/script.hpp"
#include "machine/host.hpp"

namespace bevel::frontend {

// One frame of the 60 Hz screen, rounded up to whole microseconds.
inline constexpr std::uint64_t kFrameMicros = 16667;

class HeadlessHost : public machine::Host {
 public:
  // Messages (a snapshot that cannot be written) go to `err`.
  HeadlessHost(std::vector<ScriptLine> script, std::ostream& err);

  std::uint64_t NowMicros() override { return now_us_; }
  void Wait(machine::Machine& machine, machine::WaitReason reason,
            std::uint64_t deadline_us) override;
  void WaitForCommand(machine::Machine& machine, int terminal_fd,
                      std::uint64_t deadline_us) override;
  bool InteractiveKeyboard() const override { return false; }

  // What is left of a `wait` in virtual time.
  std::uint64_t pending_wait_us() const { return pending_wait_us_; }
  // Script lines taken so far.
  std::size_t lines_taken() const { return next_; }

 private:
  enum class Taken { Input, Wait, Nothing };
  using RealTime = std::chrono::steady_clock::time_point;

  // Takes script lines until one gives input or a wait; clock and snapshot lines are done on
  // the way. `Nothing` when the script is used up.
  Taken TakeLines(machine::Machine& machine, bool in_command);
  // Moves virtual time on by up to `step_us`, counting it against a pending wait.
  void Advance(std::uint64_t step_us);
  void Snapshot(machine::Machine& machine, const std::filesystem::path& file, int line);

  std::vector<ScriptLine> script_;
  std::ostream& err_;
  std::size_t next_ = 0;
  std::uint64_t now_us_ = 0;
  std::uint64_t pending_wait_us_ = 0;
  std::optional<RealTime> real_wait_until_;
};

}  // namespace bevel::frontend
