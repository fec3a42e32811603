/*
 * Reading and writing each keep their own entry and component counter, so a read sequence can
 * interleave with a write sequence without disturbing it. Three accesses pass through red, green
 * and blue, then step to the next entry. generation_ tells users of the table that colours may
 * have changed.
 */
#include "console/vga_dac.hpp"

namespace bevel::console {

// clang-format off
const std::array<Rgb6, 16> kStandardColours = {{
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},   {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63},  {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};
// clang-format on

void VgaDac::SetReadIndex(std::uint8_t entry) {
  read_entry_ = entry;
  read_component_ = 0;
}

void VgaDac::SetWriteIndex(std::uint8_t entry) {
  write_entry_ = entry;
  write_component_ = 0;
}

std::uint8_t VgaDac::ReadData() {
  const Rgb6& e = entries_[read_entry_];
  const std::uint8_t value = read_component_ == 0 ? e.red : read_component_ == 1 ? e.green : e.blue;
  if (++read_component_ == 3) {
    read_component_ = 0;
    ++read_entry_;  // wraps at 256 like the hardware's 8-bit index
  }
  return value;
}

void VgaDac::WriteData(std::uint8_t value) {
  Rgb6& e = entries_[write_entry_];
  std::uint8_t& component = write_component_ == 0   ? e.red
                            : write_component_ == 1 ? e.green
                                                    : e.blue;
  // Masked before the comparison, so writing 0x7F over 63 counts as no change.
  value &= 0x3F;
  if (component != value) {
    component = value;
    ++generation_;
  }
  if (++write_component_ == 3) {
    write_component_ = 0;
    // The 8-bit entry wraps from 255 to 0, which keeps the index inside the table.
    ++write_entry_;
  }
}

void VgaDac::LoadStandardColours() {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    entries_[i] = i < kStandardColours.size() ? kStandardColours[i] : Rgb6{};
  ++generation_;
}

void VgaDac::SetEntries(const std::array<Rgb6, 256>& entries) {
  entries_ = entries;
  ++generation_;
}

}  // namespace bevel::console
