/*
 * Works out the settings the window opens with in two steps: the saved file is read and parsed
 * whole, then the command line is laid over the result. A bad file costs only a report and the
 * defaults, not the start.
 */
#include "frontend/window_settings_file.hpp"

#include <system_error>

#include "frontend/problem.hpp"
#include "machine/host_file.hpp"

namespace bevel::frontend {

namespace {

// A few short lines; anything far larger is no such file.
constexpr std::uint64_t kLargestFile = std::uint64_t{64} << 10;

}  // namespace

platform::WindowSettings LoadWindowSettings(const std::filesystem::path& file, std::ostream& err) {
  std::error_code ec;
  // The link itself is looked at, so a dangling one goes on to the read instead of passing for no
  // file.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return {};
  const machine::HostFileText read = machine::ReadHostFileText(file, kLargestFile);
  if (!read.text) {
    Report(err,
           {"ignoring the window's settings in", file, "it cannot be read (" + read.reason + ")"});
    return {};
  }
  const platform::WindowSettingsReading reading = platform::ParseWindowSettings(*read.text);
  if (!reading.settings) {
    Report(err, {"ignoring the window's settings in", file, reading.why});
    return {};
  }
  return *reading.settings;
}

platform::WindowSettings WindowAtStart(const Options& options,
                                       const platform::WindowSettings& saved) {
  platform::WindowSettings start = saved;
  if (options.scale) start.scale = *options.scale;
  // The option can only turn fullscreen on; without it the saved value stands.
  if (options.fullscreen) start.fullscreen = true;
  return start;
}

}  // namespace bevel::frontend
