// Text pasted on the desktop types one line into its field: blanks for the line ends and tabs,
// nothing for what the desktop cannot type, every key marked as pasted.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/keyboard_buffer.hpp"

namespace bevel::console {
namespace {

std::string Typed(std::string_view pasted) {
  std::string out;
  for (const KeyPress& key : PastedKeys(pasted)) {
    EXPECT_TRUE(key.pasted);
    EXPECT_EQ(key.scan, 0);
    EXPECT_EQ(key.modifiers, 0);
    out += static_cast<char>(key.character);
  }
  return out;
}

TEST(PastedKeys, TypeOneLineOfWhatTheDesktopCanShow) {
  const struct Case {
    const char* what;
    std::string_view pasted, typed;
  } cases[] = {
      {"a line", "nano notes.txt", "nano notes.txt"},
      {"its line end goes", "nano notes.txt\n", "nano notes.txt"},
      {"all of them at the end", "ls\r\n\n\r\n", "ls"},
      {"line ends between lines are blanks", "echo a\necho b\r\necho c\rd",
       "echo a echo b echo c d"},
      {"a tab is a blank", "a\tb", "a b"},
      {"Latin-1 letters as their bytes", "caf\xC3\xA9", "caf\xE9"},
      {"beyond Latin-1, nothing",
       "a\xE2\x82\xAC"
       "b\xE4\xB8\xAD",
       "ab"},
      {"control characters and ESC, nothing", "a\x1b[1mb\x03\x7F\xC2\x9B", "a[1mb"},
      {"bytes that are no UTF-8, nothing", "a\xC3(\xFF", "a("},
  };
  for (const Case& c : cases) EXPECT_EQ(Typed(c.pasted), c.typed) << c.what;
  EXPECT_EQ(PastedKeys(std::string(5000, 'x')).size(), kMaxPastedKeys);
}

}  // namespace
}  // namespace bevel::console
