// A fresh emulated PC for a test of the platform or a layer above it: the machine rig with the
// platform over its machine.
#pragma once

#include <functional>
#include <string>

#include "machine/machine.hpp"
#include "platform/platform.hpp"
#include "support/machine_rig.hpp"

namespace bevel::testing {

struct TestRig : MachineRig {
  TestRig() : platform(machine) {}

  platform::Platform platform;
};

// The words of the failure `action` ends with, or "none".
inline std::string FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::Failure& failure) {
    return failure.words();
  }
  return "none";
}

}  // namespace bevel::testing
