// The files service: files on drive C: read item by item on channels the caller chooses, files
// the user asks the shell to change read and written whole, and the folders names are found in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/host_file_write.hpp"
#include "platform/failure.hpp"

namespace bevel::platform {

// An open file as a message names it: its name as the shell gave it, the host file and the
// line where the item read last began (from 1).
struct ReadingPlace {
  std::string name;
  std::filesystem::path host_path;
  int line = 1;
};

// A file read whole.
struct WholeFile {
  std::optional<std::string> text;  // empty when it could not be read
  std::filesystem::path host_path;  // where the name led, or would lead
  std::string problem;              // why it could not be read or written
};

// A change to a file written whole.
struct FileChange {
  machine::HostWriteError error = machine::HostWriteError::None;
  std::filesystem::path host_path;  // where the name led, or would lead
  std::string problem;              // why it could not be read or written
};

// An integer item, and whether it was a number at all (another text reads as 0).
struct IntegerItem {
  std::int16_t value;
  bool number;
};

class Files {
 public:
  // --- Files read item by item, on channels chosen by the caller.
  virtual void OpenForReading(std::string_view name, int channel,
                              Where where = Where::current()) = 0;
  virtual std::string ReadItem(int channel, Where where = Where::current()) = 0;
  virtual std::int16_t ReadInteger(int channel, Where where = Where::current()) = 0;
  // As ReadInteger, and whether the item was a number at all.
  virtual IntegerItem ReadIntegerItem(int channel, Where where = Where::current()) = 0;
  // `into.size()` integer items, each read and failing as ReadInteger would read it.
  virtual void ReadIntegers(int channel, std::span<std::int16_t> into,
                            Where where = Where::current()) = 0;
  // As many of the next integer items as are plain digits (ReadPlainInteger), up to
  // `into.size()`: how many were read. It never fails; the item it stops at is ReadInteger's.
  virtual std::size_t ReadPlainIntegers(int channel, std::span<std::int16_t> into,
                                        Where where = Where::current()) = 0;
  virtual bool EndOfFile(int channel, Where where = Where::current()) = 0;
  virtual void Close(int channel) = 0;
  virtual void CloseAll() = 0;
  // The open file read from most recently, if any.
  virtual std::optional<ReadingPlace> ReadingAt() const = 0;

  // True when the name finds a file (no failure either way).
  virtual bool FileExists(std::string_view name) const = 0;
  // True when the name finds something, a file or not: a folder or a device there, say.
  virtual bool NameFound(std::string_view name) const = 0;
  // The names a bare name stands for with `extension` after it (".ico"): of the regular files in
  // the current folder whose names end so in any case, those the name then finds, in the order
  // of their letters whatever their case, each once.
  virtual std::vector<std::string> BareNamesWithExtension(std::string_view extension) const = 0;

  // --- Files the user asks the shell to change (on the full desktop), read and written whole.
  virtual WholeFile ReadWholeFile(std::string_view name) const = 0;
  // Changes the file the name finds: `change` gets its text and gives the new text, or nullopt to
  // leave the file as it is (see machine::ChangeHostFile). No other Bevel writes it in between.
  // With IfMissing::Make, a name that finds no file makes one where the name leads, from what the
  // change makes of an empty text.
  virtual FileChange ChangeWholeFile(std::string_view name, const machine::HostFileChange& change,
                                     machine::IfMissing missing = machine::IfMissing::Refuse) = 0;

  // --- Folders. The host folders behind drive C: and the current DOS folder (where OS.INI is
  // read). The desktop folder is where bare names were looked for when Bevel started: the one it
  // read its desktop from.
  virtual const std::filesystem::path& DriveCFolder() const = 0;
  virtual const std::filesystem::path& CurrentFolder() const = 0;
  virtual const std::filesystem::path& desktop_folder() const = 0;
  // Bare names are looked for there from now on, and command lines start there.
  virtual void SetCurrentFolder(const std::filesystem::path& folder) = 0;

 protected:
  ~Files() = default;
};

}  // namespace bevel::platform
