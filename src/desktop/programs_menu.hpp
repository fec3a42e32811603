// The full desktop's Programs menu: the programs of C:\Programs.ini, or without that file the
// desktop icons that have a program, each run as the Run dialog runs a line.
#pragma once

#include <vector>

#include "context/shell_context.hpp"
#include "desktop/program_list.hpp"
#include "draw/menu_layout.hpp"

namespace bevel::desktop {

// What the menu shows when there is nothing to run; it cannot be taken.
inline constexpr const char* kNoPrograms = "(no programs)";

// The icons 1 to IconCount that have a program, in their order, each under its label (its
// program when it has none).
std::vector<ProgramEntry> IconPrograms(const context::SharedState& state);

// The programs the menu lists: those of Programs.ini when it can be read, else the icons'. What
// is wrong with the list, or that it cannot be read, is given as warnings; a missing list is none.
std::vector<ProgramEntry> ListedPrograms(context::Shell& shell);

// Where a menu of a given size stands, from a point: draw::MenuAbove or draw::MenuFrom.
using MenuPlacement = draw::Rect (*)(int x, int y, draw::MenuSize size);

// Opens the menu where `place` puts it for (x, y) and, once it has closed, runs the program
// taken, the desktop coming back after it.
void ProgramsMenu(context::Shell& shell, MenuPlacement place, int x, int y);

}  // namespace bevel::desktop
