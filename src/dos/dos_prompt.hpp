// COMMAND.COM, typed as a DOS user types it, opens DOSBox's own DOS prompt on drive C:, unless
// the drive holds a program of that name: that one is a DOS program like any other and runs.
#pragma once

#include <filesystem>
#include <string_view>

#include "dos/dosbox_launch.hpp"
#include "dos/program_lookup.hpp"

namespace bevel::dos {

// COMMAND or COMMAND.COM in any case, bare, on drive C: or in its root (C:COMMAND, \COMMAND,
// C:\COMMAND.COM, `/` for `\` too).
bool NamesDosPrompt(std::string_view program);

// True when the line's program `program`, which the drives' lookup found as `found`, opens
// DOSBox's prompt: it names it, and what was found is no program on drive C: (a host program
// of PATH that a bare "command.com" stands for is not one).
bool OpensDosPrompt(std::string_view program, const ProgramLookup& found,
                    const std::filesystem::path& drive_c);

// Where the prompt starts: COMMAND.COM in the current folder, when that is a folder on drive C:
// that DOSBox reaches, else in C:'s root.
DosLocation PromptLocation(const std::filesystem::path& drive_c,
                           const std::filesystem::path& current_folder);

}  // namespace bevel::dos
