// The window module's one Xlib error handler. Xlib keeps a single handler for the whole process
// and calls it with no room for a context of ours, so it is owned here: each taker added is asked,
// the newest first, whether an error is its own (noted, never fatal); one that no taker takes
// goes on to the handler that was there before ours (Xlib's own ends the process).
#pragma once

#if defined(BEVEL_HAVE_X11)

#include <X11/Xlib.h>

namespace bevel::frontend {

// True when the error is the taker's. It is called from within Xlib, so it makes no X request.
using XErrorTaker = bool (*)(Display* display, const XErrorEvent& error);

// Asks `taker` of every error from now on; the first taker puts the handler in. A taker already
// added stays as it is.
void TakeXErrors(XErrorTaker taker);

// Asks `taker` no more. With the last taker gone the handler from before ours comes back, but only
// where ours still stands: a handler put in after ours (SDL puts back the one it found when it lets
// go of the display) must stay.
void StopTakingXErrors(XErrorTaker taker);

}  // namespace bevel::frontend

#endif
