/*
 * Opens a host file by path, accepts only a regular one within a size limit, and reads it piece by
 * piece or as one string. The opening step hands back either an owning HostFile or an error with a
 * reason in words. Reading then keeps its own byte count, since the size seen at opening may be
 * outdated by then. A read that gives 0 means the end or a failure, so callers check error()
 * afterwards.
 */
#include "machine/host_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace bevel::machine {

namespace {

// Callers test S_ISREG first: a regular file would come out here as "something else".
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

OpenedHostFile Refused(HostFileError error, std::string reason) {
  return {std::nullopt, error, std::move(reason)};
}

std::string SizeText(std::uint64_t bytes) {
  return std::to_string(bytes) + " bytes";
}

}  // namespace

// The source is left with -1, so only one destructor closes the descriptor.
HostFile::HostFile(HostFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      read_bytes_(other.read_bytes_),
      largest_(other.largest_),
      error_(other.error_),
      reason_(std::move(other.reason_)) {}

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  // Without this test a self-move would close the descriptor and then keep its number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    read_bytes_ = other.read_bytes_;
    largest_ = other.largest_;
    error_ = other.error_;
    reason_ = std::move(other.reason_);
  }
  return *this;
}

HostFile::~HostFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t HostFile::Read(std::span<char> into) {
  // An error sticks: later calls give 0 without touching the file. An empty `into` also gives 0,
  // though the file may have more.
  if (error_ != HostFileError::None || into.empty()) return 0;
  // One byte more than the limit allows tells a file that grew from one that ends there.
  const std::uint64_t allowed = largest_ + 1 - read_bytes_;
  const std::size_t wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), allowed));
  ssize_t got;
  do {
    got = ::read(fd_, into.data(), wanted);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    error_ = HostFileError::CannotOpen;
    reason_ = std::string("it could not be read: ") + std::strerror(errno);
    return 0;
  }
  read_bytes_ += static_cast<std::uint64_t>(got);
  // With a limit of 10 and 10 bytes read, one more byte is asked for: getting it makes 11 and
  // fails, getting none is the end. The whole crossing piece is withheld.
  if (read_bytes_ > largest_) {
    error_ = HostFileError::TooLarge;
    reason_ = "it grew past " + SizeText(largest_) + " while it was read";
    return 0;
  }
  return static_cast<std::size_t>(got);
}

OpenedHostFile OpenHostFileForReading(const std::filesystem::path& path, std::uint64_t largest) {
  // Looked at before it is opened, so that no device is ever opened at all (opening some has
  // effects of its own); checked again on the open file, which is what is read.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0)
    return Refused(HostFileError::CannotOpen, std::strerror(errno));
  if (!S_ISREG(before.st_mode))
    return Refused(HostFileError::NotAFile, KindOf(before.st_mode) + ", not a regular file");

  // The path may have come to name something else since the look above; O_NONBLOCK keeps a pipe
  // put there from stalling the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Refused(HostFileError::CannotOpen, std::strerror(errno));
  // Owns the descriptor from here, so each refusal below closes it.
  HostFile file(fd, largest);
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) return Refused(HostFileError::CannotOpen, std::strerror(errno));
  if (!S_ISREG(opened.st_mode))
    return Refused(HostFileError::NotAFile, KindOf(opened.st_mode) + ", not a regular file");
  if (static_cast<std::uint64_t>(opened.st_size) > largest)
    return Refused(HostFileError::TooLarge, SizeText(static_cast<std::uint64_t>(opened.st_size)) +
                                                ", more than the " + SizeText(largest) +
                                                " a file may have");
  return {std::move(file), HostFileError::None, {}};
}

HostFileText ReadHostFileText(const std::filesystem::path& path, std::uint64_t largest) {
  OpenedHostFile opened = OpenHostFileForReading(path, largest);
  if (!opened.file) return {std::nullopt, opened.error, std::move(opened.reason)};
  std::string text;
  std::array<char, 16384> piece;
  while (const std::size_t got = opened.file->Read(piece)) text.append(piece.data(), got);
  // Text gathered before a failure is dropped, never returned as if whole.
  if (opened.file->error() != HostFileError::None)
    return {std::nullopt, opened.file->error(), opened.file->reason()};
  return {std::move(text), HostFileError::None, {}};
}

}  // namespace bevel::machine
