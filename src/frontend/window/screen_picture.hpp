// PrintScreen's pictures: "bevel-YYYYMMDD-HHMMSS.png" in a folder, and "-2", "-3", ... after the
// stem when the name is taken, so that no picture is ever overwritten. The file is created new
// and never through a symbolic link, so a link planted at the predictable name cannot make the
// picture land anywhere else.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/display_image.hpp"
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
// The same for a picture read from elsewhere (DOSBox's, from the X server).
Result<std::filesystem::path> SaveScreenPicture(const DisplayImage& image,
                                                const std::filesystem::path& folder,
                                                const std::string& stem);

// A picture of `width` x `height` colours, row by row, with its colours as the palette in the
// order they first appear. A DOS program's picture has at most 256; were there more, each
// further colour is drawn as the nearest of the first 256.
DisplayImage PaletteImage(int width, int height, const std::vector<Rgb8>& pixels);

}  // namespace bevel::frontend
