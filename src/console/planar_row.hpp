// Converting one row of a saved block between the screen's one-index-per-pixel bytes and the
// planar format: per colour plane ceil(width / 8) bytes, the leftmost pixel in the top bit. Eight
// pixels move at a time as one 64-bit word, or 16 or 32 at a time in vector registers where the
// processor has them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bevel::console {

constexpr std::size_t PlanarRowBytes(int width) {
  return static_cast<std::size_t>((width + 7) / 8);
}

// How rows are converted: Best is the fastest this processor has; the others are there so that
// tests hold every path against the format.
enum class PlanarPath { Best, Portable, Sse2, Avx2 };
bool PlanarPathAvailable(PlanarPath path);

// `pixels` holds `width` colours 0..15; writes 4 * PlanarRowBytes(width) bytes to `planes`, with
// the bits past the row's last pixel clear.
void PackPlanarRow(const std::uint8_t* pixels, int width, std::uint8_t* planes,
                   PlanarPath path = PlanarPath::Best);

// The row's `width` colours from `planes`, replacing the pixels or exclusive-or'd into them.
// An unavailable path falls back to the portable one.
void UnpackPlanarRow(const std::uint8_t* planes, int width, std::uint8_t* pixels,
                     PlanarPath path = PlanarPath::Best);
void XorPlanarRow(const std::uint8_t* planes, int width, std::uint8_t* pixels,
                  PlanarPath path = PlanarPath::Best);

}  // namespace bevel::console
