/*
 * Moves whole texts between memory and descriptors with plain system calls. One loop does the
 * writing for the standard streams and for files alike, but only the file writer reports whether
 * it succeeded.
 */
#include "output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace bevel::command {

namespace {

// Closes the descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes it now: false when the close reports an error (a write that failed late).
  bool Close() {
    // Forgotten before the close, so that the destructor does not close the same number again.
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// All of `text` written: false when the descriptor took less.
bool Written(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A write may take only part: of 10 bytes with 4 taken, the last 6 go round again.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

void WriteAll(int fd, std::string_view text) {
  Written(fd, text);
}

void Out(std::string_view text) {
  WriteAll(STDOUT_FILENO, text);
}

void Err(std::string_view text) {
  WriteAll(STDERR_FILENO, text);
}

bool WriteFile(const std::filesystem::path& file, std::string_view text) {
  // The old content is gone once this succeeds, so a write that fails later leaves a partial file.
  Descriptor out(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (out.get() < 0) return false;
  const bool written = Written(out.get(), text);
  return out.Close() && written;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  Descriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return std::nullopt;
  std::string bytes;
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // An error drops what was read so far; an empty file gives an empty string instead.
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace bevel::command
