// A bell rung again and again is shown at most twice a second: a ring within kPauseMicros of the
// last one shown is passed over, however many come.
#pragma once

#include <cstdint>

namespace bevel::terminal {

class BellLimit {
 public:
  static constexpr std::uint64_t kPauseMicros = 500'000;

  // Whether the ring at `now_us` (a steady clock's microseconds) is shown.
  bool Ring(std::uint64_t now_us) {
    if (rung_ && now_us - shown_us_ < kPauseMicros) return false;
    rung_ = true;
    shown_us_ = now_us;
    return true;
  }

 private:
  bool rung_ = false;
  std::uint64_t shown_us_ = 0;
};

}  // namespace bevel::terminal
