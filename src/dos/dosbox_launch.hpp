// What DOSBox is asked to do for a DOS program on drive C:: mount C: at the drive's folder, go to
// the program's folder, run it with its arguments and exit, quietly, so that the program is the
// first thing its screen shows. The user's own DOSBox configuration is read first; Bevel's comes
// after it and sets only what Bevel needs, so every other setting stands.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bevel::dos {

enum class DosPlace {
  OnDriveC,
  NotOnDriveC,  // the file lies outside the drive's folder
  LongName,     // a folder or file whose DOSBox name is no DOS name ("A+B" keeps its "+"), or is
                // another file's too, so DOSBox cannot reach it by a name
  BadDriveC,    // a drive folder whose host name DOSBox's mount cannot take (a double quote)
};

struct DosLocation {
  DosPlace place = DosPlace::NotOnDriveC;
  std::string folder;   // "\GAMES" (the root is "\"), "\LONGGA~1" for "Long Games"
  std::string name;     // "KEEN.EXE" as the host spells it, or DOSBox's short name for it
  std::string problem;  // for LongName: the host's name that DOSBox cannot reach
};

// Where the host file `file` is on drive C: (the host folder `drive_c`), links followed.
DosLocation LocateOnDriveC(const std::filesystem::path& drive_c, const std::filesystem::path& file);

// A name DOS can hold: up to 8 characters, optionally a dot and up to 3 more, of the letters,
// digits and signs DOS allows.
bool IsDosName(std::string_view name);

// Prompt: DOSBox's own DOS prompt (its COMMAND.COM, with the arguments), until EXIT, or until
// the command that the arguments give it (/C DIR) has run.
enum class DosRun { Program, Batch, Prompt };

// Where DOSBox's screen is shown.
struct DosBoxScreen {
  // False: in a window of its own, as the user's configuration sets it up. True: inside Bevel's
  // window, which takes DOSBox's window in; it must then be a plain window (no full screen of
  // its own) of a size that fits the area below.
  bool inside_bevel = false;
  int area_width = 640, area_height = 480;  // the window's area for the emulated screen, pixels
  // False where OpenGL is only a software rasteriser: DOSBox then draws into a plain surface,
  // which its scaler fills, since scaling through that rasteriser costs it more time to its
  // first frame and twice the memory.
  bool opengl = true;
};

// The whole factor (1 to 3, DOSBox's largest) at which DOSBox's 4:3 picture (320 x 240 for the
// 320 x 200 modes, twice that for the text screen and the 640-wide ones) fits the area.
int DosBoxScaleFor(int area_width, int area_height);

// The largest 4:3 size (a multiple of 4 wide, at least 320 x 240) that fits the area: the size
// DOSBox's window is asked for where it can scale its picture to any size.
struct DosBoxSize {
  int width = 0, height = 0;
};
DosBoxSize DosBoxSizeFor(int area_width, int area_height);

// Bevel's own drive for a run: its temporary folder, mounted as Y:, which holds the helper that
// keeps the program's last screen (LastScreenProgram) and gets the file the helper writes.
inline constexpr std::string_view kOwnDrive = "Y";
inline constexpr std::string_view kLastScreenProgramName = "LASTSCR.COM";
inline constexpr std::string_view kLastScreenFile = "LASTSCR.DAT";

// Bevel's DOSBox configuration for one run: the start-up lines (mount C:, go to the program's
// folder, run it, exit) with nothing echoed, the messages of `quiet_messages` (DOSBox's banner
// emptied), and for a screen inside Bevel's window its size. `arguments` is the rest of the
// command line, passed on as DOS sees a program's arguments (its leading blank included). With
// `own_drive` (a folder holding the helper), the program's last screen is kept there once it
// has ended; a folder whose name DOSBox's mount cannot take (a double quote) is left out.
std::string DosBoxConfiguration(const std::filesystem::path& drive_c, const DosLocation& location,
                                DosRun run, std::string_view arguments,
                                const std::filesystem::path& quiet_messages,
                                const DosBoxScreen& screen,
                                const std::filesystem::path& own_drive = {});

// DOSBox's command line after its own name: the user's configuration, then Bevel's.
std::vector<std::string> DosBoxArguments(const std::filesystem::path& configuration);

// A DOSBox message file that empties the banner its command shell prints before the start-up
// lines run.
inline constexpr std::string_view kQuietMessages =
    ":SHELL_STARTUP_BEGIN\n.\n:SHELL_STARTUP_CGA\n.\n:SHELL_STARTUP_HERC\n.\n"
    ":SHELL_STARTUP_DEBUG\n.\n:SHELL_STARTUP_END\n.\n";

// The one line shown when a DOS program is asked for and DOSBox is not installed.
inline constexpr std::string_view kNoDosBox =
    "This is a DOS program; Bevel runs DOS programs in DOSBox: install the package dosbox";

}  // namespace bevel::dos
