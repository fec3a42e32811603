// Saving the colour table and fading it to and from one colour, one step per displayed frame,
// by programming the adapter's colour-table ports and waiting on its retrace bit.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ports.hpp"

namespace bevel::platform {

// Red, green and blue of the 256 entries, one character per entry whose code is the value.
struct SavedPaletteTables {
  std::string Red, Green, Blue;
};

// Until the next retrace has begun and ended: one frame, as each step of a fade is shown.
void WaitForRetrace(Ports& ports);

void SavePalette(Ports& ports, SavedPaletteTables& saved);
// From the saved palette to (red, green, blue) over `steps` steps.
void FadeToColour(Ports& ports, const SavedPaletteTables& saved, std::int16_t& red,
                  std::int16_t& green, std::int16_t& blue, std::int16_t& steps);
// From (red, green, blue) back to the saved palette.
void FadeFromColour(Ports& ports, const SavedPaletteTables& saved, std::int16_t& red,
                    std::int16_t& green, std::int16_t& blue, std::int16_t& steps);

// The value one component takes at step k of `steps`: the target when v equals it, otherwise
// v + (t - v) * k / steps rounded to the nearest integer, halves to the even neighbour.
std::uint8_t FadeStepValue(int saved, int target, int k, int steps);

}  // namespace bevel::platform
