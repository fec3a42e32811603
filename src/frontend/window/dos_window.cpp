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
#include <chrono>
#include <cstring>
#include <limits>
#include <vector>

#include "frontend/window/dos_window_owner.hpp"
#include "frontend/window/dos_window_rules.hpp"
#include "frontend/window/screen_picture.hpp"
#include "frontend/window/x_errors.hpp"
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

// Errors on our connection are noted here, by the module's Xlib error handler (which has no room
// for a context of ours); the others are not ours.
std::atomic<Display*> own_display{nullptr};
std::atomic<bool> request_failed{false};

bool TakesError(Display* display, const XErrorEvent&) {
  if (display != own_display.load()) return false;
  request_failed = true;
  return true;
}

using Clock = std::chrono::steady_clock;

// A window that appeared while a command runs is looked at until it has a class, and one with the
// command's class until it names its process; one that has neither by then is no SDL window.
constexpr Clock::duration kCandidateTime = std::chrono::seconds(3);
// DOSBox destroys its window just before it makes the next: in between, Bevel's window stays
// black this long before the emulated screen shows again.
constexpr Clock::duration kNextWindowTime = std::chrono::milliseconds(1000);
// Where a window of DOSBox's start-up waits inside Bevel's window: mapped, as DOSBox needs, but
// wholly outside it, so nothing of it shows (a window is at most 32767 pixels from its parent).
constexpr int kOutOfSight = -16384;
constexpr long kWithdrawnState = 0;  // ICCCM's WM_STATE values: Withdrawn, Normal, Iconic

// Closes our connection, whose errors are ours no more.
void CloseOwnDisplay(Display* display) {
  StopTakingXErrors(&TakesError);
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

// The 8 bits of a colour channel under `mask` in an image's pixel.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long top = mask >> shift;
  const unsigned long value = (pixel & mask) >> shift;
  return static_cast<std::uint8_t>(value * 255 / top);
}

}  // namespace

struct DosWindow::X {
  SDL_Window* sdl_window = nullptr;
  Display* display = nullptr;
  Window root = 0;
  Window bevel = 0;  // Bevel's X window while a command runs
  Atom net_wm_pid = None;
  Atom wm_state = None;
  Atom net_active_window = None;
  Atom net_supporting_wm_check = None;
  bool watching = false;
  pid_t session = -1;  // the command's that is watched for

  struct Candidate {
    Window window;
    Clock::time_point since;
    bool look;  // its properties changed since it was looked at
    bool once;  // it stood before the command: looked at once
  };
  std::vector<Candidate> candidates;

  // The window of the command's DOSBox that is worked on. DOSBox has one at a time: it makes
  // the next only after it destroyed the one before.
  Window dosbox = 0;
  bool released = false;  // its window manager was asked to let go of it
  Clock::time_point released_at;
  bool shown = false;                           // it shows the program (else it waits out of sight)
  bool focused = false;                         // it was given the keyboard
  std::optional<Clock::time_point> first_seen;  // the command's first DOSBox window

  // Bevel's window shows DOSBox's: black, keys grabbed for Alt+Enter and PrintScreen.
  bool holding = false;
  std::optional<Clock::time_point> without_window;  // holding, with no window since
  Window focus_before = 0;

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

  // The first value of a 32-bit property of `window`, of the type `type`.
  std::optional<long> LongProperty(Window window, Atom property, Atom type) {
    Atom got_type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    int got = !Success;
    const bool answered = Try([&] {
      got = XGetWindowProperty(display, window, property, 0, 1, False, type, &got_type, &format,
                               &items, &after, &data);
    });
    std::optional<long> value;
    if (answered && got == Success && got_type == type && format == 32 && items >= 1 &&
        data != nullptr) {
      long first = 0;  // a property of format 32 comes as longs
      std::memcpy(&first, data, sizeof first);
      value = first;
    }
    if (data != nullptr) XFree(data);
    return value;
  }

  // The process `window` names as its own (_NET_WM_PID).
  std::optional<pid_t> WindowPid(Window window) {
    const std::optional<long> value = LongProperty(window, net_wm_pid, XA_CARDINAL);
    if (!value || *value <= 0 || *value > std::numeric_limits<pid_t>::max()) return std::nullopt;
    return static_cast<pid_t>(*value);
  }

  WindowOwner OwnerOf(Window window) {
    WindowOwnerFacts facts;
    facts.server_pid = ServerPid(window);
    facts.window_pid = WindowPid(window);
    LookAtProcess(facts);
    return JudgeWindowOwner(facts, session);
  }

  // The window's title (WM_NAME); nullopt when it has none.
  std::optional<std::string> TitleOf(Window window) {
    char* name = nullptr;
    Status got = 0;
    if (!Try([&] { got = XFetchName(display, window, &name); }) || got == 0 || name == nullptr)
      return std::nullopt;
    std::string title(name);
    XFree(name);
    return title;
  }

  void GrabKeys(bool grab) {
    const unsigned int locks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
    const struct {
      KeySym key;
      unsigned int modifiers;
    } keys[] = {{XK_Return, Mod1Mask}, {XK_KP_Enter, Mod1Mask}, {XK_Print, 0}};
    for (const auto& key : keys) {
      const KeyCode code = XKeysymToKeycode(display, key.key);
      if (code == 0) continue;
      for (const unsigned int lock : locks) {
        if (grab)
          XGrabKey(display, code, key.modifiers | lock, bevel, False, GrabModeAsync, GrabModeAsync);
        else
          XUngrabKey(display, code, key.modifiers | lock, bevel);
      }
    }
  }

  // Takes in the events the server sent: new windows, changed ones, gone ones and the keys.
  void ReadEvents(Changes& changes) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      switch (event.type) {
        case CreateNotify:
          // An override-redirect window is no window of DOSBox's (its full screen's is one).
          if (event.xcreatewindow.parent == root && !event.xcreatewindow.override_redirect)
            Watch(event.xcreatewindow.window, false);
          break;
        case PropertyNotify:
          for (Candidate& candidate : candidates)
            if (candidate.window == event.xproperty.window) candidate.look = true;
          break;
        case DestroyNotify:
          std::erase_if(candidates, [&](const Candidate& candidate) {
            return candidate.window == event.xdestroywindow.window;
          });
          if (event.xdestroywindow.window == dosbox) Forget();
          break;
        case KeyPress:
          if (holding) {
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key == XK_Print) changes.print_screen = true;
            if (key == XK_Return || key == XK_KP_Enter) changes.toggle_full_screen = true;
          }
          break;
        default:
          break;  // the rest only wakes Bevel up to look again
      }
    }
  }

  // A top-level window to look at; its changes, its end and its focus are told from now on.
  void Watch(Window window, bool once) {
    XSelectInput(display, window, StructureNotifyMask | PropertyChangeMask | FocusChangeMask);
    candidates.push_back({window, Clock::now(), true, once});
  }

  void Forget() {
    dosbox = 0;
    released = false;
    shown = false;
    focused = false;
  }

  // Looks at the windows that changed: one of the command's DOSBox becomes the one worked on,
  // since DOSBox's newest window is the one it shows.
  void LookAtCandidates(const std::string& wanted, std::string& program) {
    const Clock::time_point now = Clock::now();
    for (std::size_t i = 0; i < candidates.size();) {
      Candidate& candidate = candidates[i];
      bool keep = now - candidate.since < kCandidateTime && !candidate.once;
      if (candidate.look || candidate.once) {
        candidate.look = false;
        const auto name = ProgramOf(candidate.window, wanted);
        // Whose it is is asked only of a window with the command's class, which is rare.
        const WindowOwner owner =
            name && !name->empty() ? OwnerOf(candidate.window) : WindowOwner::Other;
        keep = keep && name && (name->empty() || owner == WindowOwner::NotYet);
        if (owner == WindowOwner::DosBox) {
          Forget();
          dosbox = candidate.window;
          program = *name;
          if (!first_seen) first_seen = now;
          keep = false;
        }
      }
      if (keep) {
        ++i;
      } else {
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }

  struct Standing {
    DosWindowFacts facts;
    XWindowAttributes attributes;
  };
  // Where DOSBox's window stands and what holds it; nullopt when it is gone.
  std::optional<Standing> StandingOf(Window window) {
    Standing standing{};
    Window root_of = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Status listed = 0;
    if (!Try([&] {
          listed = XQueryTree(display, window, &root_of, &parent, &children, &count);
          XGetWindowAttributes(display, window, &standing.attributes);
        }) ||
        listed == 0) {
      if (children != nullptr) XFree(children);
      return std::nullopt;
    }
    DosWindowFacts& facts = standing.facts;
    facts.parent = parent == root    ? DosWindowParent::Root
                   : parent == bevel ? DosWindowParent::Bevel
                                     : DosWindowParent::Other;
    facts.mapped = standing.attributes.map_state != IsUnmapped;
    for (unsigned int i = 0; i < count && !facts.content_mapped; ++i) {
      XWindowAttributes child{};
      if (Try([&] { XGetWindowAttributes(display, children[i], &child); }))
        facts.content_mapped = child.map_state != IsUnmapped;
    }
    if (children != nullptr) XFree(children);
    const std::optional<long> state = LongProperty(window, wm_state, wm_state);
    facts.managed = state && *state != kWithdrawnState;
    facts.released = released;
    facts.since_released =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - released_at);
    return standing;
  }

  // Bevel's window shows DOSBox's from now on: black around it, Alt+Enter and PrintScreen kept.
  void Hold(Changes& changes) {
    without_window.reset();
    if (holding) return;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    focus_before = focus;
    Try([&] {
      XSetWindowBackground(display, bevel, BlackPixel(display, DefaultScreen(display)));
      XClearWindow(display, bevel);
      XSelectInput(display, bevel, FocusChangeMask);
      GrabKeys(true);
    });
    holding = true;
    changes.taken_in = true;
  }

  // The screen and the keyboard are Bevel's again.
  void LetGo(Changes& changes) {
    if (!holding) return;
    holding = false;
    without_window.reset();
    Try([&] {
      GrabKeys(false);
      XSelectInput(display, bevel, NoEventMask);
      XSetWindowBackgroundPixmap(display, bevel, None);
    });
    const bool before_was_other = focus_before != 0 && focus_before != PointerRoot &&
                                  focus_before != root && focus_before != bevel &&
                                  focus_before != dosbox;
    if (!before_was_other ||
        !Try([&] { XSetInputFocus(display, focus_before, RevertToParent, CurrentTime); }))
      Try([&] { XSetInputFocus(display, bevel, RevertToParent, CurrentTime); });
    changes.let_go = true;
  }

  // Brings DOSBox's window one step nearer to being shown inside Bevel's, and keeps it there.
  void Work(const WindowLayout& area, Changes& changes) {
    const std::optional<Standing> standing = StandingOf(dosbox);
    if (!standing) {
      Forget();  // gone: DOSBox ended, or makes its next
      return;
    }
    switch (NextDosWindowStep(standing->facts)) {
      case DosWindowStep::TakeIn: {
        // Out of a window manager's reach first, so that no map request of DOSBox's reaches it
        // any more (one already on its way finds the window taken).
        XSetWindowAttributes unmanaged{};
        unmanaged.override_redirect = True;
        if (Try([&] {
              XChangeWindowAttributes(display, dosbox, CWOverrideRedirect, &unmanaged);
              XReparentWindow(display, dosbox, bevel, kOutOfSight, kOutOfSight);
            }))
          Hold(changes);
        return;  // placed at the next look, when the server has its new place
      }
      case DosWindowStep::Release:
        // As a client withdraws its own window (ICCCM 4.1.4): unmapped, and the root told so.
        Try([&] { XWithdrawWindow(display, dosbox, DefaultScreen(display)); });
        released = true;
        released_at = Clock::now();
        return;
      case DosWindowStep::Wait:
        return;
      case DosWindowStep::GiveUp:
        Forget();  // it stays DOSBox's own window, in the window manager's frame
        return;
      case DosWindowStep::Map:
        Try([&] { XMapWindow(display, dosbox); });
        return;
      case DosWindowStep::Keep:
        break;
    }
    Hold(changes);
    Place(area, standing->attributes);
  }

  // Centred on the emulated screen's area once it shows the program, whatever size DOSBox's
  // picture has now; out of sight until then. The keyboard is DOSBox's once it shows, and again
  // whenever it fell back to Bevel's.
  void Place(const WindowLayout& area, const XWindowAttributes& attributes) {
    if (!shown) {
      const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
          Clock::now() - first_seen.value_or(Clock::now()));
      const std::optional<std::string> title = TitleOf(dosbox);
      shown =
          ShowsDosProgram(title ? std::optional<std::string_view>(*title) : std::nullopt, since);
    }
    const int left = shown ? area.left + (area.width() - attributes.width) / 2 : kOutOfSight;
    const int top = shown ? area.top + (area.height() - attributes.height) / 2 : kOutOfSight;
    if (attributes.x != left || attributes.y != top)
      Try([&] { XMoveWindow(display, dosbox, left, top); });
    if (!shown || attributes.map_state != IsViewable) return;
    if (!focused || DosKeyboardLost(FocusFacts()))
      focused = Try([&] { XSetInputFocus(display, dosbox, RevertToParent, CurrentTime); });
  }

  DosFocusFacts FocusFacts() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    DosFocusFacts facts;
    facts.on_bevel = focus == bevel;
    facts.on_nothing = focus == None || focus == PointerRoot || focus == root;
    facts.on_dosbox = focus == dosbox;
    if (!facts.on_nothing && !facts.on_bevel && !facts.on_dosbox) {
      const std::optional<long> manager = LongProperty(root, net_supporting_wm_check, XA_WINDOW);
      facts.on_nothing = manager && static_cast<Window>(*manager) == focus;
    }
    if (!facts.on_dosbox && !facts.on_bevel && !facts.on_nothing) {
      Window root_of = 0, parent = 0;
      Window* children = nullptr;
      unsigned int count = 0;
      Status listed = 0;
      Try([&] { listed = XQueryTree(display, focus, &root_of, &parent, &children, &count); });
      if (children != nullptr) XFree(children);
      facts.on_dosbox = listed != 0 && parent == dosbox;
    }
    if (const std::optional<long> active = LongProperty(root, net_active_window, XA_WINDOW))
      facts.bevel_active = *active == 0 || static_cast<Window>(*active) == bevel;
    return facts;
  }
};

DosWindow::DosWindow(SDL_Window* window) : window_(window) {}

void DosWindow::Connect() {
  if (connected_) return;
  connected_ = true;
  SDL_Window* window = window_;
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
  TakeXErrors(&TakesError);
  // Without the server's word on whose a window is, no window is taken in.
  bool tells = false;
  if (!x_->Try([&] { tells = ServerTellsProcesses(display); }) || !tells) {
    CloseOwnDisplay(display);
    x_.reset();
    return;
  }
  x_->net_wm_pid = XInternAtom(display, "_NET_WM_PID", False);
  x_->wm_state = XInternAtom(display, "WM_STATE", False);
  x_->net_active_window = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  x_->net_supporting_wm_check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
}

DosWindow::~DosWindow() {
  if (!x_) return;
  Release();
  CloseOwnDisplay(x_->display);
}

bool DosWindow::available() {
  Connect();
  return x_ != nullptr;
}

std::optional<std::string> DosWindow::NewClass() {
  class_.clear();
  Connect();
  if (!x_) return std::nullopt;
  std::optional<std::string> made = NewDosWindowClass();
  if (made) class_ = *made;
  return made;
}

bool DosWindow::taken_in() const {
  return x_ && x_->holding;
}

int DosWindow::fd() const {
  return x_ && x_->watching ? ConnectionNumber(x_->display) : -1;
}

DosWindow::Changes DosWindow::Follow(const WindowLayout& area, pid_t session) {
  Changes changes;
  if (!x_) return changes;
  X& x = *x_;
  if (x.watching && x.session != session) changes = Release();  // another command's
  if (!x.watching) {
    x.bevel = x.BevelWindow();
    if (x.bevel == 0) return changes;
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
        if (children[i] != x.bevel) x.Watch(children[i], true);
      if (children != nullptr) XFree(children);
    }
  }
  // What the server tells while Bevel works is looked at in the same call: the events the
  // requests below bring in are already read from the connection.
  for (int pass = 0; pass < 8; ++pass) {
    x.ReadEvents(changes);
    x.LookAtCandidates(class_, program_);
    if (x.dosbox != 0) x.Work(area, changes);
    if (QLength(x.display) == 0) break;
  }
  if (x.holding && x.dosbox == 0) {
    // DOSBox makes its next window, or has ended, or a window manager kept its window.
    const Clock::time_point now = Clock::now();
    if (!x.without_window) x.without_window = now;
    if (now - *x.without_window >= kNextWindowTime) x.LetGo(changes);
  }
  if (changes.let_go && !x.holding) changes.taken_in = false;
  return changes;
}

DosWindow::Changes DosWindow::Release() {
  Changes changes;
  if (!x_ || !x_->watching) return changes;
  X& x = *x_;
  if (x.dosbox != 0) {
    // A DOSBox still standing goes back to a window of its own rather than stay inside ours,
    // where a window manager may frame it again.
    const std::optional<X::Standing> standing = x.StandingOf(x.dosbox);
    if (standing && standing->facts.parent == DosWindowParent::Bevel) {
      XSetWindowAttributes managed{};
      managed.override_redirect = False;
      x.Try([&] {
        XChangeWindowAttributes(x.display, x.dosbox, CWOverrideRedirect, &managed);
        XReparentWindow(x.display, x.dosbox, x.root, 0, 0);
      });
    }
  }
  x.LetGo(changes);
  x.Try([&] { XSelectInput(x.display, x.root, NoEventMask); });
  for (const X::Candidate& candidate : x.candidates)
    x.Try([&] { XSelectInput(x.display, candidate.window, NoEventMask); });
  while (XPending(x.display) > 0) {
    XEvent event;
    XNextEvent(x.display, &event);
  }
  x.watching = false;
  x.session = -1;
  x.Forget();
  x.first_seen.reset();
  x.candidates.clear();
  program_.clear();
  return changes;
}

std::optional<DisplayImage> DosWindow::Capture(const WindowLayout& area) {
  if (!x_ || !x_->watching) return std::nullopt;
  X& x = *x_;
  XImage* image = nullptr;
  if (!x.Try([&] {
        image = XGetImage(x.display, x.bevel, area.left, area.top,
                          static_cast<unsigned int>(area.width()),
                          static_cast<unsigned int>(area.height()), AllPlanes, ZPixmap);
      }) ||
      image == nullptr) {
    if (image != nullptr) XDestroyImage(image);
    return std::nullopt;
  }
  std::vector<Rgb8> pixels;
  pixels.reserve(static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height));
  for (int y = 0; y < image->height; ++y) {
    for (int x_at = 0; x_at < image->width; ++x_at) {
      const unsigned long pixel = XGetPixel(image, x_at, y);
      pixels.push_back({Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                        Channel(pixel, image->blue_mask)});
    }
  }
  const int width = image->width, height = image->height;
  XDestroyImage(image);
  return PaletteImage(width, height, pixels);
}

#else

struct DosWindow::X {};

DosWindow::DosWindow(SDL_Window* window) : window_(window) {
  (void)OwnWindowsAsked;
  (void)connected_;
}
DosWindow::~DosWindow() = default;
void DosWindow::Connect() {}
bool DosWindow::available() {
  return false;
}
std::optional<std::string> DosWindow::NewClass() {
  return std::nullopt;
}
bool DosWindow::taken_in() const {
  return false;
}
int DosWindow::fd() const {
  return -1;
}
DosWindow::Changes DosWindow::Follow(const WindowLayout&, pid_t) {
  return {};
}
DosWindow::Changes DosWindow::Release() {
  return {};
}
std::optional<DisplayImage> DosWindow::Capture(const WindowLayout&) {
  return std::nullopt;
}

#endif

}  // namespace bevel::frontend
