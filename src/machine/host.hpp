// How the emulated PC meets the world: the frontend (a window, or headless with a script) is
// the machine's host. The machine asks it for the time and hands it the moments when the shell
// waits, with an input sink to push input into and a read-only view of the display; never the
// machine itself.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/keyboard_buffer.hpp"
#include "console/mouse_driver.hpp"
#include "machine/display_view.hpp"

namespace bevel::machine {

class Machine;

// Where a host puts what comes from outside: the pointer, its buttons and wheel, the keys and
// pasted text; the clock when a script sets it; and the end of a running command's input, or of
// the command.
class InputSink {
 public:
  virtual void PointerMoved(int x, int y) = 0;
  // With the modifier keys held (modifier::kShift, ...): Shift selects text over a command's
  // screen even where the program takes the mouse.
  virtual void ButtonChanged(console::MouseButton button, bool down, std::uint8_t modifiers) = 0;
  void ButtonChanged(console::MouseButton button, bool down) { ButtonChanged(button, down, 0); }
  // The wheel turned `notches` (positive: away from the user).
  virtual void WheelTurned(int notches, std::uint8_t modifiers) = 0;
  virtual void KeyTyped(console::KeyPress key) = 0;
  // Text the user pasted (UTF-8): a running command takes it as a paste, the desktop as the keys
  // that type it into a text field.
  virtual void Pasted(std::string_view text) = 0;
  // "HH:MM:SS" or "HH:MM:SS MM-DD-YYYY" (the date stays when not given); a text that is neither
  // changes nothing.
  virtual void SetClock(std::string_view text) = 0;
  // The keyboard will type no more: a running command sees end of input, once. True when this
  // call gave it to the command.
  virtual bool EndOfInput() = 0;
  // Ends a running command and everything it started.
  virtual void HangUpCommand() = 0;

 protected:
  ~InputSink() = default;
};

// What a host is handed at its turn.
struct HostTurn {
  // Implicit: a machine hands its host its input sink and its display this way.
  HostTurn(Machine& machine);
  InputSink& input;
  DisplayView display;
};

// A running command's pseudo-terminal as a host sees it: something to wait on (readable when
// the command has output or hung up), which command it belongs to, and the command's terminal
// session, which holds every process it started (DOSBox too) but those that left on purpose.
// Nothing is read or written through it.
class CommandWake {
 public:
  CommandWake(int fd, std::uint64_t command, pid_t session = -1)
      : fd_(fd), command_(command), session_(session) {}
  int poll_fd() const { return fd_; }
  std::uint64_t command() const { return command_; }
  // The session's id (-1: none known). It stays the command's until the command has ended.
  pid_t session() const { return session_; }

 private:
  int fd_;
  std::uint64_t command_;
  pid_t session_;
};

// What the shell was polling when it found nothing new.
enum class WaitReason {
  Input,    // the mouse or the keyboard
  Time,     // the time of day, until it moves on
  Retrace,  // the display's vertical retrace
};

// A window that shows DOS programs inside itself: the size of its area for the emulated screen,
// in window pixels, the X window class that the DOSBox of the command about to start is to give
// its window (a new one for each command), and whether the display's OpenGL is only software
// (DOSBox then scales its picture without it).
struct DosScreenPlace {
  int width = 0, height = 0;
  std::string window_class;
  bool software_opengl = false;
};

// The host's selections that a paste takes text from: X's primary selection (what was last
// selected, pasted with the middle button or Shift+Insert), and the clipboard (Ctrl+Shift+V).
enum class Selection { Primary, Clipboard };

// What the user chose for the host's window, each part only when it changed: its scale (screen
// pixels per pixel of the emulated screen, 0 for the largest that fits) and whether it fills
// the screen.
struct WindowWish {
  std::optional<int> scale;
  std::optional<bool> fullscreen;
};

// Thrown through the shell when the machine is switched off (the window closed, the script
// used up). Only main catches it.
struct PowerOff {
  int status = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // The machine's own steady time in microseconds, starting near 0.
  virtual std::uint64_t NowMicros() = 0;

  // The shell found nothing new. Block until input may have arrived, or until `deadline_us`
  // (machine time). May throw PowerOff.
  virtual void Wait(const HostTurn& turn, WaitReason reason, std::uint64_t deadline_us) = 0;

  // A command runs. Block until `wake` is readable (it may have output), input has arrived for
  // it, or `deadline_us`. May throw PowerOff (the command is hung up first).
  virtual void WaitForCommand(const HostTurn& turn, const CommandWake& wake,
                              std::uint64_t deadline_us) = 0;

  // True when a person sits at the keyboard, so the failure report may wait for a key.
  virtual bool InteractiveKeyboard() const = 0;

  // A line for the person at the machine that the emulated screen has no place for (the desktop
  // was rebuilt from elsewhere, say), shown for a few seconds wherever the host shows such
  // things. A host with no use for it leaves it.
  virtual void Notice(std::string_view /*text*/) {}

  // Asked as each command starts: where a DOS program it runs is shown, when that is inside the
  // host's own window; none when DOSBox is to open a window of its own (or has no display). The
  // place's class is for this command alone.
  virtual std::optional<DosScreenPlace> DosScreen() { return std::nullopt; }

  // The user chose another size for the host's window: a host with a window makes it so at once,
  // another leaves it.
  virtual void WindowWished(const WindowWish& /*wish*/) {}

  // The text a selection holds now; empty when it holds none, or the host has no such thing.
  virtual std::string SelectionText(Selection /*which*/) { return {}; }
  // The user selected `text` on the emulated screen: the host's primary selection, for other
  // programs (and a middle click) to paste.
  virtual void SetPrimarySelection(std::string_view /*text*/) {}
  // The running command named the host's window `title` (printable characters, 120 at most);
  // empty when the plain title is to come back, as after the command.
  virtual void CommandTitle(std::string_view /*title*/) {}
  // The running command rang the bell: at most twice a second, however often it rings.
  virtual void Bell() {}
};

}  // namespace bevel::machine
