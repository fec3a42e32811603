#include "console/planar_row.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace bevel::console {

namespace {

static_assert(std::endian::native == std::endian::little,
              "pixel k of a group is byte k of its 64-bit word");

// --- Eight pixels at a time in a 64-bit word: every group where no vector path runs, and the
// last, partial group of a row.

constexpr std::uint64_t kLowBits = 0x0101010101010101u;
// Moves bit 0 of byte k to bit 63 - k: every product term lands on its own bit, so nothing
// carries into the top byte.
constexpr std::uint64_t kGather = 0x8040201008040201u;

// Byte k holds bit 7 - k of the index: one plane byte spread back over eight pixels.
constexpr std::array<std::uint64_t, 256> kSpread = [] {
  std::array<std::uint64_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned k = 0; k < 8; ++k)
      if ((b >> (7 - k)) & 1) table[b] |= std::uint64_t{1} << (8 * k);
  return table;
}();

// The first `count` (under 8) pixels of a group, without a call to memcpy of a variable size.
std::uint64_t LoadPartial(const std::uint8_t* at, std::size_t count) {
  std::uint64_t value = 0;
  std::size_t done = 0;
  if (count & 4) {
    std::uint32_t four;
    std::memcpy(&four, at, 4);
    value = four;
    done = 4;
  }
  if (count & 2) {
    std::uint16_t two;
    std::memcpy(&two, at + done, 2);
    value |= std::uint64_t{two} << (8 * done);
    done += 2;
  }
  if (count & 1) value |= std::uint64_t{at[done]} << (8 * done);
  return value;
}

void StorePartial(std::uint8_t* at, std::uint64_t value, std::size_t count) {
  std::size_t done = 0;
  if (count & 4) {
    const auto four = static_cast<std::uint32_t>(value);
    std::memcpy(at, &four, 4);
    done = 4;
  }
  if (count & 2) {
    const auto two = static_cast<std::uint16_t>(value >> (8 * done));
    std::memcpy(at + done, &two, 2);
    done += 2;
  }
  if (count & 1) at[done] = static_cast<std::uint8_t>(value >> (8 * done));
}

void PackGroup(std::uint64_t group, std::uint8_t* planes, std::size_t row_bytes, std::size_t b) {
  for (std::size_t plane = 0; plane < 4; ++plane)
    planes[plane * row_bytes + b] =
        static_cast<std::uint8_t>((((group >> plane) & kLowBits) * kGather) >> 56);
}

std::uint64_t SpreadGroup(const std::uint8_t* planes, std::size_t row_bytes, std::size_t b) {
  return kSpread[planes[b]] | kSpread[planes[row_bytes + b]] << 1 |
         kSpread[planes[2 * row_bytes + b]] << 2 | kSpread[planes[3 * row_bytes + b]] << 3;
}

// --- Vector paths: from group `b` on, as many groups as they take whole; each returns the first
// group left for the next path.

#if defined(__x86_64__) || defined(__i386__)

// Thirty-two pixels at a time in AVX2 registers, where the processor has them.
__attribute__((target("avx2"))) std::size_t PackThirtyTwos(const std::uint8_t* pixels,
                                                           std::size_t whole, std::uint8_t* planes,
                                                           std::size_t row_bytes, std::size_t b) {
  // Each group's bytes reversed, so the mask's top bit is the leftmost pixel.
  const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7,
                                           6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  for (; b + 4 <= whole; b += 4) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + 8 * b));
    v = _mm256_shuffle_epi8(v, reverse);
    const std::uint32_t masks[4] = {
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 7))),
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 6))),
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 5))),
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 4)))};
    for (std::size_t plane = 0; plane < 4; ++plane)
      std::memcpy(planes + plane * row_bytes + b, &masks[plane], 4);
  }
  return b;
}

template <bool kXor>
__attribute__((target("avx2"))) std::size_t UnpackThirtyTwos(const std::uint8_t* planes,
                                                             std::size_t row_bytes,
                                                             std::size_t whole,
                                                             std::uint8_t* pixels, std::size_t b) {
  // Byte k of the four plane bytes spread over the eight pixels of group k.
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2,
                                          2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
  const __m256i bits = _mm256_setr_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1,
                                        -128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
  for (; b + 4 <= whole; b += 4) {
    __m256i colours = _mm256_setzero_si256();
    for (std::size_t plane = 0; plane < 4; ++plane) {
      std::int32_t four;
      std::memcpy(&four, planes + plane * row_bytes + b, 4);
      const __m256i v = _mm256_shuffle_epi8(_mm256_set1_epi32(four), spread);
      const __m256i set = _mm256_cmpeq_epi8(_mm256_and_si256(v, bits), bits);
      colours = _mm256_or_si256(
          colours, _mm256_and_si256(set, _mm256_set1_epi8(static_cast<char>(1 << plane))));
    }
    auto* out = reinterpret_cast<__m256i*>(pixels + 8 * b);
    if constexpr (kXor) colours = _mm256_xor_si256(colours, _mm256_loadu_si256(out));
    _mm256_storeu_si256(out, colours);
  }
  return b;
}

#endif

// Sixteen pixels at a time in SSE2 registers (every x86-64 has them).

#if defined(__SSE2__)

std::size_t PackSixteens(const std::uint8_t* pixels, std::size_t whole, std::uint8_t* planes,
                         std::size_t row_bytes, std::size_t b) {
  for (; b + 2 <= whole; b += 2) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 8 * b));
    // Each group's bytes reversed, so the mask's top bit is the leftmost pixel.
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    // Bit `plane` of every byte moved to its top bit: the shift never carries across the byte
    // that the mask reads.
    const std::uint16_t masks[4] = {
        static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 7))),
        static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 6))),
        static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 5))),
        static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 4)))};
    // Low byte first: the first group's byte, then the second's.
    for (std::size_t plane = 0; plane < 4; ++plane)
      std::memcpy(planes + plane * row_bytes + b, &masks[plane], 2);
  }
  return b;
}

// Bit `plane` of the sixteen pixels' colours, where the plane's bits are set.
__m128i PlaneColours(__m128i two_bytes_eight_times, int plane) {
  const __m128i bits = _mm_set_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  const __m128i set = _mm_cmpeq_epi8(_mm_and_si128(two_bytes_eight_times, bits), bits);
  return _mm_and_si128(set, _mm_set1_epi8(static_cast<char>(1 << plane)));
}

template <bool kXor>
std::size_t UnpackSixteens(const std::uint8_t* planes, std::size_t row_bytes, std::size_t whole,
                           std::uint8_t* pixels, std::size_t b) {
  for (; b + 2 <= whole; b += 2) {
    std::uint16_t two[4];
    for (std::size_t plane = 0; plane < 4; ++plane)
      std::memcpy(&two[plane], planes + plane * row_bytes + b, 2);
    // The four planes' two bytes side by side, then each byte repeated eight times.
    __m128i v = _mm_cvtsi32_si128(two[0] | two[1] << 16);
    v = _mm_insert_epi16(_mm_insert_epi16(v, two[2], 2), two[3], 3);
    v = _mm_unpacklo_epi8(v, v);
    const __m128i low = _mm_unpacklo_epi16(v, v), high = _mm_unpackhi_epi16(v, v);
    __m128i colours = _mm_or_si128(PlaneColours(_mm_unpacklo_epi32(low, low), 0),
                                   PlaneColours(_mm_unpackhi_epi32(low, low), 1));
    colours = _mm_or_si128(colours, _mm_or_si128(PlaneColours(_mm_unpacklo_epi32(high, high), 2),
                                                 PlaneColours(_mm_unpackhi_epi32(high, high), 3)));
    auto* out = reinterpret_cast<__m128i*>(pixels + 8 * b);
    if constexpr (kXor) colours = _mm_xor_si128(colours, _mm_loadu_si128(out));
    _mm_storeu_si128(out, colours);
  }
  return b;
}

#else

std::size_t PackSixteens(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t,
                         std::size_t b) {
  return b;
}
template <bool kXor>
std::size_t UnpackSixteens(const std::uint8_t*, std::size_t, std::size_t, std::uint8_t*,
                           std::size_t b) {
  return b;
}

#endif

PlanarPath Resolve(PlanarPath path) {
  if (path == PlanarPath::Best) {
    static const PlanarPath best = PlanarPathAvailable(PlanarPath::Avx2)   ? PlanarPath::Avx2
                                   : PlanarPathAvailable(PlanarPath::Sse2) ? PlanarPath::Sse2
                                                                           : PlanarPath::Portable;
    return best;
  }
  return PlanarPathAvailable(path) ? path : PlanarPath::Portable;
}

template <bool kXor>
void Unpack(const std::uint8_t* planes, int width, std::uint8_t* pixels, PlanarPath path) {
  const std::size_t row_bytes = PlanarRowBytes(width);
  const std::size_t whole = static_cast<std::size_t>(width) / 8;
  std::size_t b = 0;
  path = Resolve(path);
#if defined(__x86_64__) || defined(__i386__)
  if (path == PlanarPath::Avx2) b = UnpackThirtyTwos<kXor>(planes, row_bytes, whole, pixels, b);
#endif
  if (path != PlanarPath::Portable) b = UnpackSixteens<kXor>(planes, row_bytes, whole, pixels, b);
  for (; b < whole; ++b) {
    std::uint64_t group = SpreadGroup(planes, row_bytes, b);
    if constexpr (kXor) {
      std::uint64_t under;
      std::memcpy(&under, pixels + 8 * b, 8);
      group ^= under;
    }
    std::memcpy(pixels + 8 * b, &group, 8);
  }
  // The last, partial group touches only the pixels the row has.
  if (const std::size_t rest = static_cast<std::size_t>(width) % 8; rest != 0) {
    std::uint64_t group = SpreadGroup(planes, row_bytes, whole);
    if constexpr (kXor) {
      group ^= LoadPartial(pixels + 8 * whole, rest);
    }
    StorePartial(pixels + 8 * whole, group, rest);
  }
}

}  // namespace

bool PlanarPathAvailable(PlanarPath path) {
  switch (path) {
    case PlanarPath::Best:
    case PlanarPath::Portable:
      return true;
    case PlanarPath::Sse2:
#if defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case PlanarPath::Avx2:
#if defined(__x86_64__) || defined(__i386__)
      return __builtin_cpu_supports("avx2");
#else
      return false;
#endif
  }
  return false;
}

void PackPlanarRow(const std::uint8_t* pixels, int width, std::uint8_t* planes, PlanarPath path) {
  const std::size_t row_bytes = PlanarRowBytes(width);
  const std::size_t whole = static_cast<std::size_t>(width) / 8;
  std::size_t b = 0;
  path = Resolve(path);
#if defined(__x86_64__) || defined(__i386__)
  if (path == PlanarPath::Avx2) b = PackThirtyTwos(pixels, whole, planes, row_bytes, b);
#endif
  if (path != PlanarPath::Portable) b = PackSixteens(pixels, whole, planes, row_bytes, b);
  for (; b < whole; ++b) {
    std::uint64_t group;
    std::memcpy(&group, pixels + 8 * b, 8);
    PackGroup(group, planes, row_bytes, b);
  }
  if (const std::size_t rest = static_cast<std::size_t>(width) % 8; rest != 0) {
    // The missing pixels read as clear bits.
    PackGroup(LoadPartial(pixels + 8 * whole, rest), planes, row_bytes, whole);
  }
}

void UnpackPlanarRow(const std::uint8_t* planes, int width, std::uint8_t* pixels, PlanarPath path) {
  Unpack<false>(planes, width, pixels, path);
}

void XorPlanarRow(const std::uint8_t* planes, int width, std::uint8_t* pixels, PlanarPath path) {
  Unpack<true>(planes, width, pixels, path);
}

}  // namespace bevel::console
