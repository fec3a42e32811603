/*
 * Host reports go into a queue, and the driver's "get" function plays them back into the state
 * that programs see. Two sets of position and buttons result: the host's latest, and the one shown
 * so far, which trails it while events wait. Both are held inside the range, and generation_ rises
 * when the shown pointer moves, appears or vanishes.
 */
#include "console/mouse_driver.hpp"

#include <algorithm>

namespace bevel::console {

namespace {
std::int16_t Signed(std::uint16_t v) {
  return static_cast<std::int16_t>(v);
}
}  // namespace

int MouseDriver::ClampX(int x) const {
  return std::clamp(x, min_x_, max_x_);
}
int MouseDriver::ClampY(int y) const {
  return std::clamp(y, min_y_, max_y_);
}

void MouseDriver::HostMove(int x, int y) {
  host_x_ = ClampX(x);
  host_y_ = ClampY(y);
  // Merging may leave the event's buttons alone: a button change queues its own event, so none has
  // happened since that movement. After a press, moves to 20 and then 30 leave one event at 30.
  if (!pending_.empty() && !pending_.back().is_button) {
    pending_.back().x = host_x_;  // movements between two button changes merge
    pending_.back().y = host_y_;
  } else {
    pending_.push_back({false, host_x_, host_y_, host_buttons_});
  }
}

void MouseDriver::HostButton(MouseButton button, bool down) {
  const auto bit = static_cast<std::uint16_t>(1u << static_cast<unsigned>(button));
  const std::uint16_t next = down ? (host_buttons_ | bit) : (host_buttons_ & ~bit);
  // A repeated report of the same state queues nothing, so it cannot use up a "get".
  if (next == host_buttons_) return;
  host_buttons_ = next;
  pending_.push_back({true, host_x_, host_y_, host_buttons_});
}

void MouseDriver::DropPendingEvents() {
  pending_.clear();
  Apply({false, host_x_, host_y_, host_buttons_});
}

void MouseDriver::Apply(const Event& event) {
  if (event.x != x_ || event.y != y_) ++generation_;
  // Clamped again because the range may have narrowed while the event waited.
  x_ = ClampX(event.x);
  y_ = ClampY(event.y);
  buttons_ = event.buttons;
}

void MouseDriver::Interrupt(Registers& r) {
  namespace f = mouse_function;
  switch (r.ax) {
    case f::kReset:  // driver present, three buttons
      visibility_ = -1;
      min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 479;
      r.ax = 0xFFFF;
      r.bx = 3;
      ++generation_;
      break;
    case f::kShowCursor:
      // The counter stops at 0, so surplus shows are not saved up; two hides from 0 give -2 and
      // need two shows.
      if (visibility_ < 0 && ++visibility_ == 0) ++generation_;
      break;
    case f::kHideCursor:
      if (visibility_-- == 0) ++generation_;
      break;
    case f::kGetPositionAndButtons:
      // Show queued events up to and including the next button change, so that no press or
      // release goes unseen.
      while (!pending_.empty()) {
        const Event event = pending_.front();
        pending_.pop_front();
        Apply(event);
        if (event.is_button) break;
      }
      r.bx = buttons_;
      r.cx = static_cast<std::uint16_t>(x_);
      r.dx = static_cast<std::uint16_t>(y_);
      break;
    case f::kSetPosition:
      x_ = ClampX(Signed(r.cx));
      y_ = ClampY(Signed(r.dx));
      host_x_ = x_;
      host_y_ = y_;
      ++generation_;
      break;
    case f::kSetHorizontalRange:
      // Ordering the bounds keeps std::clamp's precondition that the low one is not above the high
      // one.
      min_x_ = std::min(Signed(r.cx), Signed(r.dx));
      max_x_ = std::max(Signed(r.cx), Signed(r.dx));
      x_ = ClampX(x_);
      host_x_ = ClampX(host_x_);
      ++generation_;
      break;
    case f::kSetVerticalRange:
      min_y_ = std::min(Signed(r.cx), Signed(r.dx));
      max_y_ = std::max(Signed(r.cx), Signed(r.dx));
      y_ = ClampY(y_);
      host_y_ = ClampY(host_y_);
      ++generation_;
      break;
    default:
      break;
  }
}

}  // namespace bevel::console
