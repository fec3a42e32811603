/*
 * Reads the command line into an Options value and supplies the help and version texts.
 * ParseOptions goes through the arguments once from left to right, using Split and TakesValue to
 * pair each name with its value, and stores or checks the value at once. Rules that involve two
 * options wait until the loop is done, so the order of options does not matter for them. The first
 * thing wrong is returned as a Problem; nothing is printed here.
 */
#include "frontend/options.hpp"

#include <charconv>
#include <string_view>
#include <system_error>

namespace bevel::frontend {

namespace {

// Also quoted in the message for a bad --scale, so changing it here keeps the two in step.
constexpr int kMaxScale = 16;

// Accepts a whole number from 1 to kMaxScale with nothing after it: "2" passes, while "2x", "+2",
// "0" and "17" do not.
std::optional<int> ParseScale(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  if (value < 1 || value > kMaxScale) return std::nullopt;
  return value;
}

// "--name=value" and "--name value" are both accepted.
struct Argument {
  // Both views point into the argument given to Split, so they must not outlive it. An inline
  // value can be present but empty, as in "--script=", which differs from having none.
  std::string_view name;
  std::optional<std::string_view> inline_value;
};

// Cuts at the first '=', so "--script=a=b" has the value "a=b". Arguments without the two dashes
// stay whole: "-h=x" is looked up under that full name and is unknown.
Argument Split(std::string_view arg) {
  const auto eq = arg.find('=');
  if (arg.starts_with("--") && eq != std::string_view::npos)
    return {arg.substr(0, eq), arg.substr(eq + 1)};
  return {arg, std::nullopt};
}

// Has to agree with the branches in ParseOptions. An option that wants a value but is missing here
// would see an empty one, and its value would then be read as the next option.
bool TakesValue(std::string_view name) {
  return name == "--script" || name == "--snapshot" || name == "--clock" || name == "--drive-c" ||
         name == "--desktop" || name == "--scale";
}

}  // namespace

// A raw string, printed exactly as laid out here, line breaks included. It is not built from the
// parser's option list, so a new option or a changed default has to be entered by hand.
std::string UsageText() {
  return R"(Usage: bevel [OPTION]...
A desktop shell in the style of an early-1990s DOS PC (640 x 480, 16 colours)
on an emulated PC of its own: in a window, or headless, driven by a script.

Options:
      --desktop DIR    read the desktop (OS.INI, pictures, Desk.ini) from DIR
      --drive-c DIR    the folder that stands for drive C: (default: the
                       desktop folder)
      --headless       no window; input comes from --script, time is virtual
      --script FILE    headless: the input script ('-' reads standard input)
      --snapshot FILE  headless: write the screen to FILE when the run ends:
                       a PNG, or the screen's text for a name ending in .txt
      --clock "HH:MM:SS MM-DD-YYYY"
                       headless: the virtual clock's start (default: now)
      --scale N        window: N screen pixels per emulated pixel (default:
                       the largest that fits)
      --fullscreen     window: start full screen
  -h, --help           show this help and exit
  -V, --version        show the version and exit

Keys in the window:
  Alt+Enter            full screen on and off
  PrintScreen          save the screen as bevel-YYYYMMDD-HHMMSS.png in your
                       pictures folder

Files:
  The desktop folder is the one given with --desktop, else the current folder
  when it holds OS.INI, else ~/.config/bevel/desktop (in $XDG_CONFIG_HOME when
  set), which the first start makes as a copy of the installed default desktop.
  There the shell reads OS.INI (colours, the screen saver, command lines to run
  at every start), its pictures NAME.ico and Desk.ini (the desktop icons).

Environment:
  COMSPEC              the command interpreter that runs command lines
                       (default: Bevel's own, bevel-command, which runs DOS
                       programs in DOSBox and host programs by DOS names)
  SHELL                runs the other command lines for bevel-command, and
                       gives the command prompt (default: /bin/sh)
  BEVEL_PRESENT        window: 'renderer' draws through SDL's renderer
  XDG_CONFIG_HOME, HOME  where your desktop folder is
  XDG_PICTURES_DIR     where PrintScreen saves (else ~/Pictures, else the
                       current folder)

The headless script language, the settings and more: man bevel
)";
}

// Adds no line break at the end, unlike UsageText.
std::string VersionText(const std::string& version) {
  return "bevel " + version;
}

// A repeated option replaces its earlier value, so the last one counts.
Result<Options> ParseOptions(int argc, const char* const* argv) {
  Options options;
  std::error_code ec;
  // Read before the loop, because --drive-c and --desktop are joined to it. The error_code form
  // reports a failure as a Problem instead of throwing.
  options.current_folder = std::filesystem::current_path(ec);
  if (ec) return Problem{"cannot read the current folder", {}, ec.message()};

  for (int i = 1; i < argc; ++i) {
    const Argument arg = Split(argv[i]);
    std::string_view value;
    if (TakesValue(arg.name)) {
      if (arg.inline_value) {
        value = *arg.inline_value;
      } else if (i + 1 < argc) {
        // The next argument is taken as the value whatever it looks like, which lets "--script -"
        // work. Advancing `i` keeps the loop from reading it again as an option.
        value = argv[++i];
      } else {
        return Problem{"option " + std::string(arg.name) + " needs a value"};
      }
    } else if (arg.inline_value) {
      return Problem{"option " + std::string(arg.name) + " takes no value"};
    }

    if (arg.name == "--help" || arg.name == "-h") {
      // Returns at once, so later arguments are not looked at and the checks after the loop are
      // skipped: "--help --bogus" shows the help, while "--bogus --help" is an error.
      options.action = OptionsAction::ShowHelp;
      return options;
    } else if (arg.name == "--version" || arg.name == "-V") {
      options.action = OptionsAction::ShowVersion;
      return options;
    } else if (arg.name == "--headless") {
      options.headless = true;
    } else if (arg.name == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg.name == "--script") {
      // Refusing an empty name here lets an empty `script` mean that the option was not given,
      // which the check after the loop relies on.
      if (value.empty()) return Problem{"option --script needs a file name"};
      options.script = std::string(value);
    } else if (arg.name == "--snapshot") {
      if (value.empty()) return Problem{"option --snapshot needs a file name"};
      options.snapshot = std::filesystem::path(value);
    } else if (arg.name == "--clock") {
      const machine::CivilTime today = machine::HostLocalTime();
      options.clock = machine::ParseCivilTime(value, today);
      if (!options.clock)
        return Problem{"--clock '" + std::string(value) +
                       "' is not a time \"HH:MM:SS MM-DD-YYYY\""};
    } else if (arg.name == "--drive-c") {
      if (value.empty()) return Problem{"option --drive-c needs a folder"};
      // Joining with an absolute path gives that path alone: from /home/u, "games" becomes
      // /home/u/games and "/srv/c" stays as it is.
      options.drive_c = options.current_folder / std::filesystem::path(value);
      // With `ec` passed, a path that cannot be examined gives false rather than an exception, and
      // is reported as not being a folder.
      if (!std::filesystem::is_directory(*options.drive_c, ec))
        return Problem{"--drive-c '" + std::string(value) + "' is not a folder"};
    } else if (arg.name == "--desktop") {
      if (value.empty()) return Problem{"option --desktop needs a folder"};
      // Also folds "." and ".." by text alone, without looking at the disk: from /home/u, "../d"
      // becomes /home/d. The folder check below uses this folded path.
      options.desktop = (options.current_folder / std::filesystem::path(value)).lexically_normal();
      if (!std::filesystem::is_directory(*options.desktop, ec))
        return Problem{"--desktop '" + std::string(value) + "' is not a folder"};
    } else if (arg.name == "--scale") {
      options.scale = ParseScale(value);
      if (!options.scale)
        return Problem{"--scale '" + std::string(value) + "' is not a whole number from 1 to " +
                       std::to_string(kMaxScale)};
    } else {
      return Problem{"unknown option '" + std::string(argv[i]) + "' (try --help)"};
    }
  }

  // Known only once all arguments are read, so "--script run.txt --headless" is as good as the
  // reverse order. Options for the other mode are refused rather than ignored.
  if (!options.headless) {
    if (!options.script.empty()) return Problem{"--script needs --headless"};
    if (options.snapshot) return Problem{"--snapshot needs --headless"};
    if (options.clock) return Problem{"--clock needs --headless"};
  } else {
    if (options.scale) return Problem{"--scale is for the window, not --headless"};
    if (options.fullscreen) return Problem{"--fullscreen is for the window, not --headless"};
  }
  return options;
}

}  // namespace bevel::frontend
