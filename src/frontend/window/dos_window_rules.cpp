#include "frontend/window/dos_window_rules.hpp"

namespace bevel::frontend {

namespace {

DosWindowStep AfterRelease(const DosWindowFacts& facts, DosWindowStep when_over) {
  if (!facts.released) return DosWindowStep::Release;
  return facts.since_released < kReleaseWait ? DosWindowStep::Wait : when_over;
}

}  // namespace

DosWindowStep NextDosWindowStep(const DosWindowFacts& facts) {
  switch (facts.parent) {
    case DosWindowParent::Other:
      // In a frame: taken from there, the frame would stand empty and the window manager still
      // count the window as its own.
      return AfterRelease(facts, DosWindowStep::GiveUp);
    case DosWindowParent::Root:
      // A window manager that does not frame its windows (or is slow to give one back) still
      // marks it as held; once it had time to let go, the window is taken in all the same.
      if (facts.managed) return AfterRelease(facts, DosWindowStep::TakeIn);
      return DosWindowStep::TakeIn;
    case DosWindowParent::Bevel:
      // Unmapped with its picture's window mapped: DOSBox waits for the map that a window
      // manager would have made, or that Bevel took away when it asked for the window back.
      return !facts.mapped && facts.content_mapped ? DosWindowStep::Map : DosWindowStep::Keep;
  }
  return DosWindowStep::Keep;
}

bool DosKeyboardLost(const DosFocusFacts& facts) {
  if (facts.on_dosbox) return false;
  if (facts.on_bevel || facts.on_nothing) return true;
  return facts.bevel_active.value_or(false);
}

bool ShowsDosProgram(std::optional<std::string_view> title, std::chrono::milliseconds since_first) {
  if (since_first >= kStartUpAtMost) return true;
  return title && !title->empty() && *title != "DOSBox";
}

}  // namespace bevel::frontend
