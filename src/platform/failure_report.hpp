// The report that ends the shell after a failure: the failure's line on the screen and on the
// error stream, then, with a person at the keyboard, a prompt that waits for one key.
#pragma once

#include <ostream>

#include "platform/failure.hpp"
#include "platform/platform.hpp"

namespace bevel::platform {

// Writes the report in the current colour at the text position and closes every file. The host
// may switch the machine off while the report waits for its key; that PowerOff is let through.
void WriteFailureReport(Platform& platform, const Failure& failure, std::ostream& err);

}  // namespace bevel::platform
