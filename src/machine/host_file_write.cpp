#include "machine/host_file_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>

namespace bevel::machine {

namespace {

constexpr int kNameAttempts = 100;
// Kept short enough that ".NAME.XXXXXX" fits in a folder entry however long the file's name is.
constexpr std::size_t kLongestKeptName = 200;

HostWriteResult Refused(HostWriteError error, std::string reason) {
  return {error, std::move(reason)};
}

HostWriteResult SystemError(std::string_view what) {
  return Refused(HostWriteError::CannotWrite, std::string(what) + ": " + std::strerror(errno));
}

bool AnyWriteBit(mode_t mode) {
  return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// Root may write anything; a file or folder marked read-only is still left alone, as the user who
// marked it means.
bool MarkedReadOnly(const struct stat& status, const std::filesystem::path& path) {
  if (!AnyWriteBit(status.st_mode)) return true;
  return ::access(path.c_str(), W_OK) != 0 && errno == EACCES;
}

std::string TemporaryName(const std::string& name, std::mt19937_64& random) {
  constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string text = "." + name.substr(0, kLongestKeptName) + ".";
  for (int i = 0; i < 6; ++i) text += kLetters[random() % kLetters.size()];
  return text;
}

// The new file until it is renamed into place: removed when anything before that fails.
class NewFile {
 public:
  NewFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~NewFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!placed_) ::unlink(path_.c_str());
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  int fd() const { return fd_; }
  const std::filesystem::path& path() const { return path_; }
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  void Placed() { placed_ = true; }

 private:
  std::filesystem::path path_;
  int fd_;
  bool placed_ = false;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

HostWriteResult ReplaceHostFile(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ec;
  const std::filesystem::path file = std::filesystem::canonical(path, ec);
  if (ec) return Refused(HostWriteError::CannotWrite, ec.message());
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return SystemError("it cannot be looked at");
  if (!S_ISREG(status.st_mode))
    return Refused(HostWriteError::CannotWrite, "it is not a regular file");
  if (MarkedReadOnly(status, file)) return Refused(HostWriteError::ReadOnly, "it is read-only");
  const std::filesystem::path folder = file.parent_path();
  struct stat folder_status {};
  if (::stat(folder.c_str(), &folder_status) != 0)
    return SystemError("its folder cannot be looked at");
  if (MarkedReadOnly(folder_status, folder))
    return Refused(HostWriteError::ReadOnly, "its folder is read-only");

  int fd = -1;
  std::filesystem::path temporary;
  std::random_device seed;
  std::mt19937_64 random((std::uint64_t{seed()} << 32) | seed());
  for (int attempt = 0; fd < 0 && attempt < kNameAttempts; ++attempt) {
    temporary = folder / TemporaryName(file.filename().string(), random);
    // O_EXCL: the name is taken by creating it, so nothing planted there is ever opened.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return SystemError("no new file can be made beside it");
  }
  if (fd < 0) return Refused(HostWriteError::CannotWrite, "no free name for a new file beside it");
  NewFile replacement(temporary, fd);
  // The old file's owner where Bevel may give it (root editing a user's file), and its mode.
  if (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) {
    [[maybe_unused]] const int owned = ::fchown(fd, status.st_uid, status.st_gid);
  }
  if (::fchmod(fd, status.st_mode & 07777) != 0) return SystemError("it cannot be written");
  if (!WriteAll(fd, bytes)) return SystemError("it cannot be written");
  if (::fsync(fd) != 0) return SystemError("it cannot be written");
  if (!replacement.Close()) return SystemError("it cannot be written");
  if (::rename(replacement.path().c_str(), file.c_str()) != 0)
    return SystemError("it cannot be replaced");
  replacement.Placed();
  return {};
}

}  // namespace bevel::machine
