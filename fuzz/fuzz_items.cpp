// The item reader on arbitrary bytes: every text item to the end, then every integer item to the
// end, then both kinds in a mix. Each read must move on (or find the end), stay inside the bytes,
// and give items that the rules could have produced; and the bytes handed over a few at a time,
// as a file is read, must give the very same items.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/item_reader.hpp"
#include "support/item_pieces.hpp"

namespace {

using bevel::platform::AtEndOfFile;
using bevel::platform::ItemCursor;

enum class Kind { Text, Integer };

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

using bevel::testing::Pieces;

using KindAt = Kind (*)(std::size_t, std::string_view);

// Every item to the end, read `piece` bytes at a time.
std::vector<std::string> ReadInPieces(std::string_view bytes, std::size_t piece, KindAt kind_at) {
  Pieces source(bytes, piece);
  ItemCursor cursor{{}, 0, &source};
  std::vector<std::string> items;
  for (std::size_t n = 0; !AtEndOfFile(cursor); ++n) {
    const auto item = kind_at(n, bytes) == Kind::Text
                          ? bevel::platform::ReadTextItem(cursor)
                          : bevel::platform::ReadIntegerItemText(cursor);
    Check(item.has_value());
    items.push_back(*item);
  }
  return items;
}

void ReadAll(std::string_view bytes, std::size_t piece, KindAt kind_at) {
  ItemCursor cursor{bytes, 0};
  std::vector<std::string> items;
  for (std::size_t n = 0;; ++n) {
    const bool at_end = AtEndOfFile(cursor);
    const std::size_t before = cursor.position;
    const Kind kind = kind_at(n, bytes);
    const auto item = kind == Kind::Text ? bevel::platform::ReadTextItem(cursor)
                                         : bevel::platform::ReadIntegerItemText(cursor);
    Check(item.has_value() != at_end);
    Check(cursor.position <= bytes.size());
    if (!item) {
      Check(cursor.position == before);
      Check(ReadInPieces(bytes, piece, kind_at) == items);
      return;
    }
    items.push_back(*item);
    Check(cursor.position > before);
    Check(item->size() <= cursor.position - before);
    Check(item->find('\0') == std::string::npos);
    if (kind == Kind::Integer) {
      Check(item->find_first_of(" ,\r\n\x1a") == std::string::npos);
      (void)bevel::platform::ConvertNumberText(*item);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // A piece size taken from the input's end: any byte may be the last of a piece.
  const std::size_t piece = size == 0 ? 1 : data[size - 1] % 8 + 1;
  ReadAll(bytes, piece, [](std::size_t, std::string_view) { return Kind::Text; });
  ReadAll(bytes, piece, [](std::size_t, std::string_view) { return Kind::Integer; });
  // The kinds in a pattern taken from the input itself, as a picture file mixes them.
  ReadAll(bytes, piece, [](std::size_t n, std::string_view b) {
    return b.empty() || ((static_cast<unsigned char>(b[0]) >> (n % 8)) & 1) ? Kind::Text
                                                                            : Kind::Integer;
  });
  return 0;
}
