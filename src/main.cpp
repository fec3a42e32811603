// bevel: reads the command line and runs the shell on the emulated PC, headless or in a window.
#include <iostream>

#include "frontend/headless/headless_run.hpp"
#include "frontend/options.hpp"
#include "frontend/problem.hpp"
#include "frontend/session.hpp"

#ifdef BEVEL_HAVE_SDL
#include "frontend/window/module_loader.hpp"
#endif

int main(int argc, char** argv) {
  using namespace bevel;
  const auto parsed = frontend::ParseOptions(argc, argv);
  if (!parsed) {
    // A bad command line ends here, before the options are dereferenced, and its message goes to
    // the error stream.
    frontend::Report(std::cerr, parsed.problem());
    return frontend::kUsageError;
  }
  const frontend::Options& options = *parsed;
  switch (options.action) {
    case frontend::OptionsAction::ShowHelp:
      std::cout << frontend::UsageText();
      return 0;
    case frontend::OptionsAction::ShowVersion:
      std::cout << frontend::VersionText(BEVEL_VERSION) << "\n";
      return 0;
    // Only a real run goes past the switch; help and version return without touching the path.
    case frontend::OptionsAction::Run:
      break;
  }
  frontend::AddOwnFolderToPath();
  // Tested ahead of the conditional block, so a headless run works in builds with or without SDL.
  // Without SDL, a windowed run reports a problem and returns 1.
  if (options.headless) return frontend::RunHeadless(options);
#ifdef BEVEL_HAVE_SDL
  return frontend::RunWindow(options);
#else
  frontend::Report(std::cerr, {"this build has no window; run it with --headless"});
  return 1;
#endif
}
