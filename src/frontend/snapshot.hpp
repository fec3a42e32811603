// Snapshots of the screen as shown: a PNG of palette indices with the colour table as its
// palette, or the characters of the text cells for a ".txt" name. The same screen always gives
// the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "frontend/display_image.hpp"
#include "frontend/problem.hpp"
#include "machine/machine.hpp"

namespace bevel::frontend {

// Writes the screen to `path`: text for a name ending in ".txt" (in any case), else a PNG.
// Nothing, or why the file could not be written ("cannot write snapshot"). A regular file at
// `path` is replaced whole or not at all: the new file is written beside it and renamed over it,
// so a failure leaves what was there, and a link at `path` is replaced, never written through.
// A stream (standard output, also as "-", a named pipe, a character device) is written as it is;
// a folder, a block device or a socket is refused.
std::optional<Problem> WriteSnapshot(const machine::DisplayView& display,
                                     const std::filesystem::path& path);

// An 8-bit palette PNG of `image`, one index a pixel, replacing `path` as WriteSnapshot does.
std::optional<Problem> WritePng(const DisplayImage& image, const std::filesystem::path& path);
// The same into an open file, left open; `path` only names it in the problem.
std::optional<Problem> WritePng(const DisplayImage& image, std::FILE* file,
                                const std::filesystem::path& path);

struct PngIndices {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;  // width * height
  std::vector<Rgb8> palette;          // as many entries as the file has
  std::uint8_t At(int x, int y) const {
    return indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
  }
};

// Reads an 8-bit palette PNG back; nothing for a missing file or any other kind of PNG.
std::optional<PngIndices> ReadPngIndices(const std::filesystem::path& path);

}  // namespace bevel::frontend
