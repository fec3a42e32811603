// The services the shell calls: the screen, text output, keys, the clock, files read item by
// item, and running command lines. Every operation that can fail ends the shell through Fail,
// naming the place that called it. Each service has a file of its own (platform_screen.cpp,
// platform_text.cpp, platform_files.cpp, platform_commands.cpp); platform.cpp holds the rest.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/host_file_write.hpp"
#include "machine/machine.hpp"
#include "platform/failure.hpp"

namespace bevel::platform {

using console::PutMode;
using console::SavedBlockBytes;

// The longest command line the interpreter can be given.
inline constexpr std::size_t kLongestCommandLine = 124;

// A screen-block buffer: an array of four-byte elements, as the shell's block buffers are.
class BlockBuffer {
 public:
  explicit BlockBuffer(std::size_t elements = 0) : bytes_(elements * 4, 0) {}
  std::size_t elements() const { return bytes_.size() / 4; }
  std::span<std::uint8_t> bytes() { return bytes_; }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// An open file as a message names it: its name as the shell gave it, the host file and the
// line where the item read last began (from 1).
struct ReadingPlace {
  std::string name;
  std::filesystem::path host_path;
  int line = 1;
};

// The graphics screen kept whole while a command runs, to be put back when it has ended: what
// the machine shows and the current colour.
// The colour a colour number draws as: its low eight bits, above 15 drawn as 15.
constexpr std::uint8_t DrawnColour(int colour) {
  const int low = colour & 0xFF;
  return static_cast<std::uint8_t>(low > 15 ? 15 : low);
}

struct KeptScreen {
  std::unique_ptr<machine::GraphicsPicture> picture;
  int colour = 15;
};

// One character of UTF-8 text at byte `at`: its code point and how many bytes it takes. A byte
// that starts no well-formed character is a character of its own, U+FFFD.
struct Utf8Character {
  char32_t code_point = 0;
  std::size_t bytes = 1;
};
Utf8Character NextUtf8Character(std::string_view text, std::size_t at);

// A key as ReadKey gives it: empty for none, its character, or character 0 and its scan code.
std::string KeyText(const std::optional<console::KeyPress>& key);

class Platform {
 public:
  // Warnings go to `messages` (none when null). Files are read `file_piece_bytes` at a time as
  // their items are taken.
  static constexpr std::size_t kFilePieceBytes = 16384;
  explicit Platform(machine::Machine& machine, std::ostream* messages = nullptr,
                    std::size_t file_piece_bytes = kFilePieceBytes);
  ~Platform();

  // --- Screen. Coordinates are pixels; corners are inclusive.
  void SelectGraphicsScreen();  // nothing changes when it is already selected
  void SelectTextScreen();
  void ClearScreen();
  // Any colour number: its low eight bits, above 15 drawn as 15.
  void SetPixel(int x, int y, int colour);
  void SetPixel(int x, int y);  // in the current colour
  // Clipped at the screen's edges; colour -1 is the current colour.
  void Line(int x1, int y1, int x2, int y2, int colour);
  void Box(int x1, int y1, int x2, int y2, int colour);
  void FilledBox(int x1, int y1, int x2, int y2, int colour);
  void SaveBlock(int x1, int y1, int x2, int y2, BlockBuffer& buffer,
                 Where where = Where::current());
  void PutBlock(int x, int y, const BlockBuffer& buffer, PutMode mode,
                Where where = Where::current());
  // The whole screen with its colour table and text position, and putting it back.
  KeptScreen KeepScreen() const;
  void PutBackScreen(const KeptScreen& kept);
  // True when the screen no longer shows what was kept (a command printed on it, say).
  bool ScreenChangedSince(const KeptScreen& kept) const;
  // True when the text screen shows any character or any background but black.
  bool TextScreenShowsAnything() const;
  // A mark of the latest change to the graphics screen's rows y1 to y2: the same mark again
  // means no pixel there changed in between (clearing and mode sets change every row).
  std::uint64_t RowsChangeMark(int y1, int y2) const;

  // --- Text output at the text position, in the current colour.
  void SetColour(int colour, Where where = Where::current());
  int current_colour() const { return current_colour_; }
  // Rows 1 to 30 (25 on the text screen) and columns 1 to 80.
  void SetTextPosition(int row, int column, Where where = Where::current());
  int text_row() const;     // from 1
  int text_column() const;  // from 1
  void WriteText(std::string_view text, bool line_end);
  // Text that comes from the host (a path, a message), in UTF-8: each character drawn as itself
  // rather than byte by byte as code page 437.
  void WriteHostText(std::string_view utf8, bool line_end);
  // A sign place (blank or minus), the digits and one blank.
  void WriteNumber(int value, bool line_end);

  // --- Keys and clock. The keys a paste types are for a text field alone: the reads but
  // ReadFieldKey pass over them (a pasted blank must not press a button).
  // Returns at once: empty, one character, or character 0 and the scan code.
  std::string ReadKey();
  // The key ReadKey would return, left in the buffer.
  std::string PeekKey();
  // The next key as it was pressed, with the modifier keys held; nothing when none waits. A read
  // as ReadKey's, for the full desktop's keys (Shift+Tab, Ctrl+Esc, Alt+R).
  std::optional<console::KeyPress> ReadKeyPress();
  // The same for a text field, which takes pasted keys as typed ones.
  std::optional<console::KeyPress> ReadFieldKey();
  // Empties the keyboard buffer without waiting.
  void DiscardKeys();
  // Forgets the keys and mouse events no read has taken yet: the next "get" finds the pointer and
  // its buttons as they are now.
  void DiscardInput();
  // Whether a mouse button is down as the driver shows it now; no wait.
  bool MouseButtonHeld() const;
  // How many input events (moves, button changes, keys) have arrived so far.
  std::uint64_t InputEvents() const;
  // Milliseconds on the host's steady clock (virtual when headless): for intervals only.
  std::uint64_t Milliseconds();
  std::string TimeText();  // "hh:mm:ss"
  std::string DateText();  // "mm-dd-yyyy"

  // --- Files, on channels chosen by the caller.
  void OpenForReading(std::string_view name, int channel, Where where = Where::current());
  std::string ReadItem(int channel, Where where = Where::current());
  std::int16_t ReadInteger(int channel, Where where = Where::current());
  // As ReadInteger, and whether the item was a number at all (another text reads as 0).
  struct IntegerItem {
    std::int16_t value;
    bool number;
  };
  IntegerItem ReadIntegerItem(int channel, Where where = Where::current());
  // `into.size()` integer items, each read and failing as ReadInteger would read it.
  void ReadIntegers(int channel, std::span<std::int16_t> into, Where where = Where::current());
  // As many of the next integer items as are plain digits (ReadPlainInteger), up to
  // `into.size()`: how many were read. It never fails; the item it stops at is ReadInteger's.
  std::size_t ReadPlainIntegers(int channel, std::span<std::int16_t> into,
                                Where where = Where::current());
  bool EndOfFile(int channel, Where where = Where::current());
  // True when the name finds a file (no failure either way).
  bool FileExists(std::string_view name) const {
    return machine_.drives().ResolveFile(name).error == machine::DosError::None;
  }
  // True when the name finds something, a file or not: a folder or a device there, say.
  bool NameFound(std::string_view name) const {
    const machine::DosError error = machine_.drives().ResolveFile(name).error;
    return error == machine::DosError::None || error == machine::DosError::NotAFile;
  }
  // The names a bare name stands for with `extension` after it (".ico"): of the regular files in
  // the current folder whose names end so in any case, those the name then finds, in the order
  // of their letters whatever their case, each once.
  std::vector<std::string> BareNamesWithExtension(std::string_view extension) const;
  void Close(int channel);
  void CloseAll();
  // The open file read from most recently, if any.
  std::optional<ReadingPlace> ReadingAt() const;

  // The host folders behind drive C: and the current DOS folder (where OS.INI is read).
  const std::filesystem::path& DriveCFolder() const { return machine_.drives().drive_c(); }
  const std::filesystem::path& CurrentFolder() const { return machine_.drives().current_folder(); }

  // --- Files the user asks the shell to change (on the full desktop), read and written whole.
  struct WholeFile {
    std::optional<std::string> text;  // empty when it could not be read
    std::filesystem::path host_path;  // where the name led, or would lead
    std::string problem;              // why it could not be read or written
  };
  WholeFile ReadWholeFile(std::string_view name) const;
  // Changes the file the name finds: `change` gets its text and gives the new text, or nullopt to
  // leave the file as it is (see machine::ChangeHostFile). No other Bevel writes it in between.
  // With IfMissing::Make, a name that finds no file makes one where the name leads, from what the
  // change makes of an empty text.
  struct FileChange {
    machine::HostWriteError error = machine::HostWriteError::None;
    std::filesystem::path host_path;  // where the name led, or would lead
    std::string problem;              // why it could not be read or written
  };
  FileChange ChangeWholeFile(std::string_view name, const machine::HostFileChange& change,
                             machine::IfMissing missing = machine::IfMissing::Refuse);

  // --- The host window's own settings (window_settings.hpp), in the user's own file outside
  // drive C:, and the window told of a change at once.
  // Its text: empty when there is no such file yet; none, with why, when it cannot be read or
  // there is no folder of the user's for it.
  WholeFile ReadWindowSettingsFile() const;
  // Where that file is; empty when there is no folder of the user's for it.
  const std::filesystem::path& WindowSettingsPath() const {
    return machine_.window_settings_file();
  }
  // Changes the file as ChangeWholeFile does; one not there yet is made (its folder too) from
  // what `change` makes of an empty text.
  FileChange ChangeWindowSettingsFile(const machine::HostFileChange& change);
  void WindowWished(const machine::WindowWish& wish) { machine_.host().WindowWished(wish); }

  // One line for standard error that says what to fix; a line already given is not given
  // again, since the settings are read again at every rebuild.
  void Warn(const std::string& line);

  // --- The adapter's ports that the palette procedures program: 3C7h, 3C8h, 3C9h, 3DAh.
  void WritePort(std::uint16_t port, std::uint8_t value);
  std::uint8_t ReadPort(std::uint16_t port);

  // --- The placed mouse-call routine, run by the machine (see Machine::CallMouseRoutine); a
  // routine that goes astray fails.
  void CallMouseRoutine(std::span<const std::uint8_t> code, std::array<std::uint16_t, 4>& variables,
                        Where where = Where::current());

  // --- Folders. The desktop folder is where bare names were looked for when Bevel started: the
  // one it read its desktop from.
  const std::filesystem::path& desktop_folder() const { return desktop_folder_; }
  const std::filesystem::path& current_folder() const { return machine_.drives().current_folder(); }
  // Bare names are looked for there from now on, and command lines start there.
  void SetCurrentFolder(const std::filesystem::path& folder) { machine_.SetCurrentFolder(folder); }

  // A line for the user that the screen has no place for, shown by the host for a few seconds.
  void Notice(std::string_view text) { machine_.host().Notice(text); }

  // --- The failure report's pause: true when a person sits at the keyboard; the pause lets
  // keys typed just before the failure land, then throws them away.
  bool InteractiveKeyboard() const;
  void PauseAndDiscardKeys(std::uint64_t micros);

  // --- The command interpreter. An empty line gives the interactive prompt.
  void RunCommandLine(std::string_view text, Where where = Where::current());

 private:
  struct Channel;
  Channel& OpenChannel(int channel, Where where);
  // The channel, marked as where the next item is read.
  Channel& ReadingChannel(int channel, Where where);
  [[noreturn]] void FailOpening(std::string_view words, std::string_view name, Where where);
  // Fails when reading the channel's file met an error.
  static void CheckRead(const Channel& open, Where where);

  machine::Machine& machine_;
  std::filesystem::path desktop_folder_;
  std::ostream* messages_;
  std::set<std::string> warned_;
  std::size_t file_piece_bytes_;
  int current_colour_ = 15;
  std::map<int, std::unique_ptr<Channel>> channels_;
  std::uint64_t reads_ = 0;  // orders the channels by their last read
};

}  // namespace bevel::platform
