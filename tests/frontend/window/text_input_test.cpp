#include "frontend/window/text_input.hpp"

#include <gtest/gtest.h>

namespace bevel::frontend {
namespace {

TEST(TextInput, TextBecomesCharacters) {
  struct Case {
    std::string_view utf8;
    std::u32string_view typed;
  } cases[] = {
      {"abc", U"abc"},
      {"\xC3\xA9", U"\u00E9"},  // é
      {"\xC2\xA3"
       "5",
       U"\u00A35"},                             // £5
      {"\xC2\xA0\xC3\xBF", U"\u00A0\u00FF"},    // the ends of the printable upper half
      {"\xE2\x82\xAC", U"\u20AC"},              // € beyond Latin-1
      {"x\xF0\x9F\x98\x80y", U"x\U0001F600y"},  // and an emoji beyond the first plane
      {"\t\x7F\xC2\x80\xC2\x9F", U""},          // control characters type nothing, C1 ones neither
      {"\xC3", U""},                            // cut short
      {"\xC3z", U"z"},                          // a broken sequence does not eat the next key
      {"\xE2\x82z", U"z"},
      {"\xE2z", U"z"},  // not even when it is cut short by the end
      {"\xF0\x9F\x98z", U"z"},
      {"\x80"
       "a",
       U"a"},  // a stray continuation byte
      // Overlong forms are not characters: no second way to write a byte.
      {"\xC1\xA1\xC0\xA0", U""},
      {"\xE0\x80\xA0\xE0\x83\xA9", U""},
      {"\xF0\x80\x80\xA1", U""},
      {"\xF8\x80\x81\xA0\xFF"
       "b",
       U"b"},  // nor are bytes that start nothing
      {"\xED\xA0\x80"
       "c",
       U"c"},  // a surrogate
      {"\xF4\x90\x80\x80"
       "d",
       U"d"},  // above U+10FFFF
  };
  for (const Case& c : cases) EXPECT_TRUE(TextToCharacters(c.utf8) == c.typed) << c.utf8;
}

}  // namespace
}  // namespace bevel::frontend
