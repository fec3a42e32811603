// The steps by which Bevel's window takes DOSBox's in, whatever a window manager did with it
// first, and when what it shows is the program rather than DOSBox's own start-up.
//
// DOSBox (through SDL 1.2) makes a new top-level window at each change of its output: one at its
// start, one for its OpenGL probe, one for its logo, one for the program, and one more whenever
// the program switches between OpenGL and plain output. Each is mapped a fraction of a
// millisecond to a few milliseconds after it is made, so a window manager may get the map
// request first: it frames the window and maps it, or is about to. DOSBox meanwhile waits for
// the window to be mapped before it goes on. So a window is taken in from wherever it stands, a
// window manager is asked to let go of one it holds (as a client withdraws its own window), and
// one that DOSBox asked to be mapped is mapped.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace bevel::frontend {

// Where a window of the command's DOSBox stands.
enum class DosWindowParent {
  Root,   // a top-level window, as DOSBox made it (or a window manager gave it back)
  Bevel,  // inside Bevel's window: taken in
  Other,  // inside another window: a window manager's frame
};

struct DosWindowFacts {
  DosWindowParent parent = DosWindowParent::Root;
  bool mapped = false;
  // The window DOSBox draws in, inside this one, is mapped: DOSBox has asked for the window to
  // show (it maps that one first, then this one, and waits).
  bool content_mapped = false;
  bool managed = false;   // it carries WM_STATE, not Withdrawn: a window manager holds it
  bool released = false;  // Bevel has asked the window manager to let go of it
  std::chrono::milliseconds since_released{0};
};

enum class DosWindowStep {
  TakeIn,   // out of any window manager's reach (override-redirect), into Bevel's window
  Release,  // ask the window manager to let go: unmap it and tell the root window so
  Wait,     // the window manager was asked and has not let go yet
  Map,      // DOSBox asked for it to be mapped and nobody else will now
  Keep,     // where it belongs
  GiveUp,   // the window manager keeps it: it stays a window of DOSBox's own
};

// How long a window manager is given to let go of a window before it is left to it.
inline constexpr std::chrono::milliseconds kReleaseWait{1500};

DosWindowStep NextDosWindowStep(const DosWindowFacts& facts);

// Where the keyboard's focus is while DOSBox's window shows inside Bevel's.
struct DosFocusFacts {
  bool on_dosbox = false;  // DOSBox's window, or one inside it
  bool on_bevel = false;   // Bevel's own window
  // None, PointerRoot, the root window or the window manager's own (its _NET_SUPPORTING_WM_CHECK
  // window, where it parks the keyboard as it starts): it fell back.
  bool on_nothing = false;
  // Whether the window manager names Bevel's window (or none) as the active one
  // (_NET_ACTIVE_WINDOW); nullopt without a window manager that says.
  std::optional<bool> bevel_active;
};

// Whether DOSBox is to be given the keyboard again. Bevel takes it back from its own window and
// from nowhere, and, where a window manager says Bevel's window is the active one (or none is),
// from wherever the window manager put it (its own window, as it starts or lets go of one); it
// never takes it from another program the person chose.
bool DosKeyboardLost(const DosFocusFacts& facts);

// DOSBox names its window "DOSBox" alone while it starts (its logo shows then) and gives it its
// running title ("DOSBox 0.74-3, Cpu speed: ...") once the emulated PC runs, a frame before the
// program's first: a window of the command's DOSBox shows the program once its title is another
// one, or at the latest this long after the command's first DOSBox window appeared.
inline constexpr std::chrono::milliseconds kStartUpAtMost{3000};

bool ShowsDosProgram(std::optional<std::string_view> title, std::chrono::milliseconds since_first);

}  // namespace bevel::frontend
