/*
 * Turns the emulated screen into text or a palette PNG and puts it where the given name leads.
 * WriteSnapshot chooses the form and hands a callback to WriteTo, which chooses how the target is
 * opened and runs the callback on a stdio stream made by WriteThrough. For a PNG the callback is
 * the WritePng that takes an open file, which lays out rows and palette for EncodePng. A failure
 * at any of these steps travels back up as a Problem naming the target. ReadPngIndices goes the
 * other way through DecodePng and keeps no reason for a failure.
 */
#include "frontend/snapshot.hpp"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

#include "machine/host_file_write.hpp"

namespace bevel::frontend {

namespace {

// Drops fclose's result, so a writer that must know whether the last bytes got out has to release
// the file and close it itself.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// For memory from std::malloc, which unique_ptr's default delete must not be given.
struct MallocFree {
  void operator()(void* memory) const { std::free(memory); }
};

Problem CannotWrite(const std::filesystem::path& path, std::string_view why) {
  return {"cannot write snapshot", path, std::string(why)};
}

using Writer = std::function<std::optional<Problem>(std::FILE*)>;

// Writes through a stdio stream on a copy of `fd`, which stays open.
std::optional<Problem> WriteThrough(int fd, const std::filesystem::path& target,
                                    const Writer& write) {
  // fclose also closes the descriptor under the stream. Closing a copy leaves `fd` open, which
  // matters when it is standard output.
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  File file(copy >= 0 ? ::fdopen(copy, "wb") : nullptr);
  if (!file) {
    // Saved first because close may change errno.
    const int error = errno;
    if (copy >= 0) ::close(copy);
    return CannotWrite(target, std::strerror(error));
  }
  // The early return leaves closing the copy to File's destructor, and the writer's problem is the
  // one told.
  if (auto problem = write(file.get())) return problem;
  // Closing flushes what stdio still holds, so a full disk may show only here. release() keeps the
  // destructor from closing the file a second time.
  if (std::fclose(file.release()) != 0) return CannotWrite(target, std::strerror(errno));
  return std::nullopt;
}

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISBLK(mode)) return "it is a block device";
  if (S_ISSOCK(mode)) return "it is a socket";
  return "it is not a regular file";
}

// Writes `target` through `write`, which gives nothing or why it failed. A stream (standard
// output, "-" among its names, a named pipe, a terminal or another character device) is written
// as it is. A regular file, a link to one or a missing name is written anew beside it and renamed
// over it, so a full disk leaves the old file as it was and a link is replaced, never written
// through. Anything else is refused.
std::optional<Problem> WriteTo(const std::filesystem::path& target, const Writer& write) {
  // Compared before the file system is asked, so a file really called "-" has to be given as
  // "./-".
  if (target == "-") return WriteThrough(STDOUT_FILENO, target, write);
  struct stat found {};
  // stat follows links, so a link to a named pipe or a character device is also treated as a
  // stream.
  if (::stat(target.c_str(), &found) == 0) {
    struct stat out {};
    // The same device and inode mean the name leads to whatever standard output already is, such
    // as /dev/stdout redirected to a file. Renaming a new file over that one would leave standard
    // output attached to the old one.
    if (::fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == found.st_dev &&
        out.st_ino == found.st_ino)
      return WriteThrough(STDOUT_FILENO, target, write);
    if (S_ISFIFO(found.st_mode) || S_ISCHR(found.st_mode)) {
      // O_NOCTTY keeps a terminal opened here from becoming the controlling terminal. Opening a
      // named pipe waits until it has a reader.
      const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (fd < 0) return CannotWrite(target, std::strerror(errno));
      auto problem = WriteThrough(fd, target, write);
      ::close(fd);
      return problem;
    }
  }
  // lstat looks at the name itself, not at what it leads to, so a link passes this check and goes
  // on to be replaced.
  struct stat named {};
  if (::lstat(target.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISLNK(named.st_mode))
    return CannotWrite(target, KindOf(named.st_mode));
  // The callback can hand WriteNewHostFile only a string, so the whole Problem is kept out here
  // and preferred to the result's reason below.
  std::optional<Problem> problem;
  const machine::HostWriteResult written =
      machine::WriteNewHostFile(target, [&](int fd) -> std::optional<std::string> {
        problem = WriteThrough(fd, target, write);
        if (problem) return problem->why;
        return std::nullopt;
      });
  if (problem) return problem;
  if (written.error != machine::HostWriteError::None) return CannotWrite(target, written.reason);
  return std::nullopt;
}

// Folds only A to Z, whatever the locale: "a.TXT" is text. A name that is just ".txt" has no
// extension for std::filesystem, so it gets a PNG.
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

// libpng requires that an error handler never return, hence the jump to the caller's setjmp. The
// message is cut to 159 characters, and dropped when no PngMessage was registered, as in
// DecodePng.
void OnPngError(png_structp png, png_const_charp message) {
  if (auto* kept = static_cast<PngMessage*>(png_get_error_ptr(png)))
    std::snprintf(kept->text, sizeof kept->text, "%s", message);
  png_longjmp(png, 1);
}

// With no handler given, libpng would print its warnings to standard error.
void OnPngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so everything with a destructor lives outside these two
// functions and only plain pointers are in scope at the setjmp.
bool EncodePng(std::FILE* file, const DisplayImage& image, png_color* palette, png_bytep* rows,
               PngMessage& message) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // An error in any libpng call below comes back here as a second return from setjmp. `png` and
  // `info` are not changed after it, so both are still valid to destroy.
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
  // Checked before any pixels are allocated. The limit of 256 is the size of `out.palette`, which
  // the next loop fills.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
      png_get_bit_depth(png, info) != 8 ||
      png_get_interlace_type(png, info) != PNG_INTERLACE_NONE ||
      png_get_PLTE(png, info, &entries, &out.palette_size) == 0 || out.palette_size > 256) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // `entries` points into memory that libpng frees with `info`, so the colours are copied out.
  for (int i = 0; i < out.palette_size; ++i) out.palette[static_cast<std::size_t>(i)] = entries[i];
  // Widened before multiplying: 70000 by 70000 is 4,900,000,000, more than 32 bits hold.
  out.pixels = static_cast<png_bytep>(std::malloc(std::size_t{out.width} * out.height));
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * out.height));
  if (out.pixels == nullptr || rows == nullptr) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < out.height; ++y) rows[y] = out.pixels + std::size_t{y} * out.width;
  png_read_image(png, rows);
  // Reads on to the end of the file's chunks, so a file cut off after its pixels counts as a
  // failure.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(rows);
  return true;
}

}  // namespace

std::optional<Problem> WritePng(const DisplayImage& image, const std::filesystem::path& path) {
  return WriteTo(path, [&](std::FILE* file) { return WritePng(image, file, path); });
}

// `image` must have exactly 256 palette entries, since the loop reads that many and EncodePng
// writes as many as `image.palette` has out of this array. It also needs width * height indices.
std::optional<Problem> WritePng(const DisplayImage& image, std::FILE* file,
                                const std::filesystem::path& path) {
  std::array<png_color, 256> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i)
    palette[i] = {image.palette[i].red, image.palette[i].green, image.palette[i].blue};
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  // libpng takes pointers to non-const rows, so it gets a copy. With a width of 640, row 2 starts
  // at index 1280.
  std::vector<std::uint8_t> pixels = image.indices;
  for (std::size_t y = 0; y < rows.size(); ++y)
    rows[y] = &pixels[y * static_cast<std::size_t>(image.width)];
  PngMessage message;
  if (!EncodePng(file, image, palette.data(), rows.data(), message))
    return CannotWrite(path, message.text[0] != 0 ? message.text : "the PNG could not be encoded");
  // The file stays open for its owner, so the flush is what brings out write errors while they can
  // still be reported.
  if (std::fflush(file) != 0 || std::ferror(file)) return CannotWrite(path, std::strerror(errno));
  return std::nullopt;
}

std::optional<Problem> WriteSnapshot(const machine::DisplayView& display,
                                     const std::filesystem::path& path) {
  if (!IsTextName(path)) return WritePng(CaptureDisplay(display), path);
  // Captured before the target is opened, so the callback has only finished bytes to write.
  const std::string text = CaptureText(display);
  return WriteTo(path, [&](std::FILE* file) -> std::optional<Problem> {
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
  // Takes over the malloc'd block at once, so it is freed even if filling the vectors throws.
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
