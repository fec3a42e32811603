// bevel: reads the command line, chooses the frontend and runs the shell on the emulated PC.
#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "frontend/desktop_folder.hpp"
#include "frontend/headless/headless_host.hpp"
#include "frontend/headless/script.hpp"
#include "frontend/options.hpp"
#include "frontend/session.hpp"
#include "frontend/snapshot.hpp"
#include "frontend/stop_signals.hpp"
#include "machine/host_file.hpp"

#ifdef BEVEL_HAVE_SDL
#include "frontend/window/module_loader.hpp"
#endif

namespace {

using namespace bevel;

constexpr int kUsageError = 2;

// The script's text, or why it cannot be read: only standard input or a regular file will do,
// so a folder, a FIFO or a device is refused rather than read as an empty or endless script.
std::optional<std::string> ReadScript(const std::string& name, std::string& text) {
  if (name.empty()) return std::nullopt;  // no script: the run ends at the shell's first input wait
  if (name == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
    if (std::cin.bad()) return "standard input could not be read";
    return std::nullopt;
  }
  machine::OpenedHostFile opened = machine::OpenHostFileForReading(name);
  if (opened.error == machine::HostFileError::NotAFile)
    return opened.reason + " ('-' reads standard input)";
  if (!opened.file) return opened.reason;
  std::array<char, 16384> piece;
  while (const std::size_t got = opened.file->Read(piece)) text.append(piece.data(), got);
  if (opened.file->error() != machine::HostFileError::None) return opened.file->reason();
  return std::nullopt;
}

int RunHeadless(frontend::Options options) {
  std::string text;
  if (const auto error = ReadScript(options.script, text)) {
    std::cerr << "bevel: cannot read script '" << options.script << "': " << *error << "\n";
    return kUsageError;
  }
  auto parsed = frontend::ParseScript(text);
  if (const auto* error = std::get_if<frontend::ScriptError>(&parsed)) {
    std::cerr << "bevel: " << error->message << "\n";
    return kUsageError;
  }
  if (const std::string error = frontend::SettleDesktop(options, frontend::ProcessEnvironment(),
                                                        frontend::ExecutableFolder());
      !error.empty()) {
    std::cerr << "bevel: " << error << "\n";
    return 1;
  }
  // From here on TERM, INT and HUP end the run as the end of its script would, but with no
  // snapshot. (Before, reading a script from a pipe, they take their default action.)
  frontend::StopSignals signals;
  frontend::HeadlessHost host(std::get<std::vector<frontend::ScriptLine>>(std::move(parsed)),
                              std::cerr, &signals);
  bool snapshot_failed = false;
  const int status =
      frontend::RunShellSession(host, options, std::cerr, [&](bevel::machine::Machine& machine) {
        if (!options.snapshot || host.stop_signal()) return;
        const std::string error = frontend::WriteSnapshot(machine, *options.snapshot);
        if (error.empty()) return;
        std::cerr << "bevel: " << error << "\n";
        snapshot_failed = true;
      });
  if (const auto signal = host.stop_signal()) return frontend::StopSignals::ExitStatus(*signal);
  return status == 0 && snapshot_failed ? 1 : status;
}

// Programs that come with bevel (its screen saver) stand beside it; command lines find them
// there when the user's PATH has none of the same name.
void AddOwnFolderToPath() {
  const std::filesystem::path folder = frontend::ExecutableFolder();
  if (folder.empty()) return;
  const char* path = std::getenv("PATH");
  std::string value = path != nullptr && *path != '\0' ? std::string(path) + ":" : std::string();
  value += folder.string();
  ::setenv("PATH", value.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = frontend::ParseOptions(argc, argv);
  if (const auto* error = std::get_if<frontend::OptionsError>(&parsed)) {
    std::cerr << "bevel: " << error->message << "\n";
    return kUsageError;
  }
  const frontend::Options& options = std::get<frontend::Options>(parsed);
  switch (options.action) {
    case frontend::OptionsAction::ShowHelp:
      std::cout << frontend::UsageText();
      return 0;
    case frontend::OptionsAction::ShowVersion:
      std::cout << frontend::VersionText(BEVEL_VERSION) << "\n";
      return 0;
    case frontend::OptionsAction::Run:
      break;
  }
  AddOwnFolderToPath();
  if (options.headless) return RunHeadless(options);
#ifdef BEVEL_HAVE_SDL
  // Before the window exists, so that every thread SDL starts has the signals blocked too.
  frontend::StopSignals signals;
  return frontend::RunWindow(options, signals);
#else
  std::cerr << "bevel: this build has no window; run it with --headless\n";
  return 1;
#endif
}
