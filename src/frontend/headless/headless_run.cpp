#include "frontend/headless/headless_run.hpp"

#include <array>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "frontend/desktop_folder.hpp"
#include "frontend/headless/headless_host.hpp"
#include "frontend/headless/script.hpp"
#include "frontend/session.hpp"
#include "frontend/snapshot.hpp"
#include "frontend/stop_signals.hpp"
#include "machine/host_file.hpp"

namespace bevel::frontend {

namespace {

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

}  // namespace

int RunHeadless(const Options& options) {
  std::string text;
  if (const auto error = ReadScript(options.script, text)) {
    std::cerr << "bevel: cannot read script '" << options.script << "': " << *error << "\n";
    return kUsageError;
  }
  auto parsed = ParseScript(text);
  if (const auto* error = std::get_if<ScriptError>(&parsed)) {
    std::cerr << "bevel: " << error->message << "\n";
    return kUsageError;
  }
  auto settled = SettleDesktop(options, ProcessEnvironment(), ExecutableFolder());
  if (const auto* error = std::get_if<std::string>(&settled)) {
    std::cerr << "bevel: " << *error << "\n";
    return 1;
  }
  // From here on TERM, INT and HUP end the run as the end of its script would, but with no
  // snapshot. (Before, reading a script from a pipe, they take their default action.)
  StopSignals signals;
  HeadlessHost host(std::get<std::vector<ScriptLine>>(std::move(parsed)), std::cerr, &signals);
  bool snapshot_failed = false;
  const SettledRun& run = std::get<SettledRun>(settled);
  const int status = RunShellSession(host, run, std::cerr, [&](machine::Machine& machine) {
    if (!options.snapshot || host.stop_signal()) return;
    const std::string error = WriteSnapshot(machine, *options.snapshot);
    if (error.empty()) return;
    std::cerr << "bevel: " << error << "\n";
    snapshot_failed = true;
  });
  if (const auto signal = host.stop_signal()) return StopSignals::ExitStatus(*signal);
  return status == 0 && snapshot_failed ? 1 : status;
}

}  // namespace bevel::frontend
