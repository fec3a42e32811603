// bevel-command: Bevel's own command interpreter, used when COMSPEC is not set. The program of a
// line is found as a DOS user and a Linux user expect: a DOS path or name on the drives (a host
// executable runs, a DOS program runs in DOSBox), COMMAND.COM is DOSBox's own DOS prompt unless
// the drive holds one, a DOS-style "name.exe" with no such file runs the host program "name",
// and any other line goes to the host shell unchanged.
//
//   bevel-command                      the interactive prompt: SHELL (else /bin/sh)
//   bevel-command -c LINE              runs LINE
//   bevel-command --prompt-finds HISTORY NAME          for bash's command-not-found hook:
//   bevel-command --prompt-runs HISTORY NAME [ARG...]  is NAME ours, and run it
//   bevel-command --prompt-takes COMMAND               for bash's DEBUG trap: the function that
//                                                      runs COMMAND's DOS path, if bash would not
//
// Bevel hands it BEVEL_DRIVE_C (drive C:'s folder; default: the current folder),
// BEVEL_HEADLESS=1 when there is no display, and, when its window shows DOS programs inside
// itself, BEVEL_DOS_SCREEN=WIDTHxHEIGHT (the area for them, in pixels), BEVEL_DOS_CLASS (the
// X window class DOSBox's window is to carry, new for each command; the window takes in only a
// DOSBox's of this command with it) and BEVEL_DOS_OPENGL=software where the display's OpenGL is
// only a software rasteriser. The current folder is the current DOS folder.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/dos_prompt.hpp"
#include "dos/program_lookup.hpp"
#include "dos/program_start.hpp"
#include "output.hpp"
#include "prompt.hpp"
#include "run_in_dosbox.hpp"

namespace {

namespace fs = std::filesystem;
using namespace bevel;
using dos::ProgramKind;

constexpr int kUsageError = 2;
constexpr int kCannotRun = 127;

std::string Environment(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::string(value) : fallback;
}

struct Interpreter {
  dos::DosDrives drives;
  command::DosBoxSetup dosbox;
  std::string shell;
  std::string path_variable;
};

Interpreter FromEnvironment() {
  std::error_code ec;
  fs::path current = fs::current_path(ec);
  if (ec) current = ".";
  const fs::path drive_c = Environment("BEVEL_DRIVE_C", current.string());
  const std::string path_variable = Environment("PATH", "/usr/local/bin:/usr/bin:/bin");
  command::DosBoxSetup dosbox{drive_c, path_variable, Environment("BEVEL_HEADLESS", "") == "1"};
  const std::string screen = Environment("BEVEL_DOS_SCREEN", "");
  const std::string window_class = Environment("BEVEL_DOS_CLASS", "");
  int width = 0, height = 0;
  char end = 0;
  if (!window_class.empty() && std::sscanf(screen.c_str(), "%dx%d%c", &width, &height, &end) == 2 &&
      width > 0 && height > 0) {
    dosbox.screen = {true, width, height, Environment("BEVEL_DOS_OPENGL", "") != "software"};
    dosbox.window_class = window_class;
  }
  return {dos::DosDrives(drive_c, current), std::move(dosbox), Environment("SHELL", "/bin/sh"),
          path_variable};
}

fs::path Self(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path(argv0) : self;
}

int CannotRun(const std::string& what) {
  command::Err("Cannot run " + what + ": " + std::strerror(errno) + "\n");
  return kCannotRun;
}

int ExecShell(const Interpreter& in, const std::string& line) {
  ::execlp(in.shell.c_str(), in.shell.c_str(), "-c", line.c_str(), static_cast<char*>(nullptr));
  return CannotRun("the shell " + in.shell);
}

int OutsideDrive(std::string_view name) {
  command::Err("Path not found: " + std::string(name) + " leads out of drive C:\n");
  return 1;
}

// Said here, with the name as typed: the shell would say it without the backslashes.
int NoProgram(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':' && name[0] != 'c' && name[0] != 'C')
    command::Err(std::string(name) + ": no such program: Bevel has no drive " +
                 std::string(name.substr(0, 2)) + ", only C:\n");
  else
    command::Err(std::string(name) + ": no such program on drive C:\n");
  return kCannotRun;
}

int WindowsProgram(const fs::path& file) {
  command::Err(file.filename().string() + " is a Windows program; Bevel runs DOS programs\n");
  return kCannotRun;
}

int RunLine(const Interpreter& in, std::string_view line) {
  const dos::LineProgram program = dos::FindLineProgram(in.drives, line, in.path_variable);
  const dos::CommandWords& words = program.words;
  const dos::ProgramLookup& found = program.found;
  if (dos::OpensDosPrompt(words.program, found, in.drives.drive_c()))
    return command::RunDosPrompt(in.dosbox, in.drives.current_folder(), words.rest);
  switch (found.kind) {
    case ProgramKind::Shell:
      break;
    case ProgramKind::Host:
      // The rest of the line keeps its meaning to the shell (quotes, redirections, pipes).
      return ExecShell(in, dos::ShellQuote(found.file.string()) + std::string(words.rest));
    case ProgramKind::DosProgram:
      return command::RunInDosBox(in.dosbox, found.file, dos::DosRun::Program, words.rest);
    case ProgramKind::DosBatch:
      return command::RunInDosBox(in.dosbox, found.file, dos::DosRun::Batch, words.rest);
    case ProgramKind::OutsideDrive:
      return OutsideDrive(words.name);
    case ProgramKind::WindowsProgram:
      return WindowsProgram(found.file);
    case ProgramKind::NoProgram:
      return NoProgram(words.name);
  }
  return ExecShell(in, std::string(line));
}

// Bash has split the words already; only the program's name is taken back as it was typed.
int RunPromptWords(const Interpreter& in, const std::string& history,
                   const std::vector<std::string>& words) {
  const std::string name = dos::TypedProgramName(history, words[0]);
  const dos::ProgramLookup found = dos::FindProgram(in.drives, name, in.path_variable);
  std::string arguments;
  for (std::size_t i = 1; i < words.size(); ++i) arguments += " " + words[i];
  if (dos::OpensDosPrompt(name, found, in.drives.drive_c()))
    return command::RunDosPrompt(in.dosbox, in.drives.current_folder(), arguments);
  switch (found.kind) {
    case ProgramKind::Host: {
      const dos::ExecList args(found.file.string(), {words.begin() + 1, words.end()});
      ::execv(found.file.c_str(), args.get());
      return CannotRun(found.file.string());
    }
    case ProgramKind::DosProgram:
      return command::RunInDosBox(in.dosbox, found.file, dos::DosRun::Program, arguments);
    case ProgramKind::DosBatch:
      return command::RunInDosBox(in.dosbox, found.file, dos::DosRun::Batch, arguments);
    case ProgramKind::OutsideDrive:
      return OutsideDrive(name);
    case ProgramKind::WindowsProgram:
      return WindowsProgram(found.file);
    case ProgramKind::NoProgram:
      return NoProgram(name);
    case ProgramKind::Shell:
      break;
  }
  command::Err("bash: " + words[0] + ": command not found\n");
  return kCannotRun;
}

int Usage() {
  command::Err("usage: bevel-command [-c LINE]\n");
  return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const Interpreter in = FromEnvironment();
  if (args.empty()) {
    command::ExecPrompt(in.shell, Self(argv[0]));
    return CannotRun("the shell " + in.shell);
  }
  if (args[0] == "-c" && args.size() == 2) return RunLine(in, args[1]);
  if (args[0] == "--prompt-finds" && args.size() == 3) {
    const std::string name = dos::TypedProgramName(args[1], args[2]);
    const dos::ProgramLookup found = dos::FindProgram(in.drives, name, in.path_variable);
    if (dos::OpensDosPrompt(name, found, in.drives.drive_c())) return 0;
    return found.kind == ProgramKind::Shell ? 1 : 0;
  }
  if (args[0] == "--prompt-runs" && args.size() >= 3)
    return RunPromptWords(in, args[1], {args.begin() + 2, args.end()});
  if (args[0] == "--prompt-takes" && args.size() == 2) {
    const auto take = dos::BashCommandToTakeOver(in.drives, args[1], in.path_variable);
    if (!take) return 1;
    command::Out(command::BashTakeOverFunction(Self(argv[0]), *take));
    return 0;
  }
  return Usage();
}
