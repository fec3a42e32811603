#include "frontend/session.hpp"

#include <stdlib.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "context/shell_context.hpp"
#include "frontend/desktop_folder.hpp"
#include "frontend/user_folders.hpp"
#include "platform/failure_report.hpp"
#include "platform/platform.hpp"
#include "shell/shell_main.hpp"

namespace bevel::frontend {

namespace {

// Bevel's own command interpreter stands beside the bevel binary; elsewhere it is looked up on
// PATH.
std::filesystem::path OwnInterpreter() {
  const std::filesystem::path folder = ExecutableFolder();
  if (folder.empty()) return {};
  const std::filesystem::path beside = folder / "bevel-command";
  std::error_code ec;
  return std::filesystem::exists(beside, ec) ? beside : std::filesystem::path();
}

}  // namespace

void AddOwnFolderToPath() {
  const std::filesystem::path folder = ExecutableFolder();
  if (folder.empty()) return;
  const char* path = std::getenv("PATH");
  std::string value = path != nullptr && *path != '\0' ? std::string(path) + ":" : std::string();
  value += folder.string();
  ::setenv("PATH", value.c_str(), 1);
}

Result<SettledRun> SettleDesktop(const Options& options, const GetEnvironment& env,
                                 const std::filesystem::path& executable_folder) {
  const auto chosen =
      ChooseDesktopFolder({options.desktop, options.current_folder, executable_folder}, env);
  if (!chosen) return chosen.problem();
  SettledRun run;
  run.desktop_folder = *chosen;
  run.drive_c = options.drive_c.value_or(run.desktop_folder);
  run.current_folder = options.current_folder;
  run.display = options.headless ? machine::HostDisplay::None : machine::HostDisplay::Window;
  run.clock = options.clock;
  run.window_settings_file = UserWindowSettingsFile(env).value_or(std::filesystem::path());
  return run;
}

int RunShellSession(machine::Host& host, const SettledRun& run, std::ostream& err,
                    std::function<void(machine::Machine&)> at_end) {
  machine::Machine machine(host, {run.drive_c, run.desktop_folder, OwnInterpreter(), run.display,
                                  ProcessEnvironment(), run.window_settings_file});
  if (run.display == machine::HostDisplay::None)
    machine.clock().SetVirtual(run.clock.value_or(machine::HostLocalTime()), 0);
  platform::Platform platform(machine, &err);
  auto shell = std::make_unique<context::Shell>(platform);

  int status = 1;
  try {
    shell::ShellMain(*shell);
    status = 0;  // the user quit
  } catch (const platform::Failure& failure) {
    // The full desktop also shows what to fix, for a user who started Bevel from the menu and
    // sees no standard error. Its mode is the last reading of OS.INI's, so a file whose MODE=FULL
    // line was read before a later line failed counts as full; before any reading the desktop is
    // classic, so a missing OS.INI at the very first start gets the classic report.
    const platform::ReportScreen screen = context::FullDesktop(shell->state.ShellSettings)
                                              ? platform::ReportScreen::WithWhatToFix
                                              : platform::ReportScreen::LineOnly;
    try {
      platform::WriteFailureReport(platform, failure, err, screen);
    } catch (const machine::PowerOff&) {
      // Switched off while the report waited for a key: the report was still written.
    }
    status = 1;
  } catch (const machine::PowerOff& off) {
    status = off.status;
  } catch (const std::exception& e) {
    // Not one of the shell's failures: still never a crash, and never a success.
    err << "bevel: internal error: " << e.what() << "\n";
    status = 1;
  }
  if (at_end) at_end(machine);
  return status;
}

}  // namespace bevel::frontend
