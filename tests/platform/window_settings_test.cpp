// The window's settings file: what its text gives or why it gives nothing, and the rewrite that
// changes only the values asked for and keeps every other byte.
#include "platform/window_settings.hpp"

#include <gtest/gtest.h>

#include <string>

namespace bevel::platform {
namespace {

TEST(WindowSettings, GoodFilesGiveTheirSettingsAndTheRestTheDefaults) {
  // A key the file lacks keeps its default, which is the fitting scale and no full screen. Keys
  // and the words FIT, YES and NO are taken in any case.
  const struct Case {
    const char* what;
    std::string text;
    WindowSettings settings;
  } cases[] = {
      {"empty", "", {}},
      {"only comments and blanks", "; nothing\n\n   \t\r\n  ; indented\n", {}},
      {"both keys", "SCALE=2\nFULLSCREEN=YES\n", {2, true}},
      {"any case, blanks around, CR LF",
       "  scale = fit \r\nFullScreen\t=\tno\r\n",
       {kFitScale, false}},
      {"the largest scale, no line end at the end", "SCALE=16", {16, false}},
      {"a comment after the value", "SCALE=3 ; as large as it goes\n", {3, false}},
      {"a key given twice takes the later value", "SCALE=1\nSCALE=2\n", {2, false}},
      {"full screen alone", "FULLSCREEN=Yes\n", {kFitScale, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowSettingsReading reading = ParseWindowSettings(c.text);
    // Stops here when nothing was read, since the next check looks inside the optional.
    ASSERT_TRUE(reading.settings) << reading.why;
    EXPECT_EQ(*reading.settings, c.settings);
    EXPECT_EQ(reading.why, "");
  }
}

TEST(WindowSettings, ABadFileSaysWhichLineAndWhy) {
  const struct Case {
    // The case with a NUL gives its length, 8, because a string made from the bare literal would
    // end at the NUL and test an empty value instead.
    std::string text;
    std::string why;
  } cases[] = {
      {"SCALE=2\nbig\n", "line 2: 'big' is no KEY=VALUE setting"},
      {"\n\nSIZE=2\n", "line 3: 'SIZE' is none of the window's keys (SCALE, FULLSCREEN)"},
      {"=2\n", "line 1: '' is none of the window's keys (SCALE, FULLSCREEN)"},
      {"SCALE=0\n", "line 1: SCALE is 1 to 16 or FIT, not '0'"},
      {"SCALE=17\n", "line 1: SCALE is 1 to 16 or FIT, not '17'"},
      {"SCALE=+2\n", "line 1: SCALE is 1 to 16 or FIT, not '+2'"},
      {"SCALE=2x\n", "line 1: SCALE is 1 to 16 or FIT, not '2x'"},
      {"SCALE=\n", "line 1: SCALE is 1 to 16 or FIT, not ''"},
      {"SCALE=002\n", "line 1: SCALE is 1 to 16 or FIT, not '002'"},
      {"FULLSCREEN=1\n", "line 1: FULLSCREEN is YES or NO, not '1'"},
      {"SCALE=2 3\n", "line 1: SCALE is 1 to 16 or FIT, not '2 3'"},
      {"SCALE=2\rFULLSCREEN=YES\n", "line 1: SCALE is 1 to 16 or FIT, not '2\\x0DFULLSCREEN=YES'"},
      {std::string("SCALE=\0\n", 8), "line 1: SCALE is 1 to 16 or FIT, not '\\x00'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const WindowSettingsReading reading = ParseWindowSettings(c.text);
    EXPECT_FALSE(reading.settings);
    EXPECT_EQ(reading.why, c.why);
  }
}

// With a key given twice only the last line is rewritten, as that is the one the reading takes. A
// missing key is added only when the wanted value differs from its default: "SCALE=2" with full
// screen off gains no FULLSCREEN line. New values are written in capitals, while the key keeps its
// spelling, so "fullscreen=yes" becomes "fullscreen=NO".
TEST(WindowSettings, RewriteChangesOnlyWhatDiffersAndKeepsEveryOtherByte) {
  const struct Case {
    const char* what;
    std::string text;
    WindowSettings wanted;
    std::string written;
  } cases[] = {
      {"the value in place, its blanks and comment kept",
       "; mine\r\n  Scale = 1 ; small\r\nFULLSCREEN=NO\r\n",
       {3, false},
       "; mine\r\n  Scale = 3 ; small\r\nFULLSCREEN=NO\r\n"},
      {"the line that counts is the last one",
       "SCALE=1\nSCALE=2\n",
       {kFitScale, false},
       "SCALE=1\nSCALE=FIT\n"},
      {"a key the file lacks goes on a line at the end, in the file's line ends",
       "SCALE=2\r\n",
       {2, true},
       "SCALE=2\r\nFULLSCREEN=YES\r\n"},
      {"after a last line without its end", "; window", {1, false}, "; window\nSCALE=1\n"},
      {"a value that reads as wanted stays as written",
       "scale=fit\nfullscreen=yes\n",
       {kFitScale, false},
       "scale=fit\nfullscreen=NO\n"},
      {"nothing to change", "SCALE=2\n", {2, false}, "SCALE=2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string written = RewriteWindowSettings(c.text, c.wanted);
    EXPECT_EQ(written, c.written);
    // Whatever the layout of the text, reading the rewritten file must give exactly the settings
    // asked for.
    const WindowSettingsReading reading = ParseWindowSettings(written);
    ASSERT_TRUE(reading.settings) << reading.why;
    EXPECT_EQ(*reading.settings, c.wanted);
  }
}

TEST(WindowSettings, ANewFileExplainsItselfAndReadsBack) {
  // An empty text is treated as a new file and gets explaining comments even when the wanted
  // settings are the defaults, where a file with content would be left as it is.
  for (const WindowSettings wanted : {WindowSettings{}, WindowSettings{2, true}}) {
    const std::string written = RewriteWindowSettings("", wanted);
    // The notes start with a semicolon, so the reading below skips them and takes only real
    // settings.
    EXPECT_NE(written.find("; SCALE: "), std::string::npos) << written;
    EXPECT_NE(written.find("; FULLSCREEN: "), std::string::npos) << written;
    const WindowSettingsReading reading = ParseWindowSettings(written);
    ASSERT_TRUE(reading.settings) << reading.why;
    EXPECT_EQ(*reading.settings, wanted);
  }
}

}  // namespace
}  // namespace bevel::platform
