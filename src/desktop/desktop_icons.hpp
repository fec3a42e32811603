// The desktop icon list "C:\Desk.ini": groups of six items (picture, x, y, program, label and a
// separator) read into the icon table, then every icon drawn with its label under it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "context/shell_context.hpp"

namespace bevel::desktop {

inline constexpr const char* kDesktopIconList = "C:\\Desk.ini";

// Fills IconTable and IconCount from the list and draws the icons. The table holds 100 entries;
// a list that reaches a 101st fails with "Subscript out of range".
void LoadDesktopIcons(context::Shell& shell);

// The full desktop's icons: the list read as LoadDesktopIcons reads it, but nothing in it ends
// the shell, and each thing wrong is named once on standard error. A missing list gives no
// icons; one that cannot be read gives none either. A blank line where an entry would begin is
// passed over (and named), so the entries after it are read as meant; an entry whose position is
// no number is left out, and a picture that is missing or malformed
// is drawn as a frame of its icon box, its label under it as usual. At most 100 icons are
// shown, the first ones listed.
void LoadFullDesktopIcons(context::Shell& shell);

// An icon position as the full desktop takes it from the list: converted as the classic desktop
// converts it (halves to the even neighbour), but nothing when the text is no number, has more
// after its number, or lies outside -32768 to 32767.
std::optional<std::int16_t> FullDesktopCoordinate(std::string_view text);

}  // namespace bevel::desktop
