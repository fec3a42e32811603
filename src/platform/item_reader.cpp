#include "platform/item_reader.hpp"

#include <algorithm>

namespace bevel::platform {

namespace {

constexpr char kEndOfFileMark = 26;
constexpr int kEnd = -1;  // what Peek gives at the end of the file

// True when there is a byte at the position, taking the next piece of the file when the bytes
// at hand are used up.
bool HasByte(ItemCursor& cursor) {
  while (cursor.position >= cursor.data.size()) {
    if (cursor.more == nullptr) return false;
    cursor.data = cursor.more->NextPiece();
    cursor.position = 0;
    if (cursor.data.empty()) cursor.more = nullptr;  // the end: the source is asked no more
  }
  return true;
}

// Character 0 is dropped wherever it stands, so reading steps over it as if it were not there.
void SkipNuls(ItemCursor& cursor) {
  while (HasByte(cursor) && cursor.data[cursor.position] == '\0') ++cursor.position;
}

// The next character, or kEnd at the end of the bytes or at character 26.
int Peek(ItemCursor& cursor) {
  // Nearly always the byte at hand is an ordinary one, and there is nothing to step over.
  if (cursor.position >= cursor.data.size() || cursor.data[cursor.position] == '\0') {
    SkipNuls(cursor);
    if (!HasByte(cursor)) return kEnd;
  }
  const char c = cursor.data[cursor.position];
  return c == kEndOfFileMark ? kEnd : static_cast<unsigned char>(c);
}

bool IsLineEnd(int c) {
  return c == '\r' || c == '\n';
}

void SkipBlanks(ItemCursor& cursor, bool tabs_too) {
  for (int c = Peek(cursor); c == ' ' || (tabs_too && c == '\t'); c = Peek(cursor))
    ++cursor.position;
}

// After an item: blanks, then one comma or one line end (CR, CR LF, or a bare LF). Anything else
// is left to start the next item.
void ConsumeSeparator(ItemCursor& cursor) {
  SkipBlanks(cursor, false);
  const int c = Peek(cursor);
  if (c == ',' || c == '\n') {
    ++cursor.position;
  } else if (c == '\r') {
    ++cursor.position;
    if (Peek(cursor) == '\n') ++cursor.position;
  }
}

// Collects characters up to a comma, a line end, the end of the file, or (for integers) a blank.
std::string ReadBare(ItemCursor& cursor, bool ends_at_blank) {
  const auto ends_item = [ends_at_blank](char c) {
    return c == ',' || c == '\r' || c == '\n' || c == '\0' || c == kEndOfFileMark ||
           (ends_at_blank && c == ' ');
  };
  std::string item;
  // A stretch of the bytes at hand at a time; character 0 is stepped over, and a piece's end
  // takes the next piece.
  while (HasByte(cursor)) {
    const std::string_view rest = cursor.data.substr(cursor.position);
    std::size_t length = 0;
    while (length < rest.size() && !ends_item(rest[length])) ++length;
    item.append(rest.data(), length);
    cursor.position += length;
    if (length == rest.size()) continue;
    if (rest[length] != '\0') break;
    ++cursor.position;
  }
  return item;
}

std::string ReadQuoted(ItemCursor& cursor) {
  ++cursor.position;  // the opening quote
  std::string item;
  for (int c = Peek(cursor); c != kEnd; c = Peek(cursor)) {
    ++cursor.position;
    if (c == '"') break;
    item.push_back(static_cast<char>(c));
  }
  // Whatever follows the closing quote on its stretch belongs to no item: skip it, so that a
  // stray character after a quoted name cannot shift every later item by one.
  for (int c = Peek(cursor); c != kEnd && c != ',' && !IsLineEnd(c); c = Peek(cursor))
    ++cursor.position;
  return item;
}

}  // namespace

bool AtEndOfFile(ItemCursor& cursor) {
  return Peek(cursor) == kEnd;
}

std::optional<std::string> ReadTextItem(ItemCursor& cursor) {
  if (AtEndOfFile(cursor)) return std::nullopt;
  SkipBlanks(cursor, true);
  std::string item;
  if (Peek(cursor) == '"') {
    item = ReadQuoted(cursor);
  } else {
    item = ReadBare(cursor, false);
    const auto last = item.find_last_not_of(' ');
    item.resize(last == std::string::npos ? 0 : last + 1);
  }
  ConsumeSeparator(cursor);
  return item;
}

std::vector<ItemPlace> TextItemPlaces(std::string_view data) {
  std::vector<ItemPlace> places;
  ItemCursor cursor{data, 0, nullptr};
  for (;;) {
    const std::size_t start = cursor.position;
    std::optional<std::string> item = ReadTextItem(cursor);
    if (!item) return places;
    ItemPlace place;
    place.start = start;
    place.next = cursor.position;
    place.text_begin = data.find_first_not_of(" \t", start);
    if (place.text_begin == std::string_view::npos || place.text_begin > place.next)
      place.text_begin = place.next;
    place.text_end = place.text_begin + item->size();
    place.exact = place.text_end <= data.size() &&
                  data.substr(place.text_begin, item->size()) == *item &&
                  (item->empty() || data[place.text_begin] != '"');
    place.text = std::move(*item);
    places.push_back(std::move(place));
  }
}

std::optional<std::string> ReadIntegerItemText(ItemCursor& cursor) {
  if (AtEndOfFile(cursor)) return std::nullopt;
  SkipBlanks(cursor, false);
  std::string item = ReadBare(cursor, true);
  ConsumeSeparator(cursor);
  return item;
}

namespace {

// One plain integer at `position` of `data`: its value, and `position` moved past its separator;
// false, with `position` as it was, when the item there is of another form.
bool PlainIntegerAt(std::string_view data, std::size_t& position, std::int16_t& value) {
  constexpr std::size_t kMostDigits = 4;  // at most 9999: no rounding, no overflow to look at
  const std::size_t start = position;
  const std::size_t digits_end = std::min(data.size(), start + kMostDigits + 1);
  std::size_t at = start;
  int number = 0;
  while (at < digits_end && data[at] >= '0' && data[at] <= '9')
    number = number * 10 + (data[at++] - '0');
  if (at == start || at - start > kMostDigits || at >= data.size()) return false;
  std::size_t next = at + 1;
  if (data[at] == '\r') {
    // CR LF is one line end; a CR alone, or one at the end of the bytes at hand, goes the long way.
    if (next >= data.size() || data[next] != '\n') return false;
    ++next;
  } else if (data[at] != ',' && data[at] != '\n') {
    return false;
  }
  position = next;
  value = static_cast<std::int16_t>(number);
  return true;
}

}  // namespace

std::optional<std::int16_t> ReadPlainInteger(ItemCursor& cursor) {
  std::int16_t value = 0;
  if (!PlainIntegerAt(cursor.data, cursor.position, value)) return std::nullopt;
  return value;
}

std::size_t ReadPlainIntegers(ItemCursor& cursor, std::span<std::int16_t> into) {
  const std::string_view data = cursor.data;
  const auto digit = [](char c) { return static_cast<unsigned>(c - '0') <= 9; };
  std::size_t read = 0;
  std::size_t at = cursor.position;
  while (read < into.size()) {
    // A digit or two and a comma, most of a picture, taken at once; anything else item by item.
    if (at + 2 < data.size() && digit(data[at])) {
      if (data[at + 1] == ',') {
        into[read++] = static_cast<std::int16_t>(data[at] - '0');
        at += 2;
        continue;
      }
      if (digit(data[at + 1]) && data[at + 2] == ',') {
        into[read++] = static_cast<std::int16_t>((data[at] - '0') * 10 + (data[at + 1] - '0'));
        at += 3;
        continue;
      }
    }
    if (!PlainIntegerAt(data, at, into[read])) break;
    ++read;
  }
  cursor.position = at;
  return read;
}

std::optional<std::int16_t> ConvertNumberText(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const auto is_digit = [&](std::size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };

  // The whole part, saturated well above the 16-bit range so that long digit runs cannot overflow.
  constexpr long kSaturated = 1L << 20;
  long whole = 0;
  bool any_digit = false;
  for (; is_digit(at); ++at) {
    any_digit = true;
    whole = std::min(kSaturated, whole * 10 + (text[at] - '0'));
  }
  // The fraction only matters against one half: above, below, or exactly on it.
  int against_half = -1;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (is_digit(at)) {
      any_digit = true;
      const int first = text[at++] - '0';
      bool rest_nonzero = false;
      for (; is_digit(at); ++at) rest_nonzero |= text[at] != '0';
      against_half = first > 5 || (first == 5 && rest_nonzero) ? 1 : first == 5 ? 0 : -1;
    }
  }
  if (!any_digit) return 0;
  if (against_half > 0 || (against_half == 0 && whole % 2 == 1)) ++whole;
  const long value = negative ? -whole : whole;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

bool ReadsAsNumber(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return false;
  if (text[at] == '+' || text[at] == '-') ++at;
  const auto digit = [&](std::size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };
  return digit(at) || (at < text.size() && text[at] == '.' && digit(at + 1));
}

}  // namespace bevel::platform
