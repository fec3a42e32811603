// The Programs menu's list, "C:\Programs.ini": read with the item rules, two items a program (the
// label shown, then the command line run). Empty items (blank lines) are skipped, so entries may
// stand apart, and an item beginning with a semicolon is a comment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bevel::desktop {

inline constexpr const char* kProgramList = "C:\\Programs.ini";
inline constexpr std::size_t kMostPrograms = 30;

struct ProgramEntry {
  std::string label;
  std::string command_line;
  friend bool operator==(const ProgramEntry&, const ProgramEntry&) = default;
};

struct ProgramList {
  std::vector<ProgramEntry> entries;  // at most kMostPrograms
  std::vector<std::string> warnings;  // lines for standard error: what was left out and why
};

ProgramList ReadProgramList(std::string_view text);

}  // namespace bevel::desktop
