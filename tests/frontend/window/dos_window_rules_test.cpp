// How DOSBox's window is taken in from wherever a window manager left it, and when it shows the
// program rather than DOSBox's start-up (its logo).
#include "frontend/window/dos_window_rules.hpp"

#include <gtest/gtest.h>

#include <string>

namespace bevel::frontend {
namespace {

using namespace std::chrono_literals;

// Comparing steps by name makes a failed case print, say, Wait against GiveUp instead of bare enum
// values.
const char* Name(DosWindowStep step) {
  switch (step) {
    case DosWindowStep::TakeIn:
      return "TakeIn";
    case DosWindowStep::Release:
      return "Release";
    case DosWindowStep::Wait:
      return "Wait";
    case DosWindowStep::Map:
      return "Map";
    case DosWindowStep::Keep:
      return "Keep";
    case DosWindowStep::GiveUp:
      return "GiveUp";
  }
  // Reached only by a value outside the enumerators above; it gives the function a result on that
  // path too.
  return "?";
}

// The parent decides first. On the root and unmanaged, the window is taken in whether mapped or
// not. Managed, or inside another parent, it is released once and then waited for; when the time
// is up, one on the root is taken in anyway, while one still framed is given up. Under Bevel it is
// mapped only if its content is mapped and it is not itself.
TEST(DosWindowRules, EachPlaceAWindowManagerLeavesAWindowInHasItsStep) {
  using P = DosWindowParent;
  using S = DosWindowStep;
  // The two times sit on either side of the limit, which is inclusive: at exactly kReleaseWait the
  // waiting is over, and 1 ms earlier it still goes on.
  constexpr auto kLate = kReleaseWait;
  constexpr auto kSoon = kReleaseWait - 1ms;
  struct Case {
    const char* what;
    DosWindowFacts facts;
    DosWindowStep step;
  } cases[] = {
      // parent, mapped, content mapped, managed, released, since released
      {"made, not mapped yet", {P::Root, false, false, false, false, 0ms}, S::TakeIn},
      {"mapped by DOSBox, no window manager", {P::Root, true, true, false, false, 0ms}, S::TakeIn},
      {"map request with a window manager", {P::Root, false, true, false, false, 0ms}, S::TakeIn},
      {"framed, not mapped yet", {P::Other, false, true, true, false, 0ms}, S::Release},
      {"framed and mapped", {P::Other, true, true, true, false, 0ms}, S::Release},
      {"framed, asked to let go", {P::Other, false, true, true, true, kSoon}, S::Wait},
      {"framed, never let go", {P::Other, false, true, true, true, kLate}, S::GiveUp},
      {"framed without WM_STATE yet", {P::Other, true, true, false, false, 0ms}, S::Release},
      {"held unframed", {P::Root, true, true, true, false, 0ms}, S::Release},
      {"held unframed, asked", {P::Root, false, true, true, true, kSoon}, S::Wait},
      {"held unframed, never let go", {P::Root, false, true, true, true, kLate}, S::TakeIn},
      {"let go, back on the root", {P::Root, false, true, false, true, 3ms}, S::TakeIn},
      {"taken in, unmapped by Bevel", {P::Bevel, false, true, false, true, 3ms}, S::Map},
      {"taken in, its map request lost", {P::Bevel, false, true, false, false, 0ms}, S::Map},
      {"taken in before DOSBox's map", {P::Bevel, false, false, false, false, 0ms}, S::Keep},
      {"taken in and mapped", {P::Bevel, true, true, false, false, 0ms}, S::Keep},
      {"taken in, WM_STATE left on it", {P::Bevel, true, true, true, true, kLate}, S::Keep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare their
    // addresses.
    EXPECT_STREQ(Name(NextDosWindowStep(c.facts)), Name(c.step));
  }
}

// The last fact has three values: nullopt when there is no window manager to tell, otherwise
// whether Bevel is the active window. It decides only when the focus is on neither DOSBox, Bevel
// nor nothing: true means the keyboard is taken back, false or nullopt that it stays where it is.
// Focus on nothing counts as lost even with another program active.
TEST(DosWindowRules, TheKeyboardIsTakenBackOnlyFromBevelNowhereOrTheWindowManager) {
  struct Case {
    const char* what;
    DosFocusFacts facts;
    bool lost;
  } cases[] = {
      // on DOSBox, on Bevel, on nothing, Bevel active
      {"DOSBox has it", {true, false, false, std::nullopt}, false},
      {"DOSBox has it, under a window manager", {true, false, false, true}, false},
      {"a click on Bevel's window", {false, true, false, std::nullopt}, true},
      {"a window manager focused Bevel's window", {false, true, false, true}, true},
      {"fell back when a window went", {false, false, true, std::nullopt}, true},
      {"fell back, another program active", {false, false, true, false}, true},
      {"another program took it, no window manager", {false, false, false, std::nullopt}, false},
      {"the person chose another program", {false, false, false, false}, false},
      {"the window manager's own window, Bevel active", {false, false, false, true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DosKeyboardLost(c.facts), c.lost);
  }
}

// Before kStartUpAtMost, a missing title or exactly "DOSBox" means start-up; a longer title shows
// the program at once, even at 0 ms. The match heeds case, so "dosbox" counts as a running title.
// From kStartUpAtMost on, the limit included, the window is shown whatever its title.
TEST(DosWindowRules, TheProgramShowsOnceDosBoxHasItsRunningTitle) {
  struct Case {
    std::optional<std::string> title;
    std::chrono::milliseconds since_first;
    bool shows;
  } cases[] = {
      {std::nullopt, 0ms, false},  // the window of its start and of its OpenGL probe
      {"", 100ms, false},
      {"DOSBox", 400ms, false},  // the logo's
      {"DOSBox 0.74-3, Cpu speed:     3000 cycles, Frameskip  0, Program:  PATTERN", 0ms, true},
      {"DOSBox 0.74-3, Cpu speed: max 100% cycles, Frameskip  0, Program:    KEEN", 900ms, true},
      {"DOSBox-X 2023.10.06: KEEN", 0ms, true},
      {"dosbox", 0ms, true},
      // A DOSBox that never names its window otherwise is shown all the same.
      {"DOSBox", kStartUpAtMost - 1ms, false},
      {"DOSBox", kStartUpAtMost, true},
      {std::nullopt, kStartUpAtMost + 1ms, true},
  };
  for (const Case& c : cases) {
    // Quotes around a real title keep it apart from the words used when there is none. The time is
    // needed as well, since the title "DOSBox" appears in several cases that differ only in that.
    SCOPED_TRACE((c.title ? "\"" + *c.title + "\"" : std::string("no title")) + " after " +
                 std::to_string(c.since_first.count()) + " ms");
    // The view borrows the text held by the case, which outlives the call. The first branch is
    // spelled out as an optional because a plain string_view and nullopt have no common type for
    // the conditional.
    const std::optional<std::string_view> title =
        c.title ? std::optional<std::string_view>(*c.title) : std::nullopt;
    EXPECT_EQ(ShowsDosProgram(title, c.since_first), c.shows);
  }
}

}  // namespace
}  // namespace bevel::frontend
