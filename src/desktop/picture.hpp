// Pictures in the shell's own text format (name + ".ico": W, H, then (W + 1) x (H + 1) colour
// numbers column by column, 99 transparent) and the desktop background tiled from "bg8".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/shell_context.hpp"

namespace bevel::desktop {

inline constexpr int kTransparent = 99;

// Draws the picture `name` (without ".ico") with its top-left pixel at (x, y), one pixel at a
// time as it is read. Uses file channels 1 and 2; the caller must not hold them open.
void DrawIcon(context::Shell& shell, std::string_view name, int x, int y);

// A picture read whole and found sound, so that drawing it can no longer fail half way: the
// colour each pixel is drawn in, column by column, kTransparent where the screen shows through.
struct WholePicture {
  int highest_column = -1;
  int highest_row = -1;
  std::vector<std::uint8_t> pixels;
};

// The picture, or why it cannot be drawn: what standard error says of the failure that drawing
// it with DrawIcon ends the classic desktop with.
struct PictureReading {
  std::optional<WholePicture> picture;
  std::string why;
};

// The full desktop's reading of `name` + ".ico": every colour number is read and checked before
// anything is drawn, and a missing or malformed picture is no failure. Uses file channel 1.
PictureReading ReadWholePicture(platform::Files& files, std::string_view name);

// Draws a picture read whole with its top-left pixel at (x, y), as DrawIcon would have drawn it.
void DrawWholePicture(platform::Canvas& screen, const WholePicture& picture, int x, int y);

// As DrawWholePicture, but only the part that fits `width` x `height` pixels from its top-left
// corner: a picture shown in a box of that size.
void DrawPictureCorner(platform::Canvas& screen, const WholePicture& picture, int x, int y,
                       int width, int height);

// Draws "bg8" at the top-left corner, keeps it in TileImage and copies it across the screen.
void LoadBackground(context::Shell& shell);

// Why a picture read whole cannot be the background tile (too narrow to step on, too large for
// TileImage's buffer `tile`, or no picture at all), or nothing when it can.
std::optional<std::string> WhyNoTile(std::string_view name, const PictureReading& reading,
                                     const platform::BlockBuffer& tile);

// The full desktop's background: the picture `name` (OS.INI's BACKGROUND) tiled with bg8's steps
// across the whole screen, the copies at its right and bottom edges cut there, its transparent
// pixels black; or bg8 itself,
// as the classic desktop tiles it, when no name is given. A picture that cannot be tiled is
// named on standard error with why, and bg8 is tiled instead.
void LoadFullBackground(context::Shell& shell, std::string_view name);

}  // namespace bevel::desktop
