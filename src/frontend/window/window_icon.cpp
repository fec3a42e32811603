/*
 * Reads a PNG through libpng's simplified API in two steps: the header first, to judge the size,
 * then the pixels into a buffer sized from it.
 */
#include "frontend/window/window_icon.hpp"

#include <png.h>

#include <memory>

namespace bevel::frontend {

namespace {

// An icon has no business being larger; a bigger file is not read into memory.
constexpr png_uint_32 kMaxSide = 1024;

struct ImageFree {
  void operator()(png_image* image) const { png_image_free(image); }
};

}  // namespace

std::optional<RgbaImage> ReadPngRgba(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  // The image itself lives on the stack; the guard releases only what libpng attached to it, on
  // every return below.
  const std::unique_ptr<png_image, ImageFree> reading(&image);
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide)
    return std::nullopt;
  // Must be set before PNG_IMAGE_SIZE, which counts four bytes a pixel from it: 1024 x 1024 needs
  // 4 MiB.
  image.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) == 0)
    return std::nullopt;
  return out;
}

}  // namespace bevel::frontend
