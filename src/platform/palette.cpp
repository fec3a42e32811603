/*
 * Saves the adapter's 256 colours through its ports and fades between them and a single colour.
 * SavePalette has to fill the tables before either fade, since CheckFade refuses tables of another
 * size. Each fade writes whole intermediate palettes, one per retrace, and then an exact end
 * palette. Going to a colour counts k up; coming back runs the same steps with k going down.
 */
#include "platform/palette.hpp"

#include <cmath>

#include "platform/failure.hpp"

namespace bevel::platform {

namespace {

constexpr std::uint16_t kReadIndexPort = 0x3C7;
constexpr std::uint16_t kWriteIndexPort = 0x3C8;
constexpr std::uint16_t kDataPort = 0x3C9;
constexpr std::uint16_t kInputStatusPort = 0x3DA;
constexpr std::uint8_t kRetraceBit = 0x08;
constexpr int kEntries = 256;
constexpr int kLargestComponent = 63;

// Read through unsigned char, as a code above 127 would turn negative where char is signed.
int Component(const std::string& table, int entry) {
  return static_cast<unsigned char>(table[static_cast<std::size_t>(entry)]);
}

// A fade needs a saved palette to start or end on, and a colour the adapter can hold.
void CheckFade(const SavedPaletteTables& saved, int red, int green, int blue) {
  // Runs before the first port write, so a refused fade leaves the displayed colours as they were.
  for (const std::string* table : {&saved.Red, &saved.Green, &saved.Blue})
    if (table->size() != kEntries) Fail(message::kIllegalFunctionCall);
  for (int component : {red, green, blue})
    if (component < 0 || component > kLargestComponent) Fail(message::kIllegalFunctionCall);
}

void WriteStep(Ports& ports, const SavedPaletteTables& saved, int red, int green, int blue, int k,
               int steps) {
  // One start index serves all 256 entries, because the adapter moves to the next entry after
  // three data writes. Red, green and blue must therefore keep this order.
  ports.WritePort(kWriteIndexPort, 0);
  for (int i = 0; i < kEntries; ++i) {
    ports.WritePort(kDataPort, FadeStepValue(Component(saved.Red, i), red, k, steps));
    ports.WritePort(kDataPort, FadeStepValue(Component(saved.Green, i), green, k, steps));
    ports.WritePort(kDataPort, FadeStepValue(Component(saved.Blue, i), blue, k, steps));
  }
  WaitForRetrace(ports);
}

struct Colour {
  int red, green, blue;
};

// The closing write: every entry from its own start index, then one more retrace.
template <typename EntryColour>
void WriteEndPalette(Ports& ports, EntryColour colour_of) {
  for (int i = 0; i < kEntries; ++i) {
    const auto [red, green, blue] = colour_of(i);
    ports.WritePort(kWriteIndexPort, static_cast<std::uint8_t>(i));
    ports.WritePort(kDataPort, static_cast<std::uint8_t>(red));
    ports.WritePort(kDataPort, static_cast<std::uint8_t>(green));
    ports.WritePort(kDataPort, static_cast<std::uint8_t>(blue));
  }
  WaitForRetrace(ports);
}

}  // namespace

std::uint8_t FadeStepValue(int saved, int target, int k, int steps) {
  // With no steps there is nothing to divide by, so the target is the answer.
  if (saved == target || steps <= 0) return static_cast<std::uint8_t>(target);
  // (t - v) * k is exact; one division, then round half to even.
  const double moved = static_cast<double>((target - saved) * k) / steps;
  // Saved 10, target 63, step 1 of 2: 10 + 26.5 is 36.5, which becomes 36 in the default rounding
  // mode. k = 0 gives the saved value and k = steps the target.
  return static_cast<std::uint8_t>(std::nearbyint(saved + moved));
}

void WaitForRetrace(Ports& ports) {
  // Waits for the bit to be set, then for it to clear. With the first loop alone, several calls
  // could pass within one retrace.
  while ((ports.ReadPort(kInputStatusPort) & kRetraceBit) == 0) {
  }
  while ((ports.ReadPort(kInputStatusPort) & kRetraceBit) != 0) {
  }
}

void SavePalette(Ports& ports, SavedPaletteTables& saved) {
  saved.Red.assign(kEntries, '\0');
  saved.Green.assign(kEntries, '\0');
  saved.Blue.assign(kEntries, '\0');
  // The read index also advances by itself after each red, green and blue.
  ports.WritePort(kReadIndexPort, 0);
  for (std::size_t i = 0; i < kEntries; ++i) {
    saved.Red[i] = static_cast<char>(ports.ReadPort(kDataPort));
    saved.Green[i] = static_cast<char>(ports.ReadPort(kDataPort));
    saved.Blue[i] = static_cast<char>(ports.ReadPort(kDataPort));
  }
}

// Steps of 0 or fewer have no steps to show (and nothing to divide by): only the end palette is
// written, with its retrace.
void FadeToColour(Ports& ports, const SavedPaletteTables& saved, std::int16_t& red,
                  std::int16_t& green, std::int16_t& blue, std::int16_t& steps) {
  CheckFade(saved, red, green, blue);
  // Both ends are included, so 4 steps write 5 palettes before the closing one. k is an int, so it
  // can pass even a step count of 32767.
  for (int k = 0; steps > 0 && k <= steps; ++k) WriteStep(ports, saved, red, green, blue, k, steps);
  WriteEndPalette(ports, [&](int) { return Colour{red, green, blue}; });
}

void FadeFromColour(Ports& ports, const SavedPaletteTables& saved, std::int16_t& red,
                    std::int16_t& green, std::int16_t& blue, std::int16_t& steps) {
  CheckFade(saved, red, green, blue);
  // k = steps is the plain colour and k = 0 the saved palette, so counting down brings the picture
  // back.
  for (int k = steps; steps > 0 && k >= 0; --k) WriteStep(ports, saved, red, green, blue, k, steps);
  WriteEndPalette(ports, [&](int i) {
    return Colour{Component(saved.Red, i), Component(saved.Green, i), Component(saved.Blue, i)};
  });
}

}  // namespace bevel::platform
