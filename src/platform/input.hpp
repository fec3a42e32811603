// The input service: the keys in the keyboard buffer, the mouse buttons as the driver shows them,
// and the failure report's pause for the keyboard. A key comes as the window or the script gave it
// to the machine: its character, or an extended key's scan code, with the modifier keys held. The
// keys a paste types are for a text field alone: the reads but ReadFieldKey pass over them (a
// pasted blank must not press a button).
#pragma once

#include <cstdint>
#include <optional>

#include "console/keyboard_buffer.hpp"

namespace bevel::platform {

// What the shell makes of a key's scan code, in one place: an extended key (character 0) is its
// scan code; a key that types a character has none.
constexpr std::optional<std::uint8_t> ExtendedScan(const console::KeyPress& key) {
  if (key.character != 0) return std::nullopt;
  return key.scan;
}

class Input {
 public:
  // The next key; nothing when none waits. It returns at once.
  virtual std::optional<console::KeyPress> ReadKey() = 0;
  // The key ReadKey would return, left in the buffer.
  virtual std::optional<console::KeyPress> PeekKey() = 0;
  // The same as ReadKey for a text field, which takes pasted keys as typed ones.
  virtual std::optional<console::KeyPress> ReadFieldKey() = 0;
  // Empties the keyboard buffer without waiting.
  virtual void DiscardKeys() = 0;
  // Forgets the keys and mouse events no read has taken yet: the next "get" finds the pointer
  // and its buttons as they are now.
  virtual void DiscardInput() = 0;
  // Whether a mouse button is down as the driver shows it now; no wait.
  virtual bool MouseButtonHeld() const = 0;
  // How many input events (moves, button changes, keys) have arrived so far.
  virtual std::uint64_t InputEvents() const = 0;

  // The failure report's pause: true when a person sits at the keyboard; the pause lets keys
  // typed just before the failure land, then throws them away.
  virtual bool InteractiveKeyboard() const = 0;
  virtual void PauseAndDiscardKeys(std::uint64_t micros) = 0;

 protected:
  ~Input() = default;
};

}  // namespace bevel::platform
