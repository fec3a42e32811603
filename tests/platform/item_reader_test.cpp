#include "platform/item_reader.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/item_pieces.hpp"

namespace bevel::platform {
namespace {

using namespace std::string_literals;

using testing::Pieces;

// Every text item up to the end of the file: from bytes in memory (piece 0), or read `piece`
// bytes at a time.
std::vector<std::string> TextItems(std::string_view bytes, std::size_t piece = 0) {
  Pieces source(bytes, piece);
  ItemCursor cursor = piece == 0 ? ItemCursor{bytes, 0} : ItemCursor{{}, 0, &source};
  std::vector<std::string> items;
  while (!AtEndOfFile(cursor)) items.push_back(ReadTextItem(cursor).value());
  return items;
}

std::string Show(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += "[" + item + "]";
  return out;
}

TEST(ItemReader, TextItemsAcrossSeparatorsAndLineEnds) {
  struct Case {
    std::string bytes;
    std::vector<std::string> items;
  } cases[] = {
      {"   a b   ,\"c,d\"", {"a b", "c,d"}},
      {"a,b\nc\n", {"a", "b", "c"}},      // bare line feeds
      {"a,b\r\nc\r\n", {"a", "b", "c"}},  // CR LF is one line end
      {"a\rb\r", {"a", "b"}},             // CR alone
      {"a\r\n\r\n", {"a", ""}},           // an empty last line is one empty item
      {"a\n\n", {"a", ""}},
      {"a\r\n\n", {"a", ""}},  // CR LF, then a bare LF
      {"a\n\r\n", {"a", ""}},
      {"a,,b", {"a", "", "b"}},
      {",", {""}},
      {"\t \tx\t", {"x\t"}},  // tabs only skipped in front
      {"a\x1a b,c", {"a"}},   // character 26 ends the file
      {"\x1a", {}},
      {"a\0b,c\0"s, {"ab", "c"}},  // character 0 is dropped
      {"\0\0"s, {}},
      {"\"q\nr, s\"\r\nt", {"q\nr, s", "t"}},  // a quoted item keeps its line feed and comma
      {"\"open to the end", {"open to the end"}},
      {"\"x\" junk,y", {"x", "y"}},  // the rest of a quoted stretch is skipped
      {"\"x\"   \r\ny", {"x", "y"}},
      {"  \"  padded  \"  ", {"  padded  "}},
      {"", {}},
      {"a   ", {"a"}},
      {"a,\r\n", {"a", ""}},
  };
  // Read whole, and a piece at a time, so that every rule meets a piece's end in every place.
  for (const Case& c : cases)
    for (const std::size_t piece : {0, 1, 2, 3})
      EXPECT_EQ(Show(TextItems(c.bytes, piece)), Show(c.items)) << c.bytes << " / " << piece;
}

TEST(ItemReader, LongItemHasNoLimit) {
  const std::string long_item(100000, 'x');
  EXPECT_EQ(TextItems(long_item + ",y"), (std::vector<std::string>{long_item, "y"}));
  EXPECT_EQ(TextItems(long_item + ",y", 4096), (std::vector<std::string>{long_item, "y"}));
}

TEST(ItemReader, ReadingAtTheEndGivesNothingAndStays) {
  ItemCursor cursor{"a", 0};
  EXPECT_EQ(ReadTextItem(cursor), "a");
  EXPECT_TRUE(AtEndOfFile(cursor));
  EXPECT_EQ(ReadTextItem(cursor), std::nullopt);
  EXPECT_EQ(ReadIntegerItemText(cursor), std::nullopt);
  EXPECT_EQ(cursor.position, 1u);
}

TEST(ItemReader, IntegerItemsAlsoEndAtBlanks) {
  // Character 0 is dropped inside a number too; read whole and a piece at a time.
  const std::string bytes = "3 2\r\n 15 9\0009,-4\n\n+7  ,\t8\0"s;
  for (const std::size_t piece : {0, 1, 2, 3}) {
    Pieces source(bytes, piece);
    ItemCursor cursor = piece == 0 ? ItemCursor{bytes, 0} : ItemCursor{{}, 0, &source};
    std::vector<std::string> items;
    while (!AtEndOfFile(cursor)) items.push_back(ReadIntegerItemText(cursor).value());
    EXPECT_EQ(Show(items), Show({"3", "2", "15", "99", "-4", "", "+7", "\t8"})) << piece;
  }
}

TEST(ItemReader, NumberConversion) {
  struct Case {
    std::string text;
    std::optional<std::int16_t> value;
  } cases[] = {
      {"7", 7},
      {" 7", 7},
      {"=7", 0},
      {"2.5", 2},
      {"3.5", 4},
      {"-0.5", 0},
      {"+5", 5},
      {"1e3", 1},
      {"99999", {}},
      {"", 0},
      {"-", 0},
      {".", 0},
      {".5", 0},
      {".51", 1},
      {"5.", 5},
      {"-2.5", -2},
      {"2.50000001", 3},
      {"2.4999", 2},
      {"007", 7},
      {"32767", 32767},
      {"32768", {}},
      {"-32768", -32768},
      {"-32769", {}},
      {"32767.5", {}},
      {"-32768.5", -32768},
      {"32767.49", 32767},
      {"12abc", 12},
      {"- 5", 0},
      {"\t5", 0},
      {"00000000000000000000042", 42},
      {"123456789012345678901234567890", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertNumberText(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace bevel::platform
