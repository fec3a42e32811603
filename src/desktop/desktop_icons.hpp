// The desktop icon list "C:\Desk.ini": groups of six items (picture, x, y, program, label and a
// separator) read into the icon table, then every icon drawn with its label under it.
#pragma once

#include "context/shell_context.hpp"

namespace bevel::desktop {

inline constexpr const char* kDesktopIconList = "C:\\Desk.ini";

// Fills IconTable and IconCount from the list and draws the icons. The table holds 100 entries;
// a list that reaches a 101st fails with "Subscript out of range".
void LoadDesktopIcons(context::Shell& shell);

}  // namespace bevel::desktop
