#include "desktop/desktop_icons.hpp"

#include <cmath>

#include "desktop/picture.hpp"
#include "draw/pixel_font.hpp"
#include "platform/item_reader.hpp"

namespace bevel::desktop {

namespace {

std::size_t Entry(float icon_count) {
  const auto i = static_cast<long>(std::nearbyint(icon_count));
  if (i < 1 || i > context::kIconTableEntries)
    platform::Fail(
        platform::message::kSubscriptOutOfRange, platform::Where::current(),
        "the icon list holds more than " + std::to_string(context::kIconTableEntries) + " icons");
  return static_cast<std::size_t>(i);
}

std::int16_t Coordinate(std::string_view text) {
  const auto value = platform::ConvertNumberText(text);
  if (!value)
    platform::Fail(platform::message::kOverflow, platform::Where::current(),
                   platform::Quoted(text) + " is not a whole number from -32768 to 32767");
  return *value;
}

}  // namespace

void LoadDesktopIcons(context::Shell& shell) {
  context::SharedState& s = shell.state;
  context::IconTableColumns& t = s.IconTable;
  platform::Platform& p = shell.platform;
  int n = 0;
  s.IconCount = 1;
  p.OpenForReading(kDesktopIconList, 2);
  do {
    const std::string item = p.ReadItem(2);
    ++n;
    switch (n) {
      // clang-format off
      case 1: t.IconFile[Entry(s.IconCount)] = item; break;
      case 2: t.IconX[Entry(s.IconCount)] = Coordinate(item); break;
      case 3: t.IconY[Entry(s.IconCount)] = Coordinate(item); break;
      case 4: t.IconProgram[Entry(s.IconCount)] = item; break;
      case 5: t.IconLabel[Entry(s.IconCount)] = item; break;
      // clang-format on
      default:
        n = 0;
        s.IconCount += 1;
        break;
    }
  } while (!p.EndOfFile(2));
  p.Close(2);

  const int entries = static_cast<int>(std::nearbyint(s.IconCount));
  for (int i = 1; i <= entries; ++i) {
    const std::size_t e = Entry(static_cast<float>(i));
    DrawIcon(shell, t.IconFile[e], t.IconX[e], t.IconY[e]);
    draw::DrawText(shell.platform, t.IconLabel[e], t.IconX[e] - 20, t.IconY[e] + 44,
                   s.ShellSettings.TextColour, draw::kNoShadow);
  }
}

}  // namespace bevel::desktop
