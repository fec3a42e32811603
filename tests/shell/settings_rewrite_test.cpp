/*
 * Checks how RewriteSettings puts changed values into the text of an OS.INI while the rest of the
 * bytes stay as they were. One table drives the test: a row gives a text and a list of changes,
 * and expects either the whole new text or a refusal. The rows lean on how the settings are read
 * back, where the last of two items counts and a TEXTHIGHLT item also sets TEXT, so the place of a
 * written line matters as much as its value.
 */
#include "shell/settings_rewrite.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace bevel::shell {
namespace {

// A user's OS.INI: comments (with key names in them), DOS lines, a key Bevel does not know,
// two items on one line, CR LF ends, and no line end after the last line.
constexpr std::string_view kUsersFile =
    "; my colours, FOREGROUND=1 in a comment\r\n"
    "MODE=FULL\r\n"
    "FOREGROUND=8\r\n"
    "DOS=echo hello\r\n"
    "COLOURFUL=yes\r\n"
    "  BORDER1=8,TITLEBAR=1\r\n"
    "TEXTHIGHLT=14\r\n"
    "TEXT=15\r\n"
    "SCREENSAVER=bevel-saver\r\n"
    "SCRTIMEOUT=120";

// Added lines follow an order of their own, not that of the changes: TEXT, BORDER2, TEXTHIGHLT
// come out as BORDER2, TEXTHIGHLT, TEXT. They end in a bare line feed where the text's own lines
// do, and in CR LF where it has CR LF or no line end at all. A last line without an end gets one
// first, or the new key would run into its value.
TEST(SettingsRewrite, OnlyTheChangedValuesChangeAndEveryOtherByteStays) {
  struct Case {
    const char* what;
    std::string_view text;
    std::vector<SettingsChange> changes;
    // Empty means that the whole rewrite is refused, which differs from a text that comes back
    // unchanged.
    std::optional<std::string> expected;
  };
  const std::string users(kUsersFile);
  auto replaced = [&](std::string_view from, std::string_view to) {
    std::string text = users;
    // The text to replace must occur in the file, since replace throws on the position find gives
    // for a miss. It carries the old value because the first match is taken: FOREGROUND= alone
    // would hit the comment on the first line.
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const Case cases[] = {
      {"one value", kUsersFile, {{"FOREGROUND", "7"}}, replaced("FOREGROUND=8", "FOREGROUND=7")},
      {"the second item of a line",
       kUsersFile,
       {{"TITLEBAR", "4"}},
       replaced("TITLEBAR=1", "TITLEBAR=4")},
      {"text values, longer and emptied",
       kUsersFile,
       {{"SCREENSAVER", "C:\\SAVERS\\STARS.COM"}, {"SCRTIMEOUT", ""}},
       replaced("SCREENSAVER=bevel-saver\r\nSCRTIMEOUT=120",
                "SCREENSAVER=C:\\SAVERS\\STARS.COM\r\nSCRTIMEOUT=")},
      {"keys with no line are added at the end, TEXTHIGHLT before TEXT",
       "; empty\r\nDOS=cls\r\n",
       {{"TEXT", "15"}, {"BORDER2", "0"}, {"TEXTHIGHLT", "14"}},
       "; empty\r\nDOS=cls\r\nBORDER2=0\r\nTEXTHIGHLT=14\r\nTEXT=15\r\n"},
      {"a file of bare line feeds, without one at its end",
       "FOREGROUND=8",
       {{"TEXT", "15"}},
       "FOREGROUND=8\r\nTEXT=15\r\n"},
      {"line feeds only", "A=1\nB=2\n", {{"TEXT", "15"}}, "A=1\nB=2\nTEXT=15\n"},
      {"the last of two items counts, and it changes",
       "FOREGROUND=1\r\nFOREGROUND=2\r\n",
       {{"FOREGROUND", "3"}},
       "FOREGROUND=1\r\nFOREGROUND=3\r\n"},
      // TEXTHIGHLT after TEXT also sets TEXT: TEXT's own line must come after it to count.
      {"a TEXT line that a later TEXTHIGHLT line overrides",
       "TEXT=15\r\nTEXTHIGHLT=14\r\n",
       {{"TEXT", "7"}},
       "TEXT=15\r\nTEXTHIGHLT=14\r\nTEXT=7\r\n"},
      {"before a character 26, which ends what is read",
       "FOREGROUND=8\r\n\x1a junk",
       {{"TEXT", "15"}},
       "FOREGROUND=8\r\nTEXT=15\r\n\x1a junk"},
      // Values that would read as something else are not written at all.
      {"a comma in a value", kUsersFile, {{"SCREENSAVER", "a,b"}}, std::nullopt},
      {"a semicolon in a value", kUsersFile, {{"SCREENSAVER", "a;b"}}, std::nullopt},
      {"a value that names the DOS key",
       kUsersFile,
       {{"SCREENSAVER", "C:\\DOS\\X.EXE"}},
       std::nullopt},
      {"the background, added where there is none",
       kUsersFile,
       {{"BACKGROUND", "sunset"}},
       users + "\r\nBACKGROUND=sunset\r\n"},
      {"the background, in place",
       "BACKGROUND=bg8\r\nTEXT=15\r\n",
       {{"BACKGROUND", "Tiles"}},
       "BACKGROUND=Tiles\r\nTEXT=15\r\n"},
      {"a background named with a classic key in it",
       kUsersFile,
       {{"BACKGROUND", "CONTEXT"}},
       std::nullopt},
      {"a background named with a comma", kUsersFile, {{"BACKGROUND", "a,b"}}, std::nullopt},
      {"a key Bevel does not have", kUsersFile, {{"COLOURFUL", "no"}}, std::nullopt},
      {"one key changed twice", kUsersFile, {{"TEXT", "1"}, {"TEXT", "2"}}, std::nullopt},
      {"a file that does not read", "TEXT\r\n", {{"FOREGROUND", "7"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RewriteSettings(c.text, c.changes), c.expected);
  }
}

}  // namespace
}  // namespace bevel::shell
