/*
 * Runs ParseOptions on made-up command lines and checks the options or the problem it returns. The
 * local Parse supplies the program name and the argc and argv form, so the tests list only the
 * arguments a user would type. Accepted lines are checked field by field, while refused ones are
 * matched against part of the message from Describe. The usage text is also checked, for the
 * topics it must mention and for its width.
 */
#include "frontend/options.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace bevel::frontend {
namespace {

Result<Options> Parse(std::vector<std::string> args) {
  // The name goes in before any pointer is taken, since inserting moves the strings and would
  // leave earlier c_str() pointers dangling. Because args is a by-value parameter, the strings
  // live until ParseOptions has returned and the caller's list is unchanged.
  args.insert(args.begin(), "bevel");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(Options, DefaultsAreTheWindowWithNoFolderChosenYet) {
  const auto parsed = Parse({});
  ASSERT_TRUE(parsed);
  const Options& options = *parsed;
  EXPECT_EQ(options.action, OptionsAction::Run);
  EXPECT_FALSE(options.headless);
  EXPECT_FALSE(options.drive_c);  // the desktop folder, once it is chosen
  EXPECT_FALSE(options.desktop);
  EXPECT_EQ(options.current_folder, std::filesystem::current_path());
  EXPECT_FALSE(options.clock);
  EXPECT_FALSE(options.scale);
}

TEST(Options, HeadlessRunWithEveryValue) {
  const auto tmp = std::filesystem::temp_directory_path();
  // A value may follow its option as the next argument or be joined to it with an equals sign;
  // both forms are used here.
  const auto parsed =
      Parse({"--headless", "--script", "-", "--snapshot=out.png", "--clock", "23:59:58 12-31-2025",
             "--drive-c", tmp.string(), "--desktop", tmp.string() + "/."});
  ASSERT_TRUE(parsed) << Describe(parsed.problem());
  const Options& options = *parsed;
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.script, "-");
  EXPECT_EQ(options.snapshot, std::filesystem::path("out.png"));
  ASSERT_TRUE(options.clock);
  // The option puts the time first and then month-day-year, while CivilTime starts with the year
  // and goes down to the seconds.
  EXPECT_EQ(*options.clock, (machine::CivilTime{2025, 12, 31, 23, 59, 58}));
  EXPECT_EQ(options.drive_c, tmp);
  // The folder is stored in normal form: a trailing "/." becomes a plain "/". Path comparison
  // tells "/tmp/" from "/tmp", so the expected value needs the empty last part.
  EXPECT_EQ(options.desktop, tmp / "");
}

TEST(Options, WindowValues) {
  // 16 is the largest scale accepted; the table of mistakes below shows 17 being refused.
  const auto parsed = Parse({"--scale", "16", "--fullscreen"});
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->scale, 16);
  EXPECT_TRUE(parsed->fullscreen);
}

TEST(Options, HelpAndVersionWinOverTheRest) {
  EXPECT_EQ(Parse({"--headless", "--help"})->action, OptionsAction::ShowHelp);
  EXPECT_EQ(Parse({"--version"})->action, OptionsAction::ShowVersion);
  EXPECT_EQ(Parse({"-V"})->action, OptionsAction::ShowVersion);
  EXPECT_EQ(Parse({"-h"})->action, OptionsAction::ShowHelp);
  EXPECT_EQ(VersionText("1.2.3"), "bevel 1.2.3");
  const std::string usage = UsageText();
  EXPECT_TRUE(usage.starts_with("Usage: bevel [OPTION]...\n")) << usage;
  for (const char* part :
       {"--desktop DIR", "--headless",    "--script FILE",           "--snapshot FILE",
        ".txt",          "--clock",       "--drive-c DIR",           "--scale N",
        "--fullscreen",  "-h, --help",    "-V, --version",           "Alt+Enter",
        "PrintScreen",   "OS.INI",        "~/.config/bevel/desktop", "COMSPEC",
        "SHELL",         "BEVEL_PRESENT", "XDG_PICTURES_DIR",        "man bevel"})
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  // The usual form: no line wider than a terminal.
  std::size_t start = 0;
  // Each round measures one line without its newline, then starts again just after it. A line may
  // hold 79 characters, one less than the usual 80 columns.
  for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 79U) << usage.substr(start, end - start);
}

TEST(Options, MistakesGiveOneLineNamingTheProblem) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  // The groups are unknown words, missing values, values out of range or malformed, options that
  // do not fit the chosen mode, folders that do not exist, and a value given to a switch. Most
  // cases hold one mistake, so the message can be tied to it; 02-30-2026, for example, has a valid
  // time and fails only on its date.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"headless"}, "unknown option 'headless'"},
      {{"--headless", "--script"}, "--script needs a value"},
      {{"--headless", "--clock"}, "--clock needs a value"},
      {{"--headless", "--clock", "25:00:00 01-01-2026"}, "--clock '25:00:00 01-01-2026'"},
      {{"--headless", "--clock", "12:00:00 02-30-2026"}, "is not a time"},
      {{"--headless", "--clock", "noon"}, "is not a time"},
      {{"--scale", "0"}, "--scale '0' is not a whole number from 1 to 16"},
      {{"--scale", "17"}, "--scale '17'"},
      {{"--scale", "2x"}, "--scale '2x'"},
      {{"--scale", ""}, "--scale ''"},
      {{"--scale", "-3"}, "--scale '-3'"},
      {{"--snapshot", "out.png"}, "--snapshot needs --headless"},
      {{"--script", "s.txt"}, "--script needs --headless"},
      {{"--clock", "10:00:00 01-01-2026"}, "--clock needs --headless"},
      {{"--headless", "--scale", "2"}, "--scale is for the window"},
      {{"--headless", "--drive-c", "/no/such/folder/here"}, "is not a folder"},
      {{"--headless", "--desktop", "/no/such/folder/here"}, "--desktop '/no/such/folder/here'"},
      {{"--desktop"}, "--desktop needs a value"},
      {{"--headless=yes"}, "--headless takes no value"},
  };
  for (const Case& c : cases) {
    std::string joined;
    // Joined only for the failure output, to tell which command line went wrong.
    for (const std::string& a : c.args) joined += a + " ";
    const auto parsed = Parse(c.args);
    ASSERT_FALSE(parsed) << joined;
    const std::string message = Describe(parsed.problem());
    EXPECT_NE(message.find(c.expected), std::string::npos) << joined << "-> " << message;
    // The message must stay on one line, with no usage text added to it.
    EXPECT_EQ(message.find('\n'), std::string::npos) << joined;
  }
}

}  // namespace
}  // namespace bevel::frontend
