// The command line: what configures the emulated PC and its frontend.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "frontend/problem.hpp"
#include "machine/machine_clock.hpp"

namespace bevel::frontend {

enum class OptionsAction { Run, ShowHelp, ShowVersion };

// The exit status for a command line, or a headless script, that cannot be used.
inline constexpr int kUsageError = 2;

struct Options {
  OptionsAction action = OptionsAction::Run;
  bool headless = false;
  std::string script;  // a file, or "-" for standard input; empty: none
  std::optional<std::filesystem::path> snapshot;
  std::optional<machine::CivilTime> clock;       // headless: the virtual clock's start
  std::optional<std::filesystem::path> desktop;  // --desktop: the folder the desktop is read from
  std::optional<std::filesystem::path> drive_c;  // --drive-c: the folder that stands for C:
  std::filesystem::path current_folder;          // the process's folder at start-up
  std::optional<int> scale;                      // window: screen pixels per emulated pixel
  bool fullscreen = false;
};

// Reads argv[1..argc-1] (with getopt_long, whose place is kept in the C library's globals: one
// call at a time). Folders given are made absolute against the process's current folder.
Result<Options> ParseOptions(int argc, const char* const* argv);

// What --help prints.
std::string UsageText();
// "bevel VERSION".
std::string VersionText(const std::string& version);

}  // namespace bevel::frontend
