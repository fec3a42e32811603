// The report that ends the shell after a failure: the failure's line on the screen and on the
// error stream, then, with a person at the keyboard, a prompt that waits for one key. The error
// stream also gets a line on what to fix, which the screen never shows.
#pragma once

#include <ostream>

#include "platform/failure.hpp"
#include "platform/platform.hpp"

namespace bevel::platform {

// Writes the report in the current colour at the text position and closes every file. The host
// may switch the machine off while the report waits for its key; that PowerOff is let through.
void WriteFailureReport(Platform& platform, const Failure& failure, std::ostream& err);

// What to fix, for the error stream: the file and line being read when it failed, and why;
// empty when there is nothing to add to the report.
std::string WhatToFix(const Failure& failure, const std::optional<ReadingPlace>& place);

}  // namespace bevel::platform
