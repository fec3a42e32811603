// The picture reader on arbitrary picture files, through the platform's files: DrawIcon at a
// position the input chooses, or LoadBackground with its tiling. What DrawIcon draws, and how it
// fails, is checked against the same file's items read straight from its bytes in memory, and
// the full desktop's whole reading against DrawIcon; a background that tiles is checked copy by
// copy against its tile.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/picture.hpp"
#include "fuzz_rig.hpp"
#include "platform/item_reader.hpp"

namespace {

using bevel::fuzzing::Check;
namespace message = bevel::platform::message;
namespace console = bevel::console;

constexpr int kWidth = console::kScreenWidth;
constexpr int kHeight = console::kScreenHeight;
using Screen = std::array<std::uint8_t, kWidth * kHeight>;

// The checks' own loops run over every pixel; they need no coverage of their own, and tracing
// their comparisons would cost more than the code under test.
#define BEVEL_NO_COVERAGE __attribute__((no_sanitize("coverage")))

// The next integer item as ReadInteger gives it, or the words it fails with.
std::optional<int> NextInteger(bevel::platform::ItemCursor& cursor, std::string& words) {
  const auto text = bevel::platform::ReadIntegerItemText(cursor);
  if (!text) {
    words = message::kInputPastEnd;
    return std::nullopt;
  }
  const auto value = bevel::platform::ConvertNumberText(*text);
  if (!value) words = message::kOverflow;
  return value;
}

struct Drawn {
  std::string words;  // empty when the whole picture was drawn
  int w = 0, h = 0;
  bool size_is_numbers = false;  // both size items read as numbers, not text read as 0
};

// The picture drawn at (x, y) onto `screen` as the file's items say, read from its bytes.
BEVEL_NO_COVERAGE Drawn ReferenceDraw(std::string_view bytes, int x, int y, Screen& screen) {
  Drawn drawn;
  bevel::platform::ItemCursor cursor{bytes, 0};
  const auto w = NextInteger(cursor, drawn.words);
  if (!w) return drawn;
  const auto h = NextInteger(cursor, drawn.words);
  if (!h) return drawn;
  drawn.w = *w;
  drawn.h = *h;
  bevel::platform::ItemCursor again{bytes, 0};
  const auto w_text = bevel::platform::ReadIntegerItemText(again);
  const auto h_text = bevel::platform::ReadIntegerItemText(again);
  drawn.size_is_numbers =
      bevel::platform::ReadsAsNumber(*w_text) && bevel::platform::ReadsAsNumber(*h_text);
  for (int i = 0; i <= drawn.w; ++i) {
    for (int k = 0; k <= drawn.h; ++k) {
      const auto colour = NextInteger(cursor, drawn.words);
      if (!colour) return drawn;
      const int px = x + i, py = y + k;
      if (*colour == bevel::desktop::kTransparent || px < 0 || py < 0 || px >= kWidth ||
          py >= kHeight)
        continue;
      screen[static_cast<std::size_t>(py * kWidth + px)] =
          static_cast<std::uint8_t>(std::min(*colour & 0xFF, 15));
    }
  }
  return drawn;
}

// The tile's (w + 1) x (h + 1) pixels onto `screen` with their top-left corner at (x, y).
BEVEL_NO_COVERAGE void Paste(const Screen& tile, const Drawn& size, int x, int y, Screen& screen) {
  for (int k = 0; k <= size.h; ++k) {
    for (int i = 0; i <= size.w; ++i) {
      Check(x + i < kWidth && y + k < kHeight);
      screen[static_cast<std::size_t>((y + k) * kWidth + x + i)] =
          tile[static_cast<std::size_t>(k * kWidth + i)];
    }
  }
}

void FuzzDrawIcon(std::string_view bytes, std::size_t piece_bytes, int x, int y) {
  auto& rig = bevel::fuzzing::FuzzRig::Get();
  rig.Write("pic.ico", bytes);
  auto session = rig.NewSession(piece_bytes);
  static Screen expected;
  expected.fill(0);
  const Drawn reference = ReferenceDraw(bytes, x, y, expected);
  std::string words;
  try {
    bevel::desktop::DrawIcon(session->shell, "pic", x, y);
  } catch (const bevel::platform::Failure& failure) {
    words = failure.words();
  }
  Check(words == reference.words);
  Check(rig.machine().graphics().pixels() == expected);

  // The full desktop's reading: the picture DrawIcon drew, whole, or nothing at all where
  // DrawIcon failed or the size was text that reads as 0, with a reason to name.
  auto full = rig.NewSession(piece_bytes);
  const bevel::desktop::PictureReading reading =
      bevel::desktop::ReadWholePicture(full->platform, "pic");
  Check(reading.picture.has_value() == (words.empty() && reference.size_is_numbers));
  Check(reading.picture.has_value() == reading.why.empty());
  if (reading.picture)
    bevel::desktop::DrawWholePicture(full->platform, *reading.picture, x, y);
  else
    expected.fill(0);
  Check(rig.machine().graphics().pixels() == expected);
}

void FuzzBackground(std::string_view bytes, std::size_t piece_bytes) {
  auto& rig = bevel::fuzzing::FuzzRig::Get();
  rig.Write("bg8.ico", bytes);
  auto session = rig.NewSession(piece_bytes);
  try {
    bevel::desktop::LoadBackground(session->shell);
  } catch (const bevel::platform::Failure& failure) {
    bevel::fuzzing::CheckWords(
        failure, {message::kInputPastEnd, message::kOverflow, message::kIllegalFunctionCall});
    return;
  }
  // It tiled: the tile is the picture as drawn on the cleared screen at (0, 0), and every copy
  // lies where the tiling rule puts it, later copies over earlier ones. Pixels no copy covers
  // (the loading text, column 639) are taken as they are.
  static Screen tile;
  tile.fill(0);
  const Drawn picture = ReferenceDraw(bytes, 0, 0, tile);
  Check(picture.words.empty());
  const Screen& shown = rig.machine().graphics().pixels();
  static Screen expected;
  expected = shown;
  Paste(tile, picture, 0, 0, expected);
  int tile_x = 0, tile_y = 0;
  for (int copy = 1; copy <= 9999; ++copy) {
    tile_x += picture.w;
    if (tile_x > 630) tile_x = 0, tile_y += picture.h + 1;
    if (tile_y > 470) break;
    Paste(tile, picture, tile_x, tile_y, expected);
  }
  Check(shown == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 5, size - 5);
  // The platform's own piece size, or a few bytes, so that the pieces' ends fall inside items.
  const std::size_t piece_bytes =
      data[0] >> 1 == 0 ? bevel::platform::Platform::kFilePieceBytes : (data[0] >> 1) % 32 + 1;
  if (data[0] & 1) {
    FuzzBackground(bytes, piece_bytes);
  } else {
    // Around the screen and a little beyond each edge.
    const int x = (data[1] | data[2] << 8) % 1400 - 700;
    const int y = (data[3] | data[4] << 8) % 1200 - 600;
    FuzzDrawIcon(bytes, piece_bytes, x, y);
  }
  return 0;
}
