// The host window's service: its own settings (window_settings.hpp), in the user's own file
// outside drive C:, the window told of a change at once, and notices it shows.
#pragma once

#include <filesystem>
#include <string_view>

#include "machine/host.hpp"
#include "machine/host_file_write.hpp"
#include "platform/files.hpp"

namespace bevel::platform {

class HostWindow {
 public:
  // The settings file's text: empty when there is no such file yet; none, with why, when it
  // cannot be read or there is no folder of the user's for it.
  virtual WholeFile ReadWindowSettingsFile() const = 0;
  // Where that file is; empty when there is no folder of the user's for it.
  virtual const std::filesystem::path& WindowSettingsPath() const = 0;
  // Changes the file as Files::ChangeWholeFile does; one not there yet is made (its folder too)
  // from what `change` makes of an empty text.
  virtual FileChange ChangeWindowSettingsFile(const machine::HostFileChange& change) = 0;
  virtual void WindowWished(const machine::WindowWish& wish) = 0;

  // A line for the user that the screen has no place for, shown by the host for a few seconds.
  virtual void Notice(std::string_view text) = 0;

 protected:
  ~HostWindow() = default;
};

}  // namespace bevel::platform
