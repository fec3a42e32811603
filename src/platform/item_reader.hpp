// The item rules of text files (settings, pictures, the icon list), as pure functions over the
// file's bytes. A bare line feed ends an item just as a carriage return does; a carriage return
// with a line feed right after it is one line end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bevel::platform {

// The rest of a file that is read a piece at a time.
class ItemSource {
 public:
  virtual ~ItemSource() = default;
  // The next bytes of the file; empty at its end. The bytes stay valid until the next call.
  virtual std::string_view NextPiece() = 0;
};

// Where reading stands in a file's bytes: in `data`, and after it in `more` when there is one.
struct ItemCursor {
  std::string_view data;
  std::size_t position = 0;
  ItemSource* more = nullptr;
};

// True when nothing is left to read (the end of the bytes, or character 26).
bool AtEndOfFile(ItemCursor& cursor);

// The next text item; nullopt when the file is already at its end.
std::optional<std::string> ReadTextItem(ItemCursor& cursor);

// The text of the next integer item (it also ends at a blank); nullopt at the end of the file.
std::optional<std::string> ReadIntegerItemText(ItemCursor& cursor);

// The common case of an integer item read quickly: up to four digits at the cursor, right
// followed by a comma or a line end within the bytes at hand, read exactly as
// ReadIntegerItemText and ConvertNumberText would read them. nullopt, with the cursor left
// where it was, for any other form: that takes the general path.
std::optional<std::int16_t> ReadPlainInteger(ItemCursor& cursor);

// Plain integers, as ReadPlainInteger reads them, one after another into `into` until it is
// full or the next item is not plain; how many were read.
std::size_t ReadPlainIntegers(ItemCursor& cursor, std::span<std::int16_t> into);

// Where a text item stands in a file's bytes, for changing a file item by item: it begins at
// `start` (blanks before it included) and the next at `next`; its text is data[text_begin,
// text_end) unless `exact` is false (a quoted item, or character 0 inside it).
struct ItemPlace {
  std::string text;
  std::size_t start = 0, text_begin = 0, text_end = 0, next = 0;
  bool exact = false;
};

// Every text item of `data`, in order, read as ReadTextItem reads them.
std::vector<ItemPlace> TextItemPlaces(std::string_view data);

// Reads a text as a number: leading blanks skipped, the longest leading part of the form
// [sign] digits [. digits] taken, rounded to the nearest integer with halves to the even
// neighbour. A text that does not begin with a number gives 0. nullopt when the value does not
// fit a 16-bit signed integer.
std::optional<std::int16_t> ConvertNumberText(std::string_view text);

// True when a number starts the text, as ConvertNumberText finds one: blanks, an optional sign,
// then a digit or a point and a digit. Any other text converts to 0 without being a number.
bool ReadsAsNumber(std::string_view text);

}  // namespace bevel::platform
