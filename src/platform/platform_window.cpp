// The host window's own settings file, which lies outside drive C: in the user's own folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "machine/host_file.hpp"
#include "machine/host_file_write.hpp"
#include "platform/platform.hpp"

namespace bevel::platform {

namespace {

// A few short lines; anything far larger is no such file.
constexpr std::uint64_t kLargestWindowSettingsFile = std::uint64_t{64} << 10;

constexpr std::string_view kNoFolder = "there is no folder of your own to keep it in (set HOME)";

// lstat looks at a link itself, so a symbolic link that points nowhere counts as present. Any
// other failure, such as a folder that may not be searched, also counts as present and goes on to
// the ordinary read or change.
bool Missing(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) != 0 && errno == ENOENT;
}

}  // namespace

WholeFile Platform::ReadWindowSettingsFile() const {
  const std::filesystem::path& path = machine_.window_settings_file();
  if (path.empty()) return {std::nullopt, path, std::string(kNoFolder)};
  // A file not made yet reads as empty text with no reason, which ParseWindowSettings turns into
  // the defaults; having no folder at all gives no text.
  if (Missing(path)) return {std::string(), path, {}};
  machine::HostFileText read = machine::ReadHostFileText(path, kLargestWindowSettingsFile);
  return {std::move(read.text), path, std::move(read.reason)};
}

FileChange Platform::ChangeWindowSettingsFile(const machine::HostFileChange& change) {
  const std::filesystem::path& path = machine_.window_settings_file();
  if (path.empty()) return {machine::HostWriteError::CannotWrite, path, std::string(kNoFolder)};
  if (!Missing(path)) {
    const machine::HostWriteResult written = machine::ChangeHostFile(path, change);
    return {written.error, path, written.reason};
  }
  // The change is asked before the folder is made, so one that declines leaves no new folder
  // behind.
  const std::optional<std::string> text = change(std::string());
  if (!text) return {machine::HostWriteError::Unchanged, path, {}};
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec)
    return {machine::HostWriteError::CannotWrite, path,
            "its folder cannot be made: " + ec.message()};
  const machine::HostWriteResult written =
      machine::WriteNewHostFile(path, [&text](int fd) -> std::optional<std::string> {
        // write may take only part of the bytes, so the rest stays in left for the next round, and
        // a call interrupted by a signal is tried again. A return of 0 sets no errno, so it is
        // reported as a full disk.
        for (std::string_view left = *text; !left.empty();) {
          const ::ssize_t wrote = ::write(fd, left.data(), left.size());
          if (wrote < 0 && errno == EINTR) continue;
          if (wrote <= 0) return std::strerror(wrote < 0 ? errno : ENOSPC);
          left.remove_prefix(static_cast<std::size_t>(wrote));
        }
        return std::nullopt;
      });
  return {written.error, path, written.reason};
}

}  // namespace bevel::platform
