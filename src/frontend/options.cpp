#include "frontend/options.hpp"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>
#include <vector>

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

// What getopt_long returns for each option: the short ones their letter, the rest codes past
// every character.
enum class Code : int {
  Help = 'h',
  Version = 'V',
  Desktop = 256,
  DriveC,
  Headless,
  Script,
  Snapshot,
  Clock,
  Scale,
  Fullscreen,
};

constexpr option LongOption(const char* name, int has_arg, Code code) {
  return {name, has_arg, nullptr, static_cast<int>(code)};
}

// "--name=value" and "--name value" both give a value; a unique start of a name stands for it.
constexpr option kLongOptions[] = {
    LongOption("desktop", required_argument, Code::Desktop),
    LongOption("drive-c", required_argument, Code::DriveC),
    LongOption("headless", no_argument, Code::Headless),
    LongOption("script", required_argument, Code::Script),
    LongOption("snapshot", required_argument, Code::Snapshot),
    LongOption("clock", required_argument, Code::Clock),
    LongOption("scale", required_argument, Code::Scale),
    LongOption("fullscreen", no_argument, Code::Fullscreen),
    LongOption("help", no_argument, Code::Help),
    LongOption("version", no_argument, Code::Version),
    {nullptr, 0, nullptr, 0},
};

// '-': every argument is read in its place, one that is no option too (returned as 1), so the
// first mistake is the one told. ':': getopt_long says nothing itself, and a missing value comes
// back as ':', apart from the other mistakes ('?').
constexpr char kShortOptions[] = "-:hV";

std::string LongName(int code) {
  for (const option& o : kLongOptions)
    if (o.name != nullptr && o.val == code) return std::string("--") + o.name;
  return "?";
}

Problem UnknownOption(std::string_view arg) {
  return Problem{"unknown option '" + std::string(arg) + "' (try --help)"};
}

}  // namespace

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
                       window.ini's, else the largest that fits)
      --fullscreen     window: start full screen (also FULLSCREEN=YES in
                       window.ini)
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
  There the shell reads OS.INI (colours, the screen saver, the background,
  command lines to run at every start), its pictures NAME.ico and Desk.ini (the
  desktop icons). Beside it, window.ini keeps the window's scale and full
  screen, which the Control Panel sets; the window reads it as it opens.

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

Result<Options> ParseOptions(int argc, const char* const* argv) {
  Options options;
  std::error_code ec;
  options.current_folder = std::filesystem::current_path(ec);
  if (ec) return Problem{"cannot read the current folder", {}, ec.message()};

  // getopt_long keeps its place in the C library's globals and may reorder what it is given: it
  // gets a copy of the arguments, and optind = 0 starts it afresh (glibc's full reset, which
  // also forgets a half-read "-hV"), so every call reads all of its own arguments.
  // A program started with no argv[0] at all has no options either.
  std::vector<std::string> copies(argv, argv + std::max(argc, 0));
  if (copies.empty()) copies.emplace_back("bevel");
  const int count = static_cast<int>(copies.size());
  std::vector<char*> args;
  for (std::string& copy : copies) args.push_back(copy.data());
  args.push_back(nullptr);
  optind = 0;
  for (;;) {
    // The argument getopt_long reads next (it starts at 1), whole, for the messages.
    const char* next = args[static_cast<std::size_t>(std::max(optind, 1))];
    const std::string_view arg = next != nullptr ? next : "";
    const int got = getopt_long(count, args.data(), kShortOptions, kLongOptions, nullptr);
    if (got == -1) break;
    if (got == 1) return UnknownOption(arg);  // no option at all
    if (got == ':') return Problem{"option " + LongName(optopt) + " needs a value"};
    if (got == '?') {
      // A long option known but given a value it does not take; else none of ours (an unknown
      // letter, an unknown or ambiguous name).
      if (optopt != 0 && arg.starts_with("--"))
        return Problem{"option " + LongName(optopt) + " takes no value"};
      return UnknownOption(arg);
    }
    const std::string_view value = optarg != nullptr ? optarg : "";

    switch (static_cast<Code>(got)) {
      case Code::Help:
        options.action = OptionsAction::ShowHelp;
        return options;
      case Code::Version:
        options.action = OptionsAction::ShowVersion;
        return options;
      case Code::Headless:
        options.headless = true;
        break;
      case Code::Fullscreen:
        options.fullscreen = true;
        break;
      case Code::Script:
        if (value.empty()) return Problem{"option --script needs a file name"};
        options.script = std::string(value);
        break;
      case Code::Snapshot:
        if (value.empty()) return Problem{"option --snapshot needs a file name"};
        options.snapshot = std::filesystem::path(value);
        break;
      case Code::Clock: {
        const machine::CivilTime today = machine::HostLocalTime();
        options.clock = machine::ParseCivilTime(value, today);
        if (!options.clock)
          return Problem{"--clock '" + std::string(value) +
                         "' is not a time \"HH:MM:SS MM-DD-YYYY\""};
        break;
      }
      case Code::DriveC:
        if (value.empty()) return Problem{"option --drive-c needs a folder"};
        options.drive_c = options.current_folder / std::filesystem::path(value);
        if (!std::filesystem::is_directory(*options.drive_c, ec))
          return Problem{"--drive-c '" + std::string(value) + "' is not a folder"};
        break;
      case Code::Desktop:
        if (value.empty()) return Problem{"option --desktop needs a folder"};
        options.desktop =
            (options.current_folder / std::filesystem::path(value)).lexically_normal();
        if (!std::filesystem::is_directory(*options.desktop, ec))
          return Problem{"--desktop '" + std::string(value) + "' is not a folder"};
        break;
      case Code::Scale:
        options.scale = ParseScale(value);
        if (!options.scale)
          return Problem{"--scale '" + std::string(value) + "' is not a whole number from 1 to " +
                         std::to_string(kMaxScale)};
        break;
    }
  }
  // Past "--", which ends the options: Bevel takes no other arguments.
  if (optind < count) return UnknownOption(args[static_cast<std::size_t>(optind)]);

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
