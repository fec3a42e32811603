#include "frontend/window/text_input.hpp"

#include <gtest/gtest.h>

namespace bevel::frontend {
namespace {

TEST(TextInput, TextBecomesLatin1) {
  struct Case {
    std::string_view utf8, latin1;
  } cases[] = {
      {"abc", "abc"},
      {"\xC3\xA9", "\xE9"},  // é
      {"\xC2\xA3"
       "5",
       "\xA3"
       "5"},                             // £5
      {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},  // the ends of the printable upper half
      {"\xE2\x82\xAC", ""},              // € has no Latin-1 character
      {"x\xF0\x9F\x98\x80y", "xy"},      // nor an emoji
      {"\t\x7F\xC2\x80\xC2\x9F", ""},    // control characters type nothing, C1 ones neither
      {"\xC3", ""},                      // cut short
      {"\xC3z", "z"},                    // a broken sequence does not eat the next key
      {"\xE2\x82z", "z"},
      {"\xE2z", "z"},  // not even when it is cut short by the end
      {"\xF0\x9F\x98z", "z"},
      {"\x80"
       "a",
       "a"},  // a stray continuation byte
      // Overlong forms are not characters: no second way to write a byte.
      {"\xC1\xA1\xC0\xA0", ""},
      {"\xE0\x80\xA0\xE0\x83\xA9", ""},
      {"\xF0\x80\x80\xA1", ""},
      {"\xF8\x80\x81\xA0\xFF"
       "b",
       "b"},  // nor are bytes that start nothing
      {"\xED\xA0\x80"
       "c",
       "c"},  // a surrogate
      {"\xF4\x90\x80\x80"
       "d",
       "d"},  // above U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(TextToLatin1(c.utf8), c.latin1) << c.utf8;
}

}  // namespace
}  // namespace bevel::frontend
