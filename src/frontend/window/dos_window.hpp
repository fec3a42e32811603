// A DOS program on Bevel's own screen, as on the PC: DOSBox's window, found by the X window class
// Bevel gave it, is taken into Bevel's window as a child, centred on the emulated screen's area,
// and has the keyboard while it runs; when it ends the keyboard is Bevel's again. This needs an
// X11 window (XWayland counts); anywhere else DOSBox keeps a window of its own.
//
// It talks to the X server on a connection of its own, so SDL's event queue never sees its
// events, and every window it touches may vanish at any moment (DOSBox ends, crashes): errors on
// its connection are noted, never fatal.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "frontend/window/screen_frame.hpp"

namespace bevel::frontend {

class DosWindow {
 public:
  // `window` is Bevel's, owned by the caller. With BEVEL_DOS_WINDOW=own in the environment (a
  // test's way to stand for a window system other than X11) it stays unavailable.
  explicit DosWindow(SDL_Window* window);
  ~DosWindow();
  DosWindow(const DosWindow&) = delete;
  DosWindow& operator=(const DosWindow&) = delete;

  // Whether DOS programs can be shown inside the window.
  bool available() const;
  // The class DOSBox's window is to carry, followed by a blank and the program's name.
  const std::string& window_class() const { return class_; }

  enum class Change {
    Nothing,
    TakenIn,           // DOSBox's window is shown inside Bevel's now
    LetGo,             // it ended; the keyboard is Bevel's again
    ToggleFullScreen,  // Alt+Enter was pressed while DOSBox had the keyboard
  };
  // A command runs: looks for DOSBox's window and takes it in, or keeps the one taken in centred
  // on `area` (where the emulated screen sits in the window).
  Change Follow(const WindowLayout& area);
  // No command runs any more: whatever was taken in is let go.
  Change Release();
  bool taken_in() const;
  // The DOS program's name, as its window's class gives it ("KEEN.EXE").
  const std::string& program() const { return program_; }

 private:
  struct X;
  std::unique_ptr<X> x_;
  std::string class_;
  std::string program_;
};

}  // namespace bevel::frontend
