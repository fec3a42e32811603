/*
 * Makes key presses from typed characters, Ctrl combinations and pasted text, and queues keys
 * first in, first out. PastedKeys builds each key with TypedKey and marks it as pasted; it returns
 * the keys without queuing them.
 */
#include "console/keyboard_buffer.hpp"

#include "console/utf8.hpp"

namespace bevel::console {

KeyPress TypedKey(char32_t c, std::uint8_t modifiers) {
  if (c <= 0xFF) return KeyPress{static_cast<std::uint8_t>(c), 0, modifiers, 0};
  return KeyPress{0, 0, modifiers, c};
}

std::optional<KeyPress> ControlKey(char32_t c, std::uint8_t modifiers) {
  auto character = [modifiers](int code) {
    // Code 0 needs the scan code, or the key would equal an empty KeyPress apart from its
    // modifiers.
    if (code == 0) return KeyPress{0, scan::kNul, modifiers, 0};
    return KeyPress{static_cast<std::uint8_t>(code), 0, modifiers, 0};
  };
  // The low five bits make both 'A' (0x41) and 'a' (0x61) 1, and '@' and space 0.
  if (c == U' ' || (c >= U'@' && c <= U'~')) return character(static_cast<int>(c & 0x1F));
  if (c == U'2') return character(0);
  if (c >= U'3' && c <= U'7') return character(static_cast<int>(c - U'3') + 0x1B);
  if (c == U'8' || c == U'?') return character(0x7F);
  if (c == U'/') return character(0x1F);
  return std::nullopt;
}

std::vector<KeyPress> PastedKeys(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  std::vector<KeyPress> keys;
  for (std::size_t at = 0; at < text.size() && keys.size() < kMaxPastedKeys;) {
    const Utf8Step step = DecodeUtf8(text, at);
    // Advancing before the check steps over malformed bytes too.
    at += step.bytes;
    if (!step.character) continue;
    char32_t c = *step.character;
    // This must precede the blank conversion, so that "a\r\nb" gives three keys, not four.
    if (c == U'\r' && at < text.size() && text[at] == '\n') ++at;  // CR LF is one line end
    if (c == U'\r' || c == U'\n' || c == U'\t') c = U' ';
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c > 0xFF) continue;
    KeyPress key = TypedKey(c);
    key.pasted = true;
    keys.push_back(key);
  }
  return keys;
}

void KeyboardBuffer::Push(KeyPress key) {
  // When full, the new key is dropped and the queued ones stay.
  if (keys_.size() < kCapacity) keys_.push_back(key);
}

std::optional<KeyPress> KeyboardBuffer::Pop() {
  if (keys_.empty()) return std::nullopt;
  const KeyPress key = keys_.front();
  keys_.pop_front();
  return key;
}

std::optional<KeyPress> KeyboardBuffer::Front() const {
  if (keys_.empty()) return std::nullopt;
  return keys_.front();
}

}  // namespace bevel::console
