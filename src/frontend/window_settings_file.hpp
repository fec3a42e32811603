// The window's own settings as the window frontend opens with them: the user's file
// (CONFIG/bevel/window.ini, which the Control Panel writes), with the command line's --scale and
// --fullscreen winning over it. Headless runs have no window and never read it.
#pragma once

#include <filesystem>
#include <ostream>

#include "frontend/options.hpp"
#include "platform/window_settings.hpp"

namespace bevel::frontend {

// The settings the file gives; the defaults when there is no such file. A file that cannot be
// read, or that holds a mistake, is named on `err` with why and left out.
platform::WindowSettings LoadWindowSettings(const std::filesystem::path& file, std::ostream& err);

// What the window opens with: the saved settings, each given on the command line taken from there.
platform::WindowSettings WindowAtStart(const Options& options,
                                       const platform::WindowSettings& saved);

}  // namespace bevel::frontend
