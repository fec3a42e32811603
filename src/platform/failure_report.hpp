// The report that ends the shell after a failure: the failure's line on the screen and on the
// error stream, then, with a person at the keyboard, a prompt that waits for one key. The error
// stream also gets a line on what to fix; the classic desktop never shows it on the screen, the
// full desktop shows it under the report's line.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.hpp"
#include "platform/platform.hpp"

namespace bevel::platform {

// What the screen shows: the report's line alone, or what to fix under it too.
enum class ReportScreen { LineOnly, WithWhatToFix };

// Writes the report in the current colour at the text position and closes every file. The host
// may switch the machine off while the report waits for its key; that PowerOff is let through.
// What to fix is written in a colour that stands out from the black cells under it.
void WriteFailureReport(Platform& platform, const Failure& failure, std::ostream& err,
                        ReportScreen screen = ReportScreen::LineOnly);

// What to fix, for the error stream: the file and line being read when it failed, and why;
// empty when there is nothing to add to the report.
std::string WhatToFix(const Failure& failure, const std::optional<ReadingPlace>& place);

// UTF-8 text cut into rows of at most `columns` characters, at blanks where it can be (the blank
// at a cut is dropped); a word longer than a row is cut where the row ends.
std::vector<std::string> WrapIntoRows(std::string_view text, std::size_t columns);

}  // namespace bevel::platform
