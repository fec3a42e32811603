#include "frontend/window/x_errors.hpp"

#if defined(BEVEL_HAVE_X11)

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdlib>

namespace bevel::frontend {

namespace {

// Room for the module's takers (the window's loss and the DOS window's connection): the first
// ones, oldest first, then none.
constexpr std::size_t kTakers = 4;
std::array<std::atomic<XErrorTaker>, kTakers> takers{};
XErrorHandler previous_handler = nullptr;
bool installed = false;

int OnXError(Display* display, XErrorEvent* error) {
  for (std::size_t i = kTakers; i-- > 0;) {
    const XErrorTaker taker = takers[i].load();
    if (taker != nullptr && taker(display, *error)) return 0;
  }
  return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

}  // namespace

void TakeXErrors(XErrorTaker taker) {
  std::size_t count = 0;
  while (count < kTakers && takers[count].load() != nullptr) {
    if (takers[count].load() == taker) return;
    ++count;
  }
  if (count == kTakers) std::abort();  // more takers than the module has
  takers[count] = taker;               // after the newest, so that the newest is asked first
  if (!installed) {
    previous_handler = XSetErrorHandler(&OnXError);
    installed = true;
  }
}

void StopTakingXErrors(XErrorTaker taker) {
  // The others close up, keeping their order.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < kTakers; ++i) {
    const XErrorTaker standing = takers[i].load();
    if (standing != nullptr && standing != taker) takers[kept++] = standing;
  }
  for (std::size_t i = kept; i < kTakers; ++i) takers[i] = nullptr;
  if (kept > 0 || !installed) return;
  const XErrorHandler current = XSetErrorHandler(previous_handler);
  if (current != &OnXError) XSetErrorHandler(current);
  installed = false;
}

}  // namespace bevel::frontend

#endif
