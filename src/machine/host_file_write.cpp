#include "machine/host_file_write.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "machine/host_file.hpp"

namespace bevel::machine {

namespace {

constexpr int kNameAttempts = 100;
// Kept short enough that ".NAME.XXXXXX" fits in a folder entry however long the file's name is.
constexpr std::size_t kLongestKeptName = 200;
constexpr std::size_t kNameLetters = 6;
constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Another writer holds the folder only while it writes one file; one that holds it longer is
// stuck, and the change is refused rather than made on a text that may change under it.
constexpr auto kLongestTurnWait = std::chrono::seconds(5);
constexpr auto kTurnPause = std::chrono::milliseconds(10);

HostWriteResult Refused(HostWriteError error, std::string reason) {
  return {error, std::move(reason)};
}

HostWriteResult SystemError(std::string_view what, int error = errno) {
  return Refused(HostWriteError::CannotWrite, std::string(what) + ": " + std::strerror(error));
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

// The file system's own marks (chattr): a name in an append-only or immutable folder cannot be
// replaced, nor an append-only or immutable file, so nothing is begun there.
int FileSystemFlags(int fd) {
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) return 0;  // a file system without such marks
  return flags;
}

std::optional<std::string> Unreplaceable(int fd, std::string_view what) {
  const int flags = FileSystemFlags(fd);
  if ((flags & FS_IMMUTABLE_FL) != 0) return std::string(what) + " is immutable";
  if ((flags & FS_APPEND_FL) != 0) return std::string(what) + " is append-only";
  return std::nullopt;
}

std::string KeptName(const std::string& name) {
  return name.substr(0, kLongestKeptName);
}

std::string TemporaryName(const std::string& name, std::mt19937_64& random) {
  std::string text = "." + KeptName(name) + ".";
  for (std::size_t i = 0; i < kNameLetters; ++i) text += kLetters[random() % kLetters.size()];
  return text;
}

bool IsTemporaryNameOf(std::string_view entry, const std::string& name) {
  const std::string prefix = "." + KeptName(name) + ".";
  if (entry.size() != prefix.size() + kNameLetters || !entry.starts_with(prefix)) return false;
  return entry.substr(prefix.size()).find_first_not_of(kLetters) == std::string_view::npos;
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The folder a file is replaced in, held open for the whole change and locked against other
// writers there, so that the text read is the text replaced.
class Folder {
 public:
  explicit Folder(const std::filesystem::path& path)
      : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

  int fd() const { return fd_.get(); }
  const std::filesystem::path& path() const { return path_; }

  // Waits for this folder's turn. A file system that keeps no such locks has only the one turn.
  bool TakeTurn() {
    const auto until = std::chrono::steady_clock::now() + kLongestTurnWait;
    for (;;) {
      if (::flock(fd(), LOCK_EX | LOCK_NB) == 0) return true;
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return true;
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(kTurnPause);
    }
  }

  // What a writer killed between naming its new file and renaming it left: a file of ours under
  // the name pattern no writer of this folder is using, since the turn is ours.
  void ClearLeftCopies(const std::string& name) const {
    const int listed = ::openat(fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;
    DIR* entries = ::fdopendir(listed);
    if (entries == nullptr) {
      ::close(listed);
      return;
    }
    std::vector<std::string> left;
    while (const dirent* entry = ::readdir(entries))
      if (IsTemporaryNameOf(entry->d_name, name)) left.emplace_back(entry->d_name);
    ::closedir(entries);
    for (const std::string& copy : left) {
      struct stat status {};
      if (::fstatat(fd(), copy.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
        ::unlinkat(fd(), copy.c_str(), 0);
    }
  }

 private:
  std::filesystem::path path_;
  Descriptor fd_;
};

// Copies the old file's extended attributes, its access lists among them. The security and
// trusted ones are the system's to give, and may be refused to a user; the others are kept or the
// write is refused.
std::optional<std::string> CopyAttributes(const std::filesystem::path& from, int to) {
  std::vector<char> names(1024);
  ssize_t listed;
  while ((listed = ::llistxattr(from.c_str(), names.data(), names.size())) < 0 && errno == ERANGE)
    names.resize(names.size() * 4);
  if (listed < 0) return std::nullopt;  // a file system without them
  std::vector<char> value(4096);
  for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
    const std::string name(names.data() + at);
    at += name.size() + 1;
    const bool the_systems = name.starts_with("security.") || name.starts_with("trusted.");
    ssize_t got;
    while ((got = ::lgetxattr(from.c_str(), name.c_str(), value.data(), value.size())) < 0 &&
           errno == ERANGE)
      value.resize(value.size() * 4);
    if (got < 0) {
      if (the_systems || errno == ENODATA) continue;
      return "its extended attribute " + name + " cannot be read: " + std::strerror(errno);
    }
    if (::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0 &&
        !the_systems)
      return "its extended attribute " + name + " cannot be kept: " + std::strerror(errno);
  }
  return std::nullopt;
}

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

// The new file, until it takes the old one's place. Made without a name where the file system
// allows (it then vanishes with the process that writes it); else under a name of its own, which
// goes again when anything before the rename fails.
class NewFile {
 public:
  NewFile(const Folder& folder, std::string name, mode_t mode)
      : folder_(folder), name_(std::move(name)) {
    fd_ = ::openat(folder.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd_ >= 0) return;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
      error_ = errno;
      return;
    }
    for (int attempt = 0; fd_ < 0 && attempt < kNameAttempts; ++attempt) {
      temporary_ = TemporaryName(name_, Random());
      // O_EXCL: the name is taken by creating it, so nothing planted there is ever opened.
      fd_ = ::openat(folder.fd(), temporary_.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd_ < 0 && errno != EEXIST) {
        error_ = errno;
        temporary_.clear();
        return;
      }
    }
    if (fd_ < 0) {
      error_ = EEXIST;
      temporary_.clear();
    }
  }
  ~NewFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlinkat(folder_.fd(), temporary_.c_str(), 0);
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  int fd() const { return fd_; }
  int error() const { return error_; }

  // Why placing it failed: the step that failed ("it cannot be replaced") and the system's error.
  struct Failure {
    std::string_view step;
    int error;
  };
  // Syncs it and renames it over the name; with `keep_existing`, only where the name is free.
  std::optional<Failure> Place(bool keep_existing = false) {
    constexpr std::string_view kWriting = "it cannot be written";
    constexpr std::string_view kReplacing = "it cannot be replaced";
    if (::fsync(fd_) != 0) return Failure{kWriting, errno};
    if (temporary_.empty()) {
      // A file without a name gets one beside the old just before it replaces it.
      for (int attempt = 0; temporary_.empty() && attempt < kNameAttempts; ++attempt) {
        std::string name = TemporaryName(name_, Random());
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        if (::linkat(AT_FDCWD, self.c_str(), folder_.fd(), name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            (errno == ENOENT &&
             ::linkat(fd_, "", folder_.fd(), name.c_str(), AT_EMPTY_PATH) == 0)) {
          temporary_ = std::move(name);
        } else if (errno != EEXIST) {
          return Failure{kReplacing, errno};
        }
      }
      if (temporary_.empty()) return Failure{kReplacing, EEXIST};
    }
    if (::close(std::exchange(fd_, -1)) != 0) return Failure{kWriting, errno};
    if (keep_existing) {
      // A second name made where none is, then the temporary one taken off: never over a file.
      if (::linkat(folder_.fd(), temporary_.c_str(), folder_.fd(), name_.c_str(), 0) != 0)
        return Failure{kReplacing, errno};
      ::unlinkat(folder_.fd(), temporary_.c_str(), 0);
      temporary_.clear();
      ::fsync(folder_.fd());
      return std::nullopt;
    }
    if (::renameat(folder_.fd(), temporary_.c_str(), folder_.fd(), name_.c_str()) != 0)
      return Failure{kReplacing, errno};
    temporary_.clear();
    ::fsync(folder_.fd());  // the rename itself outlasts a crash
    return std::nullopt;
  }

 private:
  std::mt19937_64& Random() {
    if (!random_) {
      std::random_device seed;
      random_.emplace((std::uint64_t{seed()} << 32) | seed());
    }
    return *random_;
  }

  const Folder& folder_;
  std::string name_;
  int fd_ = -1;
  int error_ = 0;
  std::string temporary_;
  std::optional<std::mt19937_64> random_;
};

// An existing regular file that is to be replaced, found through any links, with its folder.
struct Existing {
  std::filesystem::path file;
  struct stat status {};
};

std::optional<HostWriteResult> FindExisting(const std::filesystem::path& path, Existing& found) {
  std::error_code ec;
  found.file = std::filesystem::canonical(path, ec);
  if (ec) return Refused(HostWriteError::CannotWrite, ec.message());
  if (::stat(found.file.c_str(), &found.status) != 0) return SystemError("it cannot be looked at");
  if (!S_ISREG(found.status.st_mode))
    return Refused(HostWriteError::CannotWrite, "it is not a regular file");
  if (MarkedReadOnly(found.status, found.file))
    return Refused(HostWriteError::ReadOnly, "it is read-only");
  const Descriptor file(::open(found.file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() >= 0) {
    if (auto why = Unreplaceable(file.get(), "it")) return Refused(HostWriteError::ReadOnly, *why);
  }
  return std::nullopt;
}

// The folder's checks, then its turn: nullopt when the folder is ready for a new file.
std::optional<HostWriteResult> Prepare(Folder& folder, const std::string& name) {
  if (folder.fd() < 0) return SystemError("its folder cannot be opened");
  struct stat status {};
  if (::fstat(folder.fd(), &status) != 0) return SystemError("its folder cannot be looked at");
  if (MarkedReadOnly(status, folder.path()))
    return Refused(HostWriteError::ReadOnly, "its folder is read-only");
  if (auto why = Unreplaceable(folder.fd(), "its folder"))
    return Refused(HostWriteError::ReadOnly, *why);
  if (!folder.TakeTurn())
    return Refused(HostWriteError::CannotWrite, "another program is writing in its folder");
  folder.ClearLeftCopies(name);
  return std::nullopt;
}

// Writes `bytes` as the existing file's new contents, in its place; the folder's turn is held.
HostWriteResult WriteInPlaceOf(const Folder& folder, const Existing& old, std::string_view bytes) {
  NewFile replacement(folder, old.file.filename().string(), 0600);
  if (replacement.fd() < 0)
    return SystemError("no new file can be made beside it", replacement.error());
  const int fd = replacement.fd();
  // The old file's owner where Bevel may give it (root editing a user's file), and its mode.
  if (old.status.st_uid != ::geteuid() || old.status.st_gid != ::getegid()) {
    [[maybe_unused]] const int owned = ::fchown(fd, old.status.st_uid, old.status.st_gid);
  }
  if (::fchmod(fd, old.status.st_mode & 07777) != 0) return SystemError("it cannot be written");
  if (auto why = CopyAttributes(old.file, fd)) return Refused(HostWriteError::CannotWrite, *why);
  if (!WriteAll(fd, bytes)) return SystemError("it cannot be written");
  if (const auto failed = replacement.Place()) return SystemError(failed->step, failed->error);
  return {};
}

// Makes the file at `path`, which was not there, from what `change` makes of an empty text. The
// folder's turn is taken first; a file that another writer made meanwhile is left for the caller.
std::optional<HostWriteResult> MakeMissing(const std::filesystem::path& path,
                                           const HostFileChange& change) {
  const std::filesystem::path parent = path.parent_path();
  Folder folder(parent.empty() ? std::filesystem::path(".") : parent);
  const std::string name = path.filename().string();
  if (auto refused = Prepare(folder, name)) return *refused;
  struct stat status {};
  if (::fstatat(folder.fd(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return std::nullopt;
  if (errno != ENOENT) return SystemError("it cannot be looked at");
  const std::optional<std::string> made = change(std::string());
  if (!made) return Refused(HostWriteError::Unchanged, {});
  NewFile file(folder, name, 0666);
  if (file.fd() < 0) return SystemError("no new file can be made", file.error());
  if (!WriteAll(file.fd(), *made)) return SystemError("it cannot be written");
  if (const auto failed = file.Place(true)) return SystemError(failed->step, failed->error);
  return HostWriteResult{};
}

}  // namespace

HostWriteResult ReplaceHostFile(const std::filesystem::path& path, std::string_view bytes) {
  Existing old;
  if (auto refused = FindExisting(path, old)) return *refused;
  Folder folder(old.file.parent_path());
  if (auto refused = Prepare(folder, old.file.filename().string())) return *refused;
  return WriteInPlaceOf(folder, old, bytes);
}

HostWriteResult ChangeHostFile(const std::filesystem::path& path, const HostFileChange& change,
                               IfMissing missing) {
  struct stat status {};
  if (missing == IfMissing::Make && ::lstat(path.c_str(), &status) != 0 && errno == ENOENT) {
    // Made here, unless another writer made it before our turn: then it is changed as it is.
    if (auto made = MakeMissing(path, change)) return *made;
  }
  Existing old;
  if (auto refused = FindExisting(path, old)) return *refused;
  Folder folder(old.file.parent_path());
  if (auto refused = Prepare(folder, old.file.filename().string())) return *refused;
  // Read only now that the turn is ours: what another writer put there is what changes.
  OpenedHostFile opened = OpenHostFileForReading(old.file);
  if (!opened.file) return Refused(HostWriteError::CannotRead, opened.reason);
  std::string text;
  std::array<char, 16384> piece;
  while (const std::size_t got = opened.file->Read(piece)) text.append(piece.data(), got);
  if (opened.file->error() != HostFileError::None)
    return Refused(HostWriteError::CannotRead, opened.file->reason());
  if (::stat(old.file.c_str(), &old.status) != 0) return SystemError("it cannot be looked at");
  const std::optional<std::string> changed = change(text);
  if (!changed) return Refused(HostWriteError::Unchanged, {});
  return WriteInPlaceOf(folder, old, *changed);
}

HostWriteResult WriteNewHostFile(const std::filesystem::path& target, const HostFileWriter& write) {
  // The reasons here are the system's own words: the caller names the file and what it was for.
  const auto failed = [](int error) {
    return Refused(HostWriteError::CannotWrite, std::strerror(error));
  };
  const std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") return failed(EISDIR);
  struct stat status {};
  if (::lstat(target.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return failed(EISDIR);
    if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode))
      return Refused(HostWriteError::CannotWrite, "it is not a regular file");
  } else if (errno != ENOENT) {
    return failed(errno);
  }
  const std::filesystem::path parent = target.parent_path();
  Folder folder(parent.empty() ? std::filesystem::path(".") : parent);
  if (folder.fd() < 0) return failed(errno);
  if (!folder.TakeTurn())
    return Refused(HostWriteError::CannotWrite, "another program is writing in its folder");
  folder.ClearLeftCopies(name);
  NewFile replacement(folder, name, 0666);
  if (replacement.fd() < 0) return failed(replacement.error());
  if (auto why = write(replacement.fd())) return Refused(HostWriteError::CannotWrite, *why);
  if (const auto failed_to_place = replacement.Place()) return failed(failed_to_place->error);
  return {};
}

}  // namespace bevel::machine
