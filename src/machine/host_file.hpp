// Host files opened for the shell to read, as DOS opens a file on a drive: only a regular file is
// a file. Opening never blocks (a named pipe has no writer to wait for) and never makes a
// terminal device the controlling one, and reading stops at a size no file of the shell needs,
// so a name pointing at /dev/zero or a FIFO cannot stall or swamp the machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace bevel::machine {

// Larger than any picture of the 640 x 480 screen, however loosely written.
inline constexpr std::uint64_t kLargestReadFile = std::uint64_t{16} << 20;

enum class HostFileError {
  None,
  CannotOpen,  // missing (a dangling link), no permission, or a read error
  NotAFile,    // a folder, a named pipe, a device, a socket
  TooLarge,    // more than the largest file the shell reads
};

struct OpenedHostFile;

class HostFile {
 public:
  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  ~HostFile();

  // The next bytes of the file into `into`: how many, 0 at the end. A read error, or a file that
  // grew past the limit while it was read, also gives 0 and sets error().
  std::size_t Read(std::span<char> into);

  HostFileError error() const { return error_; }
  // Why, in a few words ("a named pipe, not a regular file"); empty without an error.
  const std::string& reason() const { return reason_; }

 private:
  friend OpenedHostFile OpenHostFileForReading(const std::filesystem::path& path,
                                               std::uint64_t largest);
  HostFile(int fd, std::uint64_t largest) : fd_(fd), largest_(largest) {}

  int fd_ = -1;
  std::uint64_t read_bytes_ = 0;
  std::uint64_t largest_ = kLargestReadFile;
  HostFileError error_ = HostFileError::None;
  std::string reason_;
};

struct OpenedHostFile {
  std::optional<HostFile> file;  // empty on an error
  HostFileError error = HostFileError::None;
  std::string reason;  // as HostFile::reason()
};

// Opens `path` (symbolic links followed) if it is a regular file of at most `largest` bytes.
OpenedHostFile OpenHostFileForReading(const std::filesystem::path& path,
                                      std::uint64_t largest = kLargestReadFile);

// The whole text of the file at `path`, opened as OpenHostFileForReading opens it; without a
// text when it cannot be read, with the error and its reason.
struct HostFileText {
  std::optional<std::string> text;
  HostFileError error = HostFileError::None;
  std::string reason;
};
HostFileText ReadHostFileText(const std::filesystem::path& path,
                              std::uint64_t largest = kLargestReadFile);

}  // namespace bevel::machine
