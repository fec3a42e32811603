// A fresh emulated PC for a test of the platform or a layer above it: the machine rig with the
// platform over its machine.
#pragma once

#include "machine/machine.hpp"
#include "platform/platform.hpp"
#include "support/machine_rig.hpp"

namespace bevel::testing {

struct TestRig : MachineRig {
  TestRig() : platform(machine) {}

  platform::Platform platform;
};

}  // namespace bevel::testing
