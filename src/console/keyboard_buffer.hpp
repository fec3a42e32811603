// The BIOS keyboard buffer: ordinary keys as their character, extended keys as character 0
// followed by the scan code. Each key also carries the modifier keys held with it, a typed
// character that has no byte of its own, and whether it came from the numeric keypad, for the
// terminal: a command sees keys as xterm sends them, while the desktop reads only the character
// and the scan code.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

namespace bevel::console {

// The modifier keys, as bits of xterm's modifier parameter (the parameter is 1 + these bits).
namespace modifier {
inline constexpr std::uint8_t kShift = 1, kAlt = 2, kCtrl = 4;
}

struct KeyPress {
  std::uint8_t character = 0;  // 0 for an extended key, and for a character beyond Latin-1
  std::uint8_t scan = 0;       // scan code of an extended key
  std::uint8_t modifiers = 0;  // the modifier keys held with it (modifier::kShift, ...)
  // A typed character beyond Latin-1 (U+0100 and up): no BIOS character stands for it, so only a
  // command sees it. 0 otherwise.
  char32_t code_point = 0;
  // A key of the numeric keypad with NumLock off: its Enter, + - * / (the character), its
  // digits and its point as the cursor and editing keys they stand for (scan codes), and its
  // middle key (kKeypad5). A command in the keypad's application mode tells them from the others,
  // as xterm does; the desktop reads them as the keys they stand for.
  bool keypad = false;
  // Typed by a paste rather than at the keyboard: only a text field takes it.
  bool pasted = false;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// Scan codes of the extended keys the frontends deliver. kNul is Ctrl+@ (Ctrl+2, Ctrl+Space),
// which the BIOS gives as character 0 with the 2 key's scan code: the NUL character.
// The characters of the keys that type a control character, as the keyboard buffer holds them.
namespace key_character {
inline constexpr std::uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27, kSpace = 32;
}

namespace scan {
inline constexpr std::uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kHome = 71, kEnd = 79,
                              kPageUp = 73, kPageDown = 81, kInsert = 82, kDelete = 83, kF1 = 59,
                              kF10 = 68, kF11 = 133, kF12 = 134, kNul = 3;
// The Super (Windows) and Menu keys the BIOS never had: numbers of our own past its codes. A
// command gets nothing for them, as from xterm.
inline constexpr std::uint8_t kSuper = 219, kMenu = 221;
// The keypad's middle key with NumLock off, which stands for no other key (xterm's Begin).
inline constexpr std::uint8_t kKeypad5 = 76;
}  // namespace scan

// The key that types the printable character `c`: its byte up to U+00FF, its code point above.
KeyPress TypedKey(char32_t c, std::uint8_t modifiers = 0);

// The key Ctrl gives with the key that types `c`, as X's keyboard mapping gives it: a letter, a
// space or one of @ [ \ ] ^ _ ` { | } ~ its control character (NUL as the extended key kNul), and
// the digits 2 to 8, / and ? as a VT220 keyboard has them (2 NUL, 3 to 7 ESC to US, 8 DEL, / US,
// ? DEL).
// Empty for any other character, which Ctrl leaves as it is.
std::optional<KeyPress> ControlKey(char32_t c, std::uint8_t modifiers);

// The keys that type pasted UTF-8 text into the desktop's one-line fields, marked as pasted: its
// characters, each line end (CR LF, CR or LF) and tab as a blank, the line ends at its end
// dropped; control characters, bytes that are not well-formed UTF-8 and characters past U+00FF
// (which the desktop cannot show) type nothing. At most kMaxPastedKeys.
inline constexpr std::size_t kMaxPastedKeys = 1000;
std::vector<KeyPress> PastedKeys(std::string_view text);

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

}  // namespace bevel::console
