#include "frontend/window/dos_window.hpp"

#include <cstdlib>
#include <optional>
#include <string_view>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(BEVEL_HAVE_X11) && defined(BEVEL_HAVE_XRES)
#define BEVEL_DOS_WINDOW_X11 1
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/keysym.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <vector>

#include "frontend/window/dos_window_owner.hpp"
#endif

#include "frontend/window/sdl_x11.hpp"

namespace bevel::frontend {

namespace {

// A test's stand-in for a window system other than X11.
bool OwnWindowsAsked() {
  const char* asked = std::getenv("BEVEL_DOS_WINDOW");
  return asked != nullptr && std::string_view(asked) == "own";
}

}  // namespace

#if defined(BEVEL_DOS_WINDOW_X11)

namespace {

// Xlib has one error handler for the process: errors on our connection are noted here, the
// others go on to the handler that was there before.
std::atomic<Display*> own_display{nullptr};
std::atomic<bool> request_failed{false};
XErrorHandler previous_handler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  if (display == own_display.load()) {
    request_failed = true;
    return 0;
  }
  return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

// A window that appeared while a command runs is looked at until it has a class, and one with the
// command's class until it names its process; one that has neither after this many looks is no
// SDL window.
constexpr int kCandidateLooks = 300;

// Closes our connection; the error handler from before ours comes back only where ours still
// stands, since a handler put in after ours must stay.
void CloseOwnDisplay(Display* display) {
  const XErrorHandler current = XSetErrorHandler(previous_handler);
  if (current != &OnXError) XSetErrorHandler(current);
  own_display = nullptr;
  XCloseDisplay(display);
}

// Whether the server can tell which process made a window (X-Resource 1.2).
bool ServerTellsProcesses(Display* display) {
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  return XResQueryExtension(display, &event_base, &error_base) != 0 &&
         XResQueryVersion(display, &major, &minor) != 0 &&
         (major > 1 || (major == 1 && minor >= 2));
}

}  // namespace

struct DosWindow::X {
  SDL_Window* sdl_window = nullptr;
  Display* display = nullptr;
  Window root = 0;
  Window bevel = 0;   // Bevel's X window while a command runs
  Window dosbox = 0;  // DOSBox's window, once taken in
  Atom net_wm_pid = None;
  bool watching = false;
  pid_t session = -1;  // the command's that is watched for
  bool focused = false;
  Window focus_before = 0;
  struct Candidate {
    Window window;
    int looks;
  };
  std::vector<Candidate> candidates;

  // Runs the requests of `send` and waits for their answers: false when any of them failed.
  template <typename Send>
  bool Try(Send send) {
    request_failed = false;
    send();
    XSync(display, False);
    return !request_failed;
  }

  Window BevelWindow() const {
    const std::optional<X11Window> x11 = X11WindowOf(sdl_window);
    return x11 ? x11->window : 0;
  }

  // The program's name when `window` carries the class `wanted`; nullopt when it does not, an
  // empty name when it has no class yet.
  std::optional<std::string> ProgramOf(Window window, const std::string& wanted) {
    XClassHint hint{nullptr, nullptr};
    Status got = 0;
    if (!Try([&] { got = XGetClassHint(display, window, &hint); })) return std::nullopt;
    if (got == 0) return std::string();
    const std::string name = hint.res_name != nullptr ? hint.res_name : "";
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
    return ProgramInClass(name, wanted);
  }

  // The process of the client that made `window`, as the server knows it from its connection.
  std::optional<pid_t> ServerPid(Window window) {
    XResClientIdSpec spec{window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    Status status = !Success;
    const bool answered =
        Try([&] { status = XResQueryClientIds(display, 1, &spec, &count, &ids); });
    std::optional<pid_t> pid;
    for (long i = 0; answered && status == Success && i < count && !pid; ++i) {
      const pid_t told = XResGetClientPid(&ids[i]);  // -1: no process known (over TCP, say)
      if (told > 0) pid = told;
    }
    if (ids != nullptr) XResClientIdsDestroy(count, ids);
    return pid;
  }

  // The process `window` names as its own (_NET_WM_PID).
  std::optional<pid_t> WindowPid(Window window) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    int got = !Success;
    const bool answered = Try([&] {
      got = XGetWindowProperty(display, window, net_wm_pid, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data);
    });
    std::optional<pid_t> pid;
    if (answered && got == Success && type == XA_CARDINAL && format == 32 && items == 1 &&
        data != nullptr) {
      long value = 0;  // a property of format 32 comes as longs
      std::memcpy(&value, data, sizeof value);
      if (value > 0 && value <= std::numeric_limits<pid_t>::max()) pid = static_cast<pid_t>(value);
    }
    if (data != nullptr) XFree(data);
    return pid;
  }

  WindowOwner OwnerOf(Window window) {
    WindowOwnerFacts facts;
    facts.server_pid = ServerPid(window);
    facts.window_pid = WindowPid(window);
    LookAtProcess(facts);
    return JudgeWindowOwner(facts, session);
  }

  void GrabFullScreenKey(bool grab) {
    const unsigned int locks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
    for (const KeySym key : {XK_Return, XK_KP_Enter}) {
      const KeyCode code = XKeysymToKeycode(display, key);
      if (code == 0) continue;
      for (const unsigned int lock : locks) {
        if (grab)
          XGrabKey(display, code, Mod1Mask | lock, bevel, False, GrabModeAsync, GrabModeAsync);
        else
          XUngrabKey(display, code, Mod1Mask | lock, bevel);
      }
    }
  }
};

DosWindow::DosWindow(SDL_Window* window) {
  if (window == nullptr || OwnWindowsAsked()) return;
  const std::optional<X11Window> x11 = X11WindowOf(window);
  if (!x11) return;
  Display* display = XOpenDisplay(DisplayString(x11->display));
  if (display == nullptr) return;
  x_ = std::make_unique<X>();
  x_->sdl_window = window;
  x_->display = display;
  x_->root = DefaultRootWindow(display);
  own_display = display;
  previous_handler = XSetErrorHandler(&OnXError);
  // Without the server's word on whose a window is, no window is taken in.
  bool tells = false;
  if (!x_->Try([&] { tells = ServerTellsProcesses(display); }) || !tells) {
    CloseOwnDisplay(display);
    x_.reset();
    return;
  }
  x_->net_wm_pid = XInternAtom(display, "_NET_WM_PID", False);
}

DosWindow::~DosWindow() {
  if (!x_) return;
  Release();
  CloseOwnDisplay(x_->display);
}

bool DosWindow::available() const {
  return x_ != nullptr;
}

std::optional<std::string> DosWindow::NewClass() {
  class_.clear();
  if (!x_) return std::nullopt;
  std::optional<std::string> made = NewDosWindowClass();
  if (made) class_ = *made;
  return made;
}

bool DosWindow::taken_in() const {
  return x_ && x_->dosbox != 0;
}

DosWindow::Change DosWindow::Follow(const WindowLayout& area, pid_t session) {
  if (!x_) return Change::Nothing;
  X& x = *x_;
  Change change = Change::Nothing;
  if (x.watching && x.session != session) change = Release();  // another command's
  if (!x.watching) {
    x.bevel = x.BevelWindow();
    if (x.bevel == 0) return change;
    x.session = session;
    // New top-level windows are told of from now on; any there already are looked at too.
    x.Try([&] { XSelectInput(x.display, x.root, SubstructureNotifyMask); });
    x.watching = true;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x.display, x.root, &root, &parent, &children, &count) != 0) {
      // A window from before the command has its class by now: one look.
      for (unsigned int i = 0; i < count; ++i)
        x.candidates.push_back({children[i], kCandidateLooks - 1});
      if (children != nullptr) XFree(children);
    }
  }
  while (XPending(x.display) > 0) {
    XEvent event;
    XNextEvent(x.display, &event);
    if (event.type == CreateNotify && event.xcreatewindow.parent == x.root)
      x.candidates.push_back({event.xcreatewindow.window, 0});
    if (event.type == KeyPress && x.dosbox != 0) change = Change::ToggleFullScreen;
  }

  if (x.dosbox == 0) {
    for (std::size_t i = 0; i < x.candidates.size();) {
      X::Candidate& candidate = x.candidates[i];
      const auto program = x.ProgramOf(candidate.window, class_);
      // Whose it is is asked only of a window with the command's class, which is rare.
      const WindowOwner owner =
          program && !program->empty() ? x.OwnerOf(candidate.window) : WindowOwner::Other;
      const bool look_again = program && (program->empty() || owner == WindowOwner::NotYet);
      if (look_again && ++candidate.looks < kCandidateLooks) {
        ++i;
        continue;
      }
      const Window found = candidate.window;
      x.candidates.erase(x.candidates.begin() + static_cast<std::ptrdiff_t>(i));
      if (owner != WindowOwner::DosBox) continue;
      // Taken in: a child of Bevel's window, which shows black around it and keeps Alt+Enter.
      Window focus = 0;
      int revert = 0;
      XGetInputFocus(x.display, &focus, &revert);
      const bool moved = x.Try([&] {
        XReparentWindow(x.display, found, x.bevel, area.left, area.top);
        XSetWindowBackground(x.display, x.bevel, BlackPixel(x.display, DefaultScreen(x.display)));
        XClearWindow(x.display, x.bevel);
      });
      if (!moved) continue;
      x.GrabFullScreenKey(true);
      x.focus_before = focus;
      x.dosbox = found;
      x.focused = false;
      x.candidates.clear();
      program_ = *program;
      change = Change::TakenIn;
      break;
    }
    if (x.dosbox == 0) return change;
  }

  XWindowAttributes attributes{};
  Window focus = 0;
  int revert = 0;
  if (!x.Try([&] {
        XGetWindowAttributes(x.display, x.dosbox, &attributes);
        XGetInputFocus(x.display, &focus, &revert);
      })) {
    x.dosbox = 0;  // gone: DOSBox ended
    Release();
    return Change::LetGo;
  }
  // Centred on the emulated screen's area, whatever size DOSBox's picture has now.
  const int left = area.left + (area.width() - attributes.width) / 2;
  const int top = area.top + (area.height() - attributes.height) / 2;
  if (attributes.x != left || attributes.y != top)
    x.Try([&] { XMoveWindow(x.display, x.dosbox, left, top); });
  // The keyboard is DOSBox's once its window shows, and again whenever it fell back to Bevel's.
  const bool keyboard_lost = focus == x.bevel || focus == PointerRoot || focus == None;
  if (attributes.map_state == IsViewable && (!x.focused || keyboard_lost)) {
    x.focused = x.Try([&] { XSetInputFocus(x.display, x.dosbox, RevertToParent, CurrentTime); });
  }
  return change;
}

DosWindow::Change DosWindow::Release() {
  if (!x_ || !x_->watching) return Change::Nothing;
  X& x = *x_;
  const bool had = x.dosbox != 0 || !program_.empty();
  if (had) {
    // A DOSBox still standing goes back to a window of its own rather than stay inside ours.
    if (x.dosbox != 0) x.Try([&] { XReparentWindow(x.display, x.dosbox, x.root, 0, 0); });
    x.Try([&] {
      x.GrabFullScreenKey(false);
      XSetWindowBackgroundPixmap(x.display, x.bevel, None);
    });
    const bool before_was_other = x.focus_before != 0 && x.focus_before != PointerRoot &&
                                  x.focus_before != x.dosbox && x.focus_before != x.bevel;
    if (!before_was_other ||
        !x.Try([&] { XSetInputFocus(x.display, x.focus_before, RevertToParent, CurrentTime); }))
      x.Try([&] { XSetInputFocus(x.display, x.bevel, RevertToParent, CurrentTime); });
  }
  x.Try([&] { XSelectInput(x.display, x.root, NoEventMask); });
  while (XPending(x.display) > 0) {
    XEvent event;
    XNextEvent(x.display, &event);
  }
  x.watching = false;
  x.session = -1;
  x.dosbox = 0;
  x.focused = false;
  x.candidates.clear();
  program_.clear();
  return had ? Change::LetGo : Change::Nothing;
}

#else

struct DosWindow::X {};

DosWindow::DosWindow(SDL_Window*) {
  (void)OwnWindowsAsked;
}
DosWindow::~DosWindow() = default;
bool DosWindow::available() const {
  return false;
}
std::optional<std::string> DosWindow::NewClass() {
  return std::nullopt;
}
bool DosWindow::taken_in() const {
  return false;
}
DosWindow::Change DosWindow::Follow(const WindowLayout&, pid_t) {
  return Change::Nothing;
}
DosWindow::Change DosWindow::Release() {
  return Change::Nothing;
}

#endif

}  // namespace bevel::frontend
