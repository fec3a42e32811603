// A DOS program on Bevel's own screen, as on the PC: DOSBox's window is taken into Bevel's window
// as a child, centred on the emulated screen's area, and has the keyboard while it runs; when it
// ends the keyboard is Bevel's again. The window taken in is the one that carries the class Bevel
// made for the running command, and that the X server says a DOSBox of that command made (see
// dos_window_owner.hpp); any other client's window stays where it is, whatever its name. This
// needs an X11 window (XWayland counts) on a server that tells a client's process (the X-Resource
// extension); anywhere else DOSBox keeps a window of its own.
//
// A window manager may have framed or mapped DOSBox's window before Bevel sees it: it is asked
// to let go first (see dos_window_rules.hpp), and a window it keeps is left to it, so that the
// program shows in a window of its own. DOSBox's windows of its start-up (its logo) are taken in
// too, but kept out of sight, so the screen stays black until the program's first frame.
//
// It talks to the X server on a connection of its own, so SDL's event queue never sees its
// events, and every window it touches may vanish at any moment (DOSBox ends, crashes): errors on
// its connection are noted, never fatal.
#pragma once

#include <SDL.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frontend/display_image.hpp"
#include "frontend/window/screen_frame.hpp"

namespace bevel::frontend {

class DosWindow {
 public:
  // `window` is Bevel's, owned by the caller. With BEVEL_DOS_WINDOW=own in the environment (a
  // test's way to stand for a window system other than X11) it stays unavailable. The connection
  // is opened only by Connect (or the first NewClass), so the window's first frame does not wait
  // for it.
  explicit DosWindow(SDL_Window* window);
  ~DosWindow();
  DosWindow(const DosWindow&) = delete;
  DosWindow& operator=(const DosWindow&) = delete;

  // Opens the connection to the X server, once; afterwards it does nothing.
  void Connect();
  // Whether DOS programs can be shown inside the window (connecting first).
  bool available();
  // A new class for the command about to start, which its DOSBox's window is to carry followed
  // by a blank and the program's name; the class before it is looked for no more. Nullopt when
  // DOS programs cannot be shown inside the window.
  std::optional<std::string> NewClass();

  // What a look found; any of them at once.
  struct Changes {
    bool taken_in = false;            // DOSBox's window is shown inside Bevel's now
    bool let_go = false;              // it ended (or stays DOSBox's own): the screen is Bevel's
    bool toggle_full_screen = false;  // Alt+Enter was pressed while DOSBox had the keyboard
    bool print_screen = false;        // PrintScreen, likewise
  };
  // A command runs in the terminal session `session`: looks for its DOSBox's window and takes it
  // in, or keeps the one taken in centred on `area` (where the emulated screen sits in the
  // window). What was taken in for another session is let go first.
  Changes Follow(const WindowLayout& area, pid_t session);
  // No command runs any more: whatever was taken in is let go.
  Changes Release();
  // While DOSBox's window is taken in, and while DOSBox makes its next one in its place: Bevel's
  // window shows black around it, and nothing of the emulated screen.
  bool taken_in() const;
  // The DOS program's name, as its window's class gives it ("KEEN.EXE").
  const std::string& program() const { return program_; }
  // The descriptor of the connection to the X server while a command is followed, readable when
  // the server has told something new; -1 otherwise.
  int fd() const;
  // What Bevel's window shows over `area`, read from the X server (DOSBox's picture and the black
  // around it); nullopt when the server does not give it.
  std::optional<DisplayImage> Capture(const WindowLayout& area);

 private:
  struct X;
  SDL_Window* window_;
  bool connected_ = false;  // Connect was called
  std::unique_ptr<X> x_;
  std::string class_;
  std::string program_;
};

}  // namespace bevel::frontend
