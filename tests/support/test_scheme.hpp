// The full desktop in the test desktop's colours, every role in its own, set straight into the
// shell's settings for tests that build no desktop from a file.
#pragma once

#include "context/shell_context.hpp"
#include "support/test_desktop.hpp"

namespace bevel::testing {

inline void UseFullTestScheme(context::Settings& s) {
  s.Mode = context::DesktopMode::Full;
  s.ForegroundColour = scheme::kForeground;
  s.Border1Colour = scheme::kBorder1;
  s.BorderLight1Colour = scheme::kBorderLight1;
  s.Border2Colour = scheme::kBorder2;
  s.BorderLight2Colour = scheme::kBorderLight2;
  s.TitleBarColour = scheme::kTitleBar;
  s.TextColour = scheme::kText;
  s.TextHighlightColour = scheme::kTextHighlight;
}

}  // namespace bevel::testing
