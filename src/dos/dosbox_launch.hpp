// What DOSBox is asked to do for a DOS program on drive C:: mount C: at the drive's folder, go to
// the program's folder, run it with its arguments and exit. Everything else stays as the user's
// own DOSBox configuration has it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bevel::dos {

enum class DosPlace {
  OnDriveC,
  NotOnDriveC,  // the file lies outside the drive's folder
  LongName,     // a folder or file name that is no DOS name (8 + 3 characters), so DOSBox
                // cannot reach it by that name
  BadDriveC,    // a drive folder whose host name DOSBox's mount cannot take (a double quote)
};

struct DosLocation {
  DosPlace place = DosPlace::NotOnDriveC;
  std::string folder;   // "\GAMES" (the root is "\")
  std::string name;     // "KEEN.EXE" as the host spells it
  std::string problem;  // for LongName: the name that is too long
};

// Where the host file `file` is on drive C: (the host folder `drive_c`), links followed.
DosLocation LocateOnDriveC(const std::filesystem::path& drive_c, const std::filesystem::path& file);

// A name DOS can hold: up to 8 characters, optionally a dot and up to 3 more, of the letters,
// digits and signs DOS allows.
bool IsDosName(std::string_view name);

enum class DosRun { Program, Batch };

// DOSBox's command line after its own name. `arguments` is the rest of the command line, passed
// on as DOS sees a program's arguments (its leading blank included).
std::vector<std::string> DosBoxArguments(const std::filesystem::path& drive_c,
                                         const DosLocation& location, DosRun run,
                                         std::string_view arguments);

// The one line shown when a DOS program is asked for and DOSBox is not installed.
inline constexpr std::string_view kNoDosBox =
    "This is a DOS program; Bevel runs DOS programs in DOSBox: install the package dosbox";

}  // namespace bevel::dos
