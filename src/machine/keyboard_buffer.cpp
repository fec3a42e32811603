/*
 * Queues typed keys first in, first out; a push onto a full queue drops the new key, and reading
 * an empty one gives nullopt.
 */
#include "machine/keyboard_buffer.hpp"

namespace bevel::machine {

void KeyboardBuffer::Push(KeyPress key) {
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

}  // namespace bevel::machine
