// The shell context: the shared state, one set of variables that every procedure of the shell,
// the drawing kit and the desktop objects reads and writes, with the platform beside it.
// Everything starts at zero or empty and survives desktop rebuilds. It sits below the drawing
// kit so that every layer above can take it without an include running upward.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/mouse.hpp"
#include "platform/palette.hpp"
#include "platform/platform.hpp"

namespace bevel::context {

// Classic: the desktop as it has always been, quirks and all. Full (MODE=FULL in OS.INI): the
// same desktop with what users expect of a finished one on top (Enter runs, the desktop comes
// back after a command, icons start their programs, failures are survived and named).
enum class DesktopMode { Classic, Full };

// Written only by ReadSettings.
struct Settings {
  std::string ForegroundValue;
  std::string Border1Value;
  std::string BorderLight1Value;
  std::string Border2Value;
  std::string BorderLight2Value;
  std::string TitleBarValue;
  std::int16_t ForegroundColour = 0;
  std::int16_t Border1Colour = 0;
  std::int16_t BorderLight1Colour = 0;
  std::int16_t Border2Colour = 0;
  std::int16_t BorderLight2Colour = 0;
  std::int16_t TitleBarColour = 0;
  std::int16_t TextColour = 0;
  std::int16_t TextHighlightColour = 0;
  std::string ScreenSaverCommand;
  std::string ScreenSaverTimeout;           // compared as text, never converted
  DesktopMode Mode = DesktopMode::Classic;  // as the last reading of OS.INI found it
  // The full desktop's background picture as the last reading found it; empty: none named.
  std::string Background;
};

inline bool FullDesktop(const Settings& settings) {
  return settings.Mode == DesktopMode::Full;
}

inline constexpr int kIconTableEntries = 100;

// Five columns indexed 1 to 100; index 0 is never used.
struct IconTableColumns {
  std::array<std::string, kIconTableEntries + 1> IconFile;
  std::array<std::int16_t, kIconTableEntries + 1> IconX{};
  std::array<std::int16_t, kIconTableEntries + 1> IconY{};
  std::array<std::string, kIconTableEntries + 1> IconProgram;
  std::array<std::string, kIconTableEntries + 1> IconLabel;
};

// The background tile's buffer: 201 four-byte elements, 804 bytes.
inline constexpr std::size_t kTileImageElements = 201;

struct SharedState : platform::MouseState {
  Settings ShellSettings;
  std::int16_t ClockMode = 0;  // 0 the time, 1 the date
  std::string LastClockText;
  // What the taskbar clock last drew, and the screen's change mark of its rows just after.
  struct ClockDrawing {
    std::string text;
    int x = 0, colour = -1;
    std::uint64_t rows_mark = 0;
    bool operator==(const ClockDrawing&) const = default;
  };
  std::optional<ClockDrawing> ClockDrawn;
  std::string EntryText;
  // The full desktop's Run dialog: the lines it has run since Bevel started, oldest first.
  std::vector<std::string> RunHistory;
  IconTableColumns IconTable;
  float IconCount = 0;  // always a whole value
  platform::SavedPaletteTables SavedPalette;
  platform::InterruptRoutineBytes InterruptRoutine{};
  platform::BlockBuffer TileImage{kTileImageElements};
};

// What every shell procedure is handed: the platform services and the shared state.
struct Shell {
  explicit Shell(platform::Platform& services) : platform(services) {}
  platform::Platform& platform;
  SharedState state;
};

// The mouse procedure over the shell's own shared state.
inline void Mouse(Shell& shell, std::string_view command, std::int16_t& a, std::int16_t& b,
                  std::int16_t& c, std::int16_t& d,
                  platform::Where where = platform::Where::current()) {
  platform::Mouse(shell.platform, shell.state.InterruptRoutine, shell.state, command, a, b, c, d,
                  where);
}
inline void Mouse(Shell& shell, std::string_view command, int a = 0, int b = 0, int c = 0,
                  int d = 0, platform::Where where = platform::Where::current()) {
  platform::Mouse(shell.platform, shell.state.InterruptRoutine, shell.state, command, a, b, c, d,
                  where);
}

// On the full desktop what the user gave a command stays with it: once it has ended, the keys and
// clicks that arrived meanwhile are dropped, the pointer is read afresh, and a button still held
// is waited out, so that none of it acts on the desktop.
inline void DropInputGivenToCommand(Shell& shell) {
  shell.platform.DiscardInput();
  while (shell.platform.MouseButtonHeld()) Mouse(shell, "get");
  shell.platform.DiscardKeys();
}

}  // namespace bevel::context
