// PrintScreen's pictures: "bevel-YYYYMMDD-HHMMSS.png" in a folder, and "-2", "-3", ... after the
// stem when the name is taken, so that no picture is ever overwritten. The file is created new
// and never through a symbolic link, so a link planted at the predictable name cannot make the
// picture land anywhere else.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "frontend/problem.hpp"
#include "machine/machine.hpp"

namespace bevel::frontend {

// "bevel-YYYYMMDD-HHMMSS" in local time.
std::string PictureStem(std::time_t now);

// Writes the screen as shown into a new file `stem`.png in `folder` (or the next free name):
// the file written, or why nothing was. A picture that cannot be written whole leaves no file
// behind.
Result<std::filesystem::path> SaveScreenPicture(const machine::DisplayView& display,
                                                const std::filesystem::path& folder,
                                                const std::string& stem);

}  // namespace bevel::frontend
