// The BIOS keyboard buffer: ordinary keys as their character, extended keys as character 0
// followed by the scan code.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace bevel::machine {

struct KeyPress {
  std::uint8_t character = 0;  // 0 for an extended key
  std::uint8_t scan = 0;       // scan code of an extended key
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// Scan codes of the extended keys the frontends deliver.
namespace scan {
inline constexpr std::uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kHome = 71, kEnd = 79,
                              kPageUp = 73, kPageDown = 81, kInsert = 82, kDelete = 83, kF1 = 59,
                              kF10 = 68, kF11 = 133, kF12 = 134;
}

class KeyboardBuffer {
 public:
  // Far more than the BIOS's fifteen keys: a script types whole lines at once and nothing typed
  // may be lost.
  static constexpr std::size_t kCapacity = 4096;

  void Push(KeyPress key);
  std::optional<KeyPress> Pop();
  std::optional<KeyPress> Front() const;
  bool Empty() const { return keys_.empty(); }
  void Clear() { keys_.clear(); }

 private:
  std::deque<KeyPress> keys_;
};

}  // namespace bevel::machine
