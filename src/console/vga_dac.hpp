// The VGA's colour table (DAC): 256 entries of three 6-bit values, written and read through a
// start entry and a data port that moves on after every third access.
#pragma once

#include <array>
#include <cstdint>

namespace bevel::console {

struct Rgb6 {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

// The 16 standard colours of the graphics and text screens; entries 16 and up are black.
extern const std::array<Rgb6, 16> kStandardColours;

class VgaDac {
 public:
  VgaDac() { LoadStandardColours(); }

  void SetReadIndex(std::uint8_t entry);   // port 3C7h
  void SetWriteIndex(std::uint8_t entry);  // port 3C8h
  std::uint8_t ReadData();                 // port 3C9h
  void WriteData(std::uint8_t value);      // port 3C9h, low six bits kept

  void LoadStandardColours();
  // Every entry at once, as an earlier entries() gave them.
  void SetEntries(const std::array<Rgb6, 256>& entries);
  const Rgb6& Entry(int i) const { return entries_[static_cast<std::size_t>(i)]; }
  const std::array<Rgb6, 256>& entries() const { return entries_; }
  std::uint64_t generation() const { return generation_; }

 private:
  std::array<Rgb6, 256> entries_{};
  std::uint8_t read_entry_ = 0, read_component_ = 0;
  std::uint8_t write_entry_ = 0, write_component_ = 0;
  std::uint64_t generation_ = 1;
};

// 6-bit DAC value to 8 bits: round(v * 255 / 63), so 63 is 255 and 42 is 170.
constexpr std::uint8_t Expand6To8(std::uint8_t v) {
  return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}

}  // namespace bevel::console
