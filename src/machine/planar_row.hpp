// Converting one row of a saved block between the screen's one-index-per-pixel bytes and the
// planar format: per colour plane ceil(width / 8) bytes, the leftmost pixel in the top bit. Eight
// pixels move at a time, as one 64-bit word.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bevel::machine {

constexpr std::size_t PlanarRowBytes(int width) {
  return static_cast<std::size_t>((width + 7) / 8);
}

// `pixels` holds `width` colours 0..15; writes 4 * PlanarRowBytes(width) bytes to `planes`, with
// the bits past the row's last pixel clear.
void PackPlanarRow(const std::uint8_t* pixels, int width, std::uint8_t* planes);

// The row's `width` colours from `planes`, replacing the pixels or exclusive-or'd into them.
void UnpackPlanarRow(const std::uint8_t* planes, int width, std::uint8_t* pixels);
void XorPlanarRow(const std::uint8_t* planes, int width, std::uint8_t* pixels);

}  // namespace bevel::machine
