#include "desktop/picture.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>

#include "draw/pixel_font.hpp"
#include "platform/failure_report.hpp"

namespace bevel::desktop {
namespace {

constexpr int kSizeChannel = 1;
constexpr int kPixelChannel = 2;

constexpr std::string_view kBackgroundPicture = "bg8";
constexpr std::string_view kLoadingText = "Loading Back Ground, Please Wait...";
constexpr int kLoadingX = 200;
constexpr int kLoadingY = 200;
constexpr int kLoadingColour = 8;
constexpr int kLoadingShadow = 7;

// Copies go right until X passes the column threshold, down until Y passes the row threshold.
constexpr int kTileColumnLimit = 630;
constexpr int kTileRowLimit = 470;
constexpr int kMaxTileCopies = 9999;

std::string PictureFile(std::string_view name) {
  return std::string(name) + ".ico";
}

struct PictureSize {
  int highest_column;
  int highest_row;
};

PictureSize ReadPictureSize(platform::Files& files, const std::string& file) {
  files.OpenForReading(file, kSizeChannel);
  const int w = files.ReadInteger(kSizeChannel);
  const int h = files.ReadInteger(kSizeChannel);
  files.Close(kSizeChannel);
  return {w, h};
}

std::string PixelSize(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// Why a tile (highest column w, row h) cannot be saved into the tile buffer, as a sentence's
// end ("is 40 x 40 pixels and takes ..."), or nothing when it fits; the save itself fails with
// the standard words only.
std::optional<std::string> TileTooLarge(int w, int h, const platform::BlockBuffer& tile) {
  const std::size_t holds = tile.bytes().size();
  if (w < 0 || h < 0) return {};  // off the screen: the save says no for that
  const std::size_t needs = platform::SavedBlockBytes(w + 1, h + 1);
  if (needs <= holds) return {};
  int square = 0;
  while (platform::SavedBlockBytes(square + 1, square + 1) <= holds) ++square;
  return "is " + PixelSize(w + 1, h + 1) + " and takes " + std::to_string(needs) +
         " bytes, but the tile buffer holds " + std::to_string(holds) +
         " (a square tile of at most " + PixelSize(square, square) + ")";
}

// Keeps the tile drawn at the top-left corner (highest column w, row h) in TileImage and copies
// it across the screen. The tile is taken from the screen, so its transparent pixels keep what
// lay under them. A tile too large for its buffer fails at this save; standard error also
// learns why.
void TileFromCorner(context::Shell& shell, std::string_view file, int w, int h,
                    platform::Where save) {
  platform::Platform& services = shell.platform;
  if (const auto why = TileTooLarge(w, h, shell.state.TileImage))
    platform::Fail(platform::message::kIllegalFunctionCall, save,
                   std::string(file) + ": the background tile " + *why,
                   platform::WhyKind::NamesFile);
  services.SaveBlock(0, 0, w, h, shell.state.TileImage, save);

  // The horizontal step is W while a copy is W + 1 wide: neighbours share one column.
  // That shared column is intended, as the shell has always tiled.
  int tile_x = 0;
  int tile_y = 0;
  for (int copy = 1; copy <= kMaxTileCopies; ++copy) {
    tile_x += w;
    if (tile_x > kTileColumnLimit) {
      tile_x = 0;
      tile_y += h + 1;
    }
    if (tile_y > kTileRowLimit) break;
    services.PutBlock(tile_x, tile_y, shell.state.TileImage, platform::PutMode::Replace);
  }
}

// The full desktop's tiling of a picture it was given: the same steps as TileFromCorner's, but
// across the whole screen, a copy that would reach past its right or bottom edge cut there. The
// cut pieces are taken from the tile before any copy lands on its shared column.
void TileWholeScreen(context::Shell& shell, int w, int h) {
  platform::Platform& services = shell.platform;
  platform::BlockBuffer& tile = shell.state.TileImage;
  services.SaveBlock(0, 0, w, h, tile);
  const int step_x = w, step_y = h + 1;
  const int last_x = (console::kScreenWidth - 1) / step_x * step_x;
  const int last_y = (console::kScreenHeight - 1) / step_y * step_y;
  const int cut_w = std::min(w + 1, console::kScreenWidth - last_x);
  const int cut_h = std::min(h + 1, console::kScreenHeight - last_y);
  const auto piece = [&](int width, int height) {
    platform::BlockBuffer buffer(platform::SavedBlockBytes(width, height) / 4 + 1);
    services.SaveBlock(0, 0, width - 1, height - 1, buffer);
    return buffer;
  };
  const platform::BlockBuffer right = piece(cut_w, h + 1), bottom = piece(w + 1, cut_h),
                              corner = piece(cut_w, cut_h);
  for (int y = 0; y <= last_y; y += step_y) {
    for (int x = 0; x <= last_x; x += step_x) {
      if (x == 0 && y == 0) continue;  // the tile itself
      const bool at_right = x == last_x, at_bottom = y == last_y;
      const platform::BlockBuffer& copy = at_right && at_bottom ? corner
                                          : at_right            ? right
                                          : at_bottom           ? bottom
                                                                : tile;
      services.PutBlock(x, y, copy, platform::PutMode::Replace);
    }
  }
}

void DrawLoadingText(context::Shell& shell) {
  draw::DrawText(shell.platform, kLoadingText, kLoadingX, kLoadingY, kLoadingColour,
                 kLoadingShadow);
}

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

}  // namespace

void DrawIcon(context::Shell& shell, std::string_view name, int x, int y) {
  platform::Platform& services = shell.platform;
  const std::string file = PictureFile(name);
  const PictureSize size = ReadPictureSize(services, file);

  services.OpenForReading(file, kPixelChannel);
  services.ReadInteger(kPixelChannel);  // W and H again, ahead of the colour numbers
  services.ReadInteger(kPixelChannel);
  // A column's plain colour numbers are read in a run and drawn; any other item is read on its
  // own, so a failure comes with every pixel before it drawn, as drawing while reading leaves it.
  std::array<std::int16_t, 512> run;
  const auto draw = [&](int i, int k, int colour) {
    if (colour != kTransparent) services.SetPixel(x + i, y + k, colour);
  };
  for (int i = 0; i <= size.highest_column; ++i) {
    for (int k = 0; k <= size.highest_row;) {
      const std::size_t want =
          std::min(run.size(), static_cast<std::size_t>(size.highest_row - k + 1));
      const std::size_t got =
          services.ReadPlainIntegers(kPixelChannel, std::span(run.data(), want));
      for (std::size_t n = 0; n < got; ++n) draw(i, k++, run[n]);
      if (got < want) draw(i, k++, services.ReadInteger(kPixelChannel));
    }
  }
  services.Close(kPixelChannel);
}

PictureReading ReadWholePicture(platform::Files& files, std::string_view name) {
  const std::string file = PictureFile(name);
  WholePicture picture;
  try {
    files.OpenForReading(file, kSizeChannel);
    const platform::IntegerItem column = files.ReadIntegerItem(kSizeChannel);
    const platform::IntegerItem row = files.ReadIntegerItem(kSizeChannel);
    // Text or random bytes read as a 1 x 1 picture of colour 0: no picture at all.
    if (!column.number || !row.number) {
      files.Close(kSizeChannel);
      return {std::nullopt, file + ": its size is no pair of numbers, so it is no picture"};
    }
    picture.highest_column = column.value;
    picture.highest_row = row.value;
    // Room for a picture of up to a screen's size at once; a larger claim grows as it is read.
    constexpr long kScreenPixels = 640L * 480;
    const long pixels = (picture.highest_column + 1L) * (picture.highest_row + 1L);
    if (picture.highest_column >= 0 && picture.highest_row >= 0 && pixels <= kScreenPixels)
      picture.pixels.reserve(static_cast<std::size_t>(pixels));
    // Column by column, the colour numbers follow one another: read a stretch at a time.
    long left = picture.highest_column >= 0 && picture.highest_row >= 0 ? pixels : 0;
    std::array<std::int16_t, 4096> colours;
    while (left > 0) {
      const std::size_t stretch = static_cast<std::size_t>(std::min<long>(left, colours.size()));
      files.ReadIntegers(kSizeChannel, std::span(colours.data(), stretch));
      for (std::size_t n = 0; n < stretch; ++n) {
        const int colour = colours[n];
        // Kept as Set pixel would draw it: the low eight bits, above 15 drawn as 15.
        picture.pixels.push_back(colour == kTransparent ? kTransparent
                                                        : platform::DrawnColour(colour));
      }
      left -= static_cast<long>(stretch);
    }
  } catch (const platform::Failure& failure) {
    // Asked before the file is closed, so the line it was read at can still be told.
    std::string why = platform::WhatToFix(failure, files.ReadingAt());
    files.Close(kSizeChannel);
    return {std::nullopt, why.empty() ? file + ": " + failure.words() : std::move(why)};
  }
  files.Close(kSizeChannel);
  return {std::move(picture), {}};
}

void DrawWholePicture(platform::Canvas& screen, const WholePicture& picture, int x, int y) {
  std::size_t next = 0;
  for (int i = 0; i <= picture.highest_column; ++i) {
    for (int k = 0; k <= picture.highest_row; ++k) {
      const std::uint8_t colour = picture.pixels[next++];
      if (colour != kTransparent) screen.SetPixel(x + i, y + k, colour);
    }
  }
}

void DrawPictureCorner(platform::Canvas& screen, const WholePicture& picture, int x, int y,
                       int width, int height) {
  const int rows = picture.highest_row + 1;
  for (int i = 0; i <= picture.highest_column && i < width; ++i) {
    for (int k = 0; k < rows && k < height; ++k) {
      const std::uint8_t colour = picture.pixels[static_cast<std::size_t>(i * rows + k)];
      if (colour != kTransparent) screen.SetPixel(x + i, y + k, colour);
    }
  }
}

void LoadBackground(context::Shell& shell) {
  platform::Platform& services = shell.platform;
  const PictureSize size = ReadPictureSize(services, PictureFile(kBackgroundPicture));
  DrawLoadingText(shell);
  DrawIcon(shell, kBackgroundPicture, 0, 0);
  TileFromCorner(shell, PictureFile(kBackgroundPicture), size.highest_column, size.highest_row,
                 platform::Where::current());
}

std::optional<std::string> WhyNoTile(std::string_view name, const PictureReading& reading,
                                     const platform::BlockBuffer& tile) {
  if (!reading.picture) return reading.why;
  const WholePicture& picture = *reading.picture;
  const int w = picture.highest_column, h = picture.highest_row;
  // One column wide, a tile would never step on (see TileFromCorner).
  if (w < 1 || h < 0)
    return PictureFile(name) + " is " + PixelSize(w + 1, h + 1) +
           ", and a tile needs at least 2 x 1 pixels";
  if (const auto why = TileTooLarge(w, h, tile)) return PictureFile(name) + " " + *why;
  return std::nullopt;
}

void LoadFullBackground(context::Shell& shell, std::string_view name) {
  if (name.empty() || SameName(name, kBackgroundPicture)) return LoadBackground(shell);
  platform::Platform& services = shell.platform;
  const PictureReading reading = ReadWholePicture(services, name);
  if (const auto why = WhyNoTile(name, reading, shell.state.TileImage)) {
    services.Warn("OS.INI: the BACKGROUND value " + platform::Quoted(name) +
                  " gives no background (" + *why + "), so the desktop is tiled with " +
                  PictureFile(kBackgroundPicture));
    return LoadBackground(shell);
  }
  const WholePicture& picture = *reading.picture;
  DrawLoadingText(shell);
  // Drawn on black, so its transparent pixels are black at every build as at the first, and as
  // the Control Panel's preview shows them, rather than what the last desktop left there.
  services.FilledBox(0, 0, picture.highest_column, picture.highest_row, 0);
  DrawWholePicture(services, picture, 0, 0);
  TileWholeScreen(shell, picture.highest_column, picture.highest_row);
}

}  // namespace bevel::desktop
