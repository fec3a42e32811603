// The window's icon: the installed application icon, read into plain RGBA pixels for the window
// to take.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace bevel::frontend {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // red, green, blue, alpha; row by row
};

// Any PNG as 8-bit RGBA; nothing for a missing, unreadable or oversized file.
std::optional<RgbaImage> ReadPngRgba(const std::filesystem::path& path);

}  // namespace bevel::frontend
