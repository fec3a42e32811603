// The placed mouse-call routine, run by the machine (see Machine::CallMouseRoutine).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/failure.hpp"

namespace bevel::platform {

class MouseRoutine {
 public:
  // Runs `code` with the four variables it passes into and out of AX, BX, CX and DX; a routine
  // that goes astray fails.
  virtual void CallMouseRoutine(std::span<const std::uint8_t> code,
                                std::array<std::uint16_t, 4>& variables,
                                Where where = Where::current()) = 0;

 protected:
  ~MouseRoutine() = default;
};

}  // namespace bevel::platform
