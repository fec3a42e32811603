// The clock service: the host's steady clock for intervals, and the machine's time of day.
#pragma once

#include <cstdint>
#include <string>

namespace bevel::platform {

class Clock {
 public:
  // Milliseconds on the host's steady clock (virtual when headless): for intervals only.
  virtual std::uint64_t Milliseconds() = 0;
  virtual std::string TimeText() = 0;  // "hh:mm:ss"
  virtual std::string DateText() = 0;  // "mm-dd-yyyy"

 protected:
  ~Clock() = default;
};

}  // namespace bevel::platform
