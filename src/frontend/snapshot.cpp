#include "frontend/snapshot.hpp"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string_view>

namespace bevel::frontend {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct MallocFree {
  void operator()(void* memory) const { std::free(memory); }
};

Problem CannotWrite(const std::filesystem::path& path, std::string_view why) {
  return {"cannot write snapshot", path, std::string(why)};
}

// The new file is written under a name of its own beside the target and renamed over it only
// once it is whole: a full disk then leaves the old file as it was, and a link at the target is
// replaced, never written through.
class ReplacingFile {
 public:
  // Creates the new file (0666 less the umask, as any new file) beside `target`. On failure
  // file() is null and problem() says why.
  explicit ReplacingFile(const std::filesystem::path& target) : target_(target) {
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..") {
      problem_ = CannotWrite(target, std::strerror(EISDIR));
      return;
    }
    std::random_device seed;
    std::mt19937_64 random((std::uint64_t{seed()} << 32) | seed());
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < kAttempts; ++attempt) {
      temporary_ = target.parent_path() / TemporaryName(name, random);
      // O_EXCL: the name is taken by creating it, so nothing planted there is ever opened.
      fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) {
        problem_ = CannotWrite(target, std::strerror(errno));
        return;
      }
    }
    if (fd < 0) {
      problem_ = CannotWrite(target, "no free name for a new file beside it");
      return;
    }
    file_.reset(::fdopen(fd, "wb"));
    if (!file_) {
      problem_ = CannotWrite(target, std::strerror(errno));
      ::close(fd);
      ::unlink(temporary_.c_str());
    }
  }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Whatever was not put in place goes.
  ~ReplacingFile() {
    if (!file_) return;
    std::fclose(file_.release());
    ::unlink(temporary_.c_str());
  }

  std::FILE* file() const { return file_.get(); }
  const Problem& problem() const { return problem_; }

  // Closes the new file and renames it over the target; nothing, or why not.
  std::optional<Problem> Commit() {
    const bool closed = std::fclose(file_.release()) == 0;
    const int close_error = errno;
    if (closed && std::rename(temporary_.c_str(), target_.c_str()) == 0) return std::nullopt;
    Problem problem = CannotWrite(target_, std::strerror(closed ? errno : close_error));
    ::unlink(temporary_.c_str());
    return problem;
  }

 private:
  static constexpr int kAttempts = 100;
  // Kept short enough that ".NAME.XXXXXX" fits in a folder entry however long the target's is.
  static constexpr std::size_t kLongestKeptName = 200;

  static std::string TemporaryName(const std::string& name, std::mt19937_64& random) {
    constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string text = "." + name.substr(0, kLongestKeptName) + ".";
    for (int i = 0; i < 6; ++i) text += kLetters[random() % kLetters.size()];
    return text;
  }

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  File file_;
  Problem problem_;
};

// Writes `target` anew through `write`, which gives nothing or why it failed.
std::optional<Problem> ReplaceFile(const std::filesystem::path& target,
                                   const std::function<std::optional<Problem>(std::FILE*)>& write) {
  ReplacingFile replacing(target);
  if (!replacing.file()) return replacing.problem();
  if (auto problem = write(replacing.file())) return problem;
  return replacing.Commit();
}

bool IsTextName(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return extension == ".txt";
}

// libpng's messages are kept for ours instead of being printed.
struct PngMessage {
  char text[160] = "";
};

void OnPngError(png_structp png, png_const_charp message) {
  if (auto* kept = static_cast<PngMessage*>(png_get_error_ptr(png)))
    std::snprintf(kept->text, sizeof kept->text, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so everything with a destructor lives outside these two
// functions and only plain pointers are in scope at the setjmp.
bool EncodePng(std::FILE* file, const DisplayImage& image, png_color* palette, png_bytep* rows,
               PngMessage& message) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // Fixed settings so the same screen always gives the same bytes; no time chunk is written.
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_set_PLTE(png, info, palette, static_cast<int>(image.palette.size()));
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

struct Decoded {
  png_uint_32 width = 0, height = 0;
  png_bytep pixels = nullptr;  // width * height indices, from std::malloc
  std::array<png_color, 256> palette{};
  int palette_size = 0;
};

// Reads an 8-bit, non-interlaced palette PNG. On success `out.pixels` belongs to the caller.
bool DecodePng(std::FILE* file, Decoded& out) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  png_bytep* rows = nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    std::free(out.pixels);
    out.pixels = nullptr;
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  png_colorp entries = nullptr;
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
      png_get_bit_depth(png, info) != 8 ||
      png_get_interlace_type(png, info) != PNG_INTERLACE_NONE ||
      png_get_PLTE(png, info, &entries, &out.palette_size) == 0 || out.palette_size > 256) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  for (int i = 0; i < out.palette_size; ++i) out.palette[static_cast<std::size_t>(i)] = entries[i];
  out.pixels = static_cast<png_bytep>(std::malloc(std::size_t{out.width} * out.height));
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * out.height));
  if (out.pixels == nullptr || rows == nullptr) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < out.height; ++y) rows[y] = out.pixels + std::size_t{y} * out.width;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(rows);
  return true;
}

}  // namespace

std::optional<Problem> WritePng(const DisplayImage& image, const std::filesystem::path& path) {
  return ReplaceFile(path, [&](std::FILE* file) { return WritePng(image, file, path); });
}

std::optional<Problem> WritePng(const DisplayImage& image, std::FILE* file,
                                const std::filesystem::path& path) {
  std::array<png_color, 256> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i)
    palette[i] = {image.palette[i].red, image.palette[i].green, image.palette[i].blue};
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  std::vector<std::uint8_t> pixels = image.indices;
  for (std::size_t y = 0; y < rows.size(); ++y)
    rows[y] = &pixels[y * static_cast<std::size_t>(image.width)];
  PngMessage message;
  if (!EncodePng(file, image, palette.data(), rows.data(), message))
    return CannotWrite(path, message.text[0] != 0 ? message.text : "the PNG could not be encoded");
  if (std::fflush(file) != 0 || std::ferror(file)) return CannotWrite(path, std::strerror(errno));
  return std::nullopt;
}

std::optional<Problem> WriteSnapshot(const machine::DisplayView& display,
                                     const std::filesystem::path& path) {
  if (!IsTextName(path)) return WritePng(CaptureDisplay(display), path);
  const std::string text = CaptureText(display);
  return ReplaceFile(path, [&](std::FILE* file) -> std::optional<Problem> {
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0)
      return CannotWrite(path, std::strerror(errno));
    return std::nullopt;
  });
}

std::optional<PngIndices> ReadPngIndices(const std::filesystem::path& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  Decoded decoded;
  if (!DecodePng(file.get(), decoded)) return std::nullopt;
  const std::unique_ptr<png_byte, MallocFree> pixels(decoded.pixels);
  PngIndices result;
  result.width = static_cast<int>(decoded.width);
  result.height = static_cast<int>(decoded.height);
  result.indices.assign(pixels.get(), pixels.get() + std::size_t{decoded.width} * decoded.height);
  for (int i = 0; i < decoded.palette_size; ++i) {
    const png_color& c = decoded.palette[static_cast<std::size_t>(i)];
    result.palette.push_back({c.red, c.green, c.blue});
  }
  return result;
}

}  // namespace bevel::frontend
