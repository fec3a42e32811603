// The command line: what configures the emulated PC and its frontend.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "machine/machine_clock.hpp"

namespace bevel::frontend {

enum class OptionsAction { Run, ShowHelp, ShowVersion };

struct Options {
  OptionsAction action = OptionsAction::Run;
  bool headless = false;
  std::string script;  // a file, or "-" for standard input; empty: none
  std::optional<std::filesystem::path> snapshot;
  std::optional<machine::CivilTime> clock;  // headless: the virtual clock's start
  std::filesystem::path drive_c;            // the folder that stands for C:
  std::filesystem::path current_folder;     // the process's folder at start-up
  std::optional<int> scale;                 // window: screen pixels per emulated pixel
  bool fullscreen = false;
};

struct OptionsError {
  std::string message;  // one line, without the program's name
};

// Reads argv[1..argc-1]. The drive C: and the current folder default to the process's current
// folder.
std::variant<Options, OptionsError> ParseOptions(int argc, const char* const* argv);

// The usage block that --help prints.
std::string UsageText();
// "bevel VERSION".
std::string VersionText(const std::string& version);

}  // namespace bevel::frontend
