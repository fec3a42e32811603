#include "frontend/window/screen_picture.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "frontend/display_image.hpp"
#include "frontend/snapshot.hpp"

namespace bevel::frontend {

namespace {

// Enough for a held-down key; a folder that has them all is surely not one to fill further.
constexpr int kMostPicturesAStem = 1000;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::filesystem::path NumberedName(const std::filesystem::path& folder, const std::string& stem,
                                   int n) {
  return folder / (n == 1 ? stem + ".png" : stem + "-" + std::to_string(n) + ".png");
}

}  // namespace

std::string PictureStem(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "bevel-%Y%m%d-%H%M%S", &local);
  return stamp;
}

SavedPicture SaveScreenPicture(const machine::DisplayView& display,
                               const std::filesystem::path& folder, const std::string& stem) {
  // The name is taken by creating it: a check first and an open after would leave a gap in which
  // a link could be planted. O_EXCL refuses any entry of that name, a link included.
  SavedPicture saved;
  int fd = -1;
  for (int n = 1; fd < 0 && n <= kMostPicturesAStem; ++n) {
    saved.path = NumberedName(folder, stem, n);
    fd = ::open(saved.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      saved.error = "cannot create '" + saved.path.string() + "': " + std::strerror(errno);
      return saved;
    }
  }
  if (fd < 0) {
    saved.error = "cannot create a picture in '" + folder.string() +
                  "': " + std::to_string(kMostPicturesAStem) + " names for this second are taken";
    return saved;
  }
  std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "wb"));
  if (!file) {
    saved.error = "cannot write '" + saved.path.string() + "': " + std::strerror(errno);
    ::close(fd);
  } else {
    saved.error = WritePng(CaptureDisplay(display), file.get(), saved.path);
    if (std::fclose(file.release()) != 0 && saved.error.empty())
      saved.error = "cannot write '" + saved.path.string() + "': " + std::strerror(errno);
  }
  // The file is ours (made new above), so a half-written one can go.
  if (!saved.error.empty()) ::unlink(saved.path.c_str());
  return saved;
}

}  // namespace bevel::frontend
