/*
 * Runs ParseOptions on made-up command lines and checks the Options it returns or the problem it
 * reports. Most tests go through Parse, which adds the program's name and builds the argument
 * array. One test calls ParseOptions directly as well, to see that the caller's array is left
 * alone and that an empty one is accepted. The folder options are tried against the real file
 * system, so the valid cases use the temporary directory.
 */
#include "frontend/options.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace bevel::frontend {
namespace {

// Takes the strings by value because it puts the program's name in front. The pointers are
// gathered after that insertion, which moves the strings and would leave earlier pointers invalid.
// The array has no null pointer at its end, unlike the one main gets, so the parser has to go by
// the count.
Result<Options> Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "bevel");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

// An option that was not given stays an empty optional, so later code can tell it from one set to
// some value.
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

// Gives values both as a separate argument and after an equals sign. The lone "-" is accepted as
// the script's value, though as an argument of its own it is refused below.
TEST(Options, HeadlessRunWithEveryValue) {
  const auto tmp = std::filesystem::temp_directory_path();
  const auto parsed =
      Parse({"--headless", "--script", "-", "--snapshot=out.png", "--clock", "23:59:58 12-31-2025",
             "--drive-c", tmp.string(), "--desktop", tmp.string() + "/."});
  ASSERT_TRUE(parsed) << Describe(parsed.problem());
  const Options& options = *parsed;
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.script, "-");
  EXPECT_EQ(options.snapshot, std::filesystem::path("out.png"));
  ASSERT_TRUE(options.clock);
  // CivilTime lists year, month, day and then the time, while the option's text has the time first
  // and the date as month-day-year.
  EXPECT_EQ(*options.clock, (machine::CivilTime{2025, 12, 31, 23, 59, 58}));
  EXPECT_EQ(options.drive_c, tmp);
  // The "/." at the end is reduced to a bare separator: with /tmp, "/tmp/." becomes "/tmp/". Paths
  // compare element by element, so tmp without that separator would not be equal.
  EXPECT_EQ(options.desktop, tmp / "");
}

// 16 is the largest scale accepted; 17 is among the mistakes below.
TEST(Options, WindowValues) {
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
  // Options, keys, files and environment variables that the help has to mention; dropping one from
  // the text fails here by name.
  for (const char* part :
       {"--desktop DIR", "--headless",    "--script FILE",           "--snapshot FILE",
        ".txt",          "--clock",       "--drive-c DIR",           "--scale N",
        "--fullscreen",  "-h, --help",    "-V, --version",           "Alt+Enter",
        "PrintScreen",   "OS.INI",        "~/.config/bevel/desktop", "COMSPEC",
        "SHELL",         "BEVEL_PRESENT", "XDG_PICTURES_DIR",        "man bevel"})
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  // The usual form: no line wider than a terminal.
  std::size_t start = 0;
  // Walks the text from newline to newline. The length, end - start, leaves out the newline
  // itself, so 79 characters still fit a terminal of 80 columns.
  for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 79U) << usage.substr(start, end - start);
}

TEST(Options, ValuesAndNamesAsGetoptReadsThem) {
  // A value is the next argument whatever it looks like; a unique start of a name stands for it.
  const auto parsed = Parse({"--head", "--script", "--snapshot", "--snap=x.png", "--"});
  ASSERT_TRUE(parsed) << Describe(parsed.problem());
  EXPECT_TRUE(parsed->headless);
  // --script has taken "--snapshot" as its value, so the snapshot's name comes from --snap=x.png
  // alone. The closing "--" has nothing after it and does no harm.
  EXPECT_EQ(parsed->script, "--snapshot");
  EXPECT_EQ(parsed->snapshot, std::filesystem::path("x.png"));
  // In a cluster of letters the first one decides: -Vh shows the version, and -hV, in the next
  // test, the help.
  EXPECT_EQ(Parse({"-Vh"})->action, OptionsAction::ShowVersion);
  EXPECT_EQ(Parse({"--vers"})->action, OptionsAction::ShowVersion);
}

// The C library's getopt keeps its place in global variables, so a parser built on it has to reset
// them or the next call would start in the middle.
TEST(Options, EachParseReadsAllOfItsOwnArguments) {
  // One parse that stops at its fourth argument, one that stops inside "-hV": a parse after
  // either still reads from its first argument, and the caller's arguments keep their order.
  EXPECT_FALSE(Parse({"--headless", "--script", "-", "--bogus"}));
  EXPECT_EQ(Parse({"-hV"})->action, OptionsAction::ShowHelp);
  std::vector<std::string> strings{"bevel", "--fullscreen", "stray"};
  std::vector<const char*> argv;
  for (const std::string& s : strings) argv.push_back(s.c_str());
  // A copy of the pointers, compared after the call, because getopt_long may move stray words
  // behind the options in the caller's own array.
  const std::vector<const char*> before = argv;
  const auto stray = ParseOptions(static_cast<int>(argv.size()), argv.data());
  ASSERT_FALSE(stray);
  EXPECT_NE(Describe(stray.problem()).find("unknown option 'stray'"), std::string::npos);
  EXPECT_EQ(argv, before);
  const auto parsed = Parse({"--fullscreen", "--scale=2"});
  ASSERT_TRUE(parsed) << Describe(parsed.problem());
  EXPECT_TRUE(parsed->fullscreen);
  EXPECT_EQ(parsed->scale, 2);
  // No arguments at all, not even the program's name.
  const auto bare = ParseOptions(0, nullptr);
  // With a count of 0 and a null array there is no program name to skip, and the result is the
  // same plain run as with no options.
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->action, OptionsAction::Run);
}

// Covers unknown names, missing or unwanted values, values out of range, and options that do not
// go together, such as --snapshot without --headless or --scale with it.
TEST(Options, MistakesGiveOneLineNamingTheProblem) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  // Each row holds the arguments without the program's name and a fragment the message must
  // contain.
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
      {{"--help=now"}, "option --help takes no value"},
      {{"--headless", "--snapshot"}, "option --snapshot needs a value"},
      {{"--headless", "--script="}, "option --script needs a file name"},
      {{"--headless", "--desktop="}, "option --desktop needs a folder"},
      // Each argument is named whole, as it was typed.
      {{"--bogus=3"}, "unknown option '--bogus=3' (try --help)"},
      {{"-x"}, "unknown option '-x' (try --help)"},
      {{"-xh"}, "unknown option '-xh' (try --help)"},
      {{"--headless", "-"}, "unknown option '-' (try --help)"},
      {{""}, "unknown option '' (try --help)"},
      // A start of a name that fits more than one option (--script, --snapshot, --scale).
      {{"--s", "1"}, "unknown option '--s' (try --help)"},
      // The first mistake is the one told, a stray word too.
      {{"stray", "--bogus"}, "unknown option 'stray'"},
      {{"--bogus", "--scale", "0"}, "unknown option '--bogus'"},
      // "--" ends the options, and Bevel takes no other arguments.
      {{"--headless", "--", "--fullscreen"}, "unknown option '--fullscreen'"},
  };
  for (const Case& c : cases) {
    // The arguments joined by blanks, so that a failure shows which command line it was.
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    const auto parsed = Parse(c.args);
    ASSERT_FALSE(parsed) << joined;
    const std::string message = Describe(parsed.problem());
    EXPECT_NE(message.find(c.expected), std::string::npos) << joined << "-> " << message;
    // The message has to stay on one line, whatever the arguments were.
    EXPECT_EQ(message.find('\n'), std::string::npos) << joined;
  }
}

}  // namespace
}  // namespace bevel::frontend
