#include "frontend/headless/headless_run.hpp"

#include <array>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/desktop_folder.hpp"
#include "frontend/headless/headless_host.hpp"
#include "frontend/headless/script.hpp"
#include "frontend/problem.hpp"
#include "frontend/session.hpp"
#include "frontend/snapshot.hpp"
#include "frontend/stop_signals.hpp"
#include "machine/host_file.hpp"

namespace bevel::frontend {

namespace {

// The script's text: only standard input or a regular file will do, so a folder, a FIFO or a
// device is refused rather than read as an empty or endless script.
Result<std::string> ReadScript(const std::string& name) {
  const auto cannot = [&](std::string why) {
    return Problem{"cannot read script", name, std::move(why)};
  };
  std::string text;
  if (name.empty()) return text;  // no script: the run ends at the shell's first input wait
  if (name == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
    if (std::cin.bad()) return cannot("standard input could not be read");
    return text;
  }
  machine::OpenedHostFile opened = machine::OpenHostFileForReading(name);
  if (opened.error == machine::HostFileError::NotAFile)
    return cannot(opened.reason + " ('-' reads standard input)");
  if (!opened.file) return cannot(opened.reason);
  std::array<char, 16384> piece;
  while (const std::size_t got = opened.file->Read(piece)) text.append(piece.data(), got);
  if (opened.file->error() != machine::HostFileError::None) return cannot(opened.file->reason());
  return text;
}

}  // namespace

int RunHeadless(const Options& options) {
  const auto text = ReadScript(options.script);
  if (!text) {
    Report(std::cerr, text.problem());
    return kUsageError;
  }
  auto script = ParseScript(*text);
  if (!script) {
    Report(std::cerr, script.problem());
    return kUsageError;
  }
  const auto run = SettleDesktop(options, ProcessEnvironment(), ExecutableFolder());
  if (!run) {
    Report(std::cerr, run.problem());
    return 1;
  }
  // From here on TERM, INT and HUP end the run as the end of its script would, but with no
  // snapshot. (Before, reading a script from a pipe, they take their default action.)
  StopSignals signals;
  HeadlessHost host(std::move(*script), std::cerr, &signals);
  bool snapshot_failed = false;
  const int status = RunShellSession(host, *run, std::cerr, [&](machine::Machine& machine) {
    if (!options.snapshot || host.stop_signal()) return;
    const auto problem = WriteSnapshot(machine, *options.snapshot);
    if (!problem) return;
    Report(std::cerr, *problem);
    snapshot_failed = true;
  });
  if (const auto signal = host.stop_signal()) return StopSignals::ExitStatus(*signal);
  return status == 0 && snapshot_failed ? 1 : status;
}

}  // namespace bevel::frontend
