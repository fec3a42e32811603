/*
 * Turns a displayed picture into a PNG file on disk, and a list of colours into an indexed
 * picture. Saving a machine's screen first captures it as an image, then takes the same path as an
 * image from elsewhere: claim a free numbered name by creating the file, wrap the descriptor in a
 * stream, write, close. A failure after the claim removes the file again, so the caller gets
 * either a path or a problem. No state is kept between calls.
 */
#include "frontend/window/screen_picture.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

#include "frontend/display_image.hpp"
#include "frontend/snapshot.hpp"

namespace bevel::frontend {

namespace {

// Enough for a held-down key; a folder that has them all is surely not one to fill further.
constexpr int kMostPicturesAStem = 1000;

// Closes the stream should an exception leave the save early; the normal way out releases it first
// and closes it by hand, to see the result.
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
  // The stamp takes 21 characters and a terminator, so 32 bytes hold it.
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "bevel-%Y%m%d-%H%M%S", &local);
  return stamp;
}

Result<std::filesystem::path> SaveScreenPicture(const machine::DisplayView& display,
                                                const std::filesystem::path& folder,
                                                const std::string& stem) {
  return SaveScreenPicture(CaptureDisplay(display), folder, stem);
}

Result<std::filesystem::path> SaveScreenPicture(const DisplayImage& image,
                                                const std::filesystem::path& folder,
                                                const std::string& stem) {
  // The name is taken by creating it: a check first and an open after would leave a gap in which
  // a link could be planted. O_EXCL refuses any entry of that name, a link included.
  std::filesystem::path path;
  int fd = -1;
  for (int n = 1; fd < 0 && n <= kMostPicturesAStem; ++n) {
    path = NumberedName(folder, stem, n);
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Only a taken name moves on to the next number; another error, such as a missing folder,
    // would meet each name alike.
    if (fd < 0 && errno != EEXIST) return Problem{"cannot create", path, std::strerror(errno)};
  }
  if (fd < 0)
    return Problem{"cannot create a picture in", folder,
                   std::to_string(kMostPicturesAStem) + " names for this second are taken"};
  std::optional<Problem> problem;
  std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "wb"));
  if (!file) {
    // The reason is read before close, which may change errno.
    problem = Problem{"cannot write", path, std::strerror(errno)};
    ::close(fd);
  } else {
    problem = WritePng(image, file.get(), path);
    // Buffered bytes may reach the disk only here, so a full disk can first show in fclose. An
    // earlier problem from WritePng is kept.
    if (std::fclose(file.release()) != 0 && !problem)
      problem = Problem{"cannot write", path, std::strerror(errno)};
  }
  if (!problem) return path;
  // The file is ours (made new above), so a half-written one can go.
  ::unlink(path.c_str());
  return *std::move(problem);
}

DisplayImage PaletteImage(int width, int height, const std::vector<Rgb8>& pixels) {
  DisplayImage image;
  image.width = width;
  image.height = height;
  image.indices.reserve(pixels.size());
  std::unordered_map<std::uint32_t, std::uint8_t> index_of;
  int used = 0;
  for (const Rgb8 colour : pixels) {
    const std::uint32_t key =
        std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
    auto found = index_of.find(key);
    if (found == index_of.end() && used < 256) {
      image.palette[static_cast<std::size_t>(used)] = colour;
      // The 256th colour gets index 255, the last that fits in a byte.
      found = index_of.emplace(key, static_cast<std::uint8_t>(used++)).first;
    }
    // The palette is full: take the entry with the smallest squared distance, the lower index on a
    // tie. From (10,10,10), entry (12,10,9) is at 4+0+1 = 5. The choice is stored too, so each
    // further colour is searched for once.
    if (found == index_of.end()) {
      int best = 0, best_distance = -1;
      for (int i = 0; i < 256; ++i) {
        const Rgb8 entry = image.palette[static_cast<std::size_t>(i)];
        const int red = entry.red - colour.red, green = entry.green - colour.green,
                  blue = entry.blue - colour.blue;
        const int distance = red * red + green * green + blue * blue;
        if (best_distance < 0 || distance < best_distance) best = i, best_distance = distance;
      }
      found = index_of.emplace(key, static_cast<std::uint8_t>(best)).first;
    }
    image.indices.push_back(found->second);
  }
  return image;
}

}  // namespace bevel::frontend
