// bevel: reads the command line and runs the shell on the emulated PC, headless or in a window.
#include <iostream>
#include <variant>

#include "frontend/headless/headless_run.hpp"
#include "frontend/options.hpp"
#include "frontend/session.hpp"

#ifdef BEVEL_HAVE_SDL
#include "frontend/window/module_loader.hpp"
#endif

int main(int argc, char** argv) {
  using namespace bevel;
  auto parsed = frontend::ParseOptions(argc, argv);
  if (const auto* error = std::get_if<frontend::OptionsError>(&parsed)) {
    std::cerr << "bevel: " << error->message << "\n";
    return frontend::kUsageError;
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
  frontend::AddOwnFolderToPath();
  if (options.headless) return frontend::RunHeadless(options);
#ifdef BEVEL_HAVE_SDL
  return frontend::RunWindow(options);
#else
  std::cerr << "bevel: this build has no window; run it with --headless\n";
  return 1;
#endif
}
