// The services the shell calls, each an interface of its own: the screen (screen.hpp, with the
// canvas the drawing kit paints on, canvas.hpp), text output, input, the clock, files, the host
// window, the adapter's ports, the placed mouse routine, warnings and the command interpreter.
// Platform serves them all over one machine. Every operation that can fail ends the shell through
// Fail, naming the place that called it. Each service has a file of its own (platform_screen.cpp,
// platform_text.cpp, platform_files.cpp, platform_window.cpp, platform_commands.cpp);
// platform.cpp holds the rest.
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
#include "platform/canvas.hpp"
#include "platform/clock.hpp"
#include "platform/commands.hpp"
#include "platform/failure.hpp"
#include "platform/files.hpp"
#include "platform/host_window.hpp"
#include "platform/input.hpp"
#include "platform/mouse_routine.hpp"
#include "platform/ports.hpp"
#include "platform/screen.hpp"
#include "platform/text_output.hpp"
#include "platform/warnings.hpp"

namespace bevel::platform {

class Platform final : public Screen,
                       public TextOutput,
                       public Input,
                       public Clock,
                       public Files,
                       public HostWindow,
                       public Ports,
                       public MouseRoutine,
                       public Warnings,
                       public Commands {
 public:
  // Warnings go to `messages` (none when null). Files are read `file_piece_bytes` at a time as
  // their items are taken.
  static constexpr std::size_t kFilePieceBytes = 16384;
  explicit Platform(machine::Machine& machine, std::ostream* messages = nullptr,
                    std::size_t file_piece_bytes = kFilePieceBytes);
  ~Platform();

  // --- Screen (platform_screen.cpp; the kept screen in platform_commands.cpp).
  void SelectGraphicsScreen() override;
  void SelectTextScreen() override;
  void ClearScreen() override;
  void SetPixel(int x, int y, int colour) override;
  void SetPixel(int x, int y) override;
  void Line(int x1, int y1, int x2, int y2, int colour) override;
  void Box(int x1, int y1, int x2, int y2, int colour) override;
  void FilledBox(int x1, int y1, int x2, int y2, int colour) override;
  void SaveBlock(int x1, int y1, int x2, int y2, BlockBuffer& buffer,
                 Where where = Where::current()) override;
  void PutBlock(int x, int y, const BlockBuffer& buffer, PutMode mode,
                Where where = Where::current()) override;
  KeptScreen KeepScreen() const override;
  void PutBackScreen(const KeptScreen& kept) override;
  bool ScreenChangedSince(const KeptScreen& kept) const override;
  bool TextScreenShowsAnything() const override;
  std::uint64_t RowsChangeMark(int y1, int y2) const override;

  // --- Text output (platform_text.cpp); the colour is the canvas's too.
  void SetColour(int colour, Where where = Where::current()) override;
  int current_colour() const override { return current_colour_; }
  void SetTextPosition(int row, int column, Where where = Where::current()) override;
  int text_row() const override;
  int text_column() const override;
  void WriteText(std::string_view text, bool line_end) override;
  void WriteHostText(std::string_view utf8, bool line_end) override;
  void WriteNumber(int value, bool line_end) override;

  // --- Input and the clock (platform.cpp).
  std::optional<console::KeyPress> ReadKey() override;
  std::optional<console::KeyPress> PeekKey() override;
  std::optional<console::KeyPress> ReadFieldKey() override;
  void DiscardKeys() override;
  void DiscardInput() override;
  bool MouseButtonHeld() const override;
  std::uint64_t InputEvents() const override;
  bool InteractiveKeyboard() const override;
  void PauseAndDiscardKeys(std::uint64_t micros) override;
  std::uint64_t Milliseconds() override;
  std::string TimeText() override;
  std::string DateText() override;

  // --- Files (platform_files.cpp).
  void OpenForReading(std::string_view name, int channel, Where where = Where::current()) override;
  std::string ReadItem(int channel, Where where = Where::current()) override;
  std::int16_t ReadInteger(int channel, Where where = Where::current()) override;
  IntegerItem ReadIntegerItem(int channel, Where where = Where::current()) override;
  void ReadIntegers(int channel, std::span<std::int16_t> into,
                    Where where = Where::current()) override;
  std::size_t ReadPlainIntegers(int channel, std::span<std::int16_t> into,
                                Where where = Where::current()) override;
  bool EndOfFile(int channel, Where where = Where::current()) override;
  void Close(int channel) override;
  void CloseAll() override;
  std::optional<ReadingPlace> ReadingAt() const override;
  bool FileExists(std::string_view name) const override {
    return machine_.drives().ResolveFile(name).error == machine::DosError::None;
  }
  bool NameFound(std::string_view name) const override {
    const machine::DosError error = machine_.drives().ResolveFile(name).error;
    return error == machine::DosError::None || error == machine::DosError::NotAFile;
  }
  std::vector<std::string> BareNamesWithExtension(std::string_view extension) const override;
  WholeFile ReadWholeFile(std::string_view name) const override;
  FileChange ChangeWholeFile(std::string_view name, const machine::HostFileChange& change,
                             machine::IfMissing missing = machine::IfMissing::Refuse) override;
  const std::filesystem::path& DriveCFolder() const override { return machine_.drives().drive_c(); }
  const std::filesystem::path& CurrentFolder() const override {
    return machine_.drives().current_folder();
  }
  const std::filesystem::path& desktop_folder() const override { return desktop_folder_; }
  void SetCurrentFolder(const std::filesystem::path& folder) override {
    machine_.SetCurrentFolder(folder);
  }

  // --- The host window (platform_window.cpp).
  WholeFile ReadWindowSettingsFile() const override;
  const std::filesystem::path& WindowSettingsPath() const override {
    return machine_.window_settings_file();
  }
  FileChange ChangeWindowSettingsFile(const machine::HostFileChange& change) override;
  void WindowWished(const machine::WindowWish& wish) override {
    machine_.host().WindowWished(wish);
  }
  void Notice(std::string_view text) override { machine_.host().Notice(text); }

  // --- The adapter's ports, the placed mouse routine and warnings (platform.cpp).
  void WritePort(std::uint16_t port, std::uint8_t value) override;
  std::uint8_t ReadPort(std::uint16_t port) override;
  void CallMouseRoutine(std::span<const std::uint8_t> code, std::array<std::uint16_t, 4>& variables,
                        Where where = Where::current()) override;
  void Warn(const std::string& line) override;

  // --- The command interpreter (platform_commands.cpp).
  void RunCommandLine(std::string_view text, Where where = Where::current()) override;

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
