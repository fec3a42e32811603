// The window frontend: the emulated monitor in a window titled "Bevel", with the machine's host
// behind it.
#include <iostream>

#include "frontend/sdl_host.hpp"
#include "frontend/sdl_video.hpp"
#include "frontend/session.hpp"
#include "frontend/window.hpp"

namespace bevel::frontend {

int RunWindow(const Options& options) {
  std::string error;
  const auto path = PresentPathFromEnvironment(error);
  if (!path) {
    std::cerr << "bevel: " << error << "\n";
    return 1;
  }
  Video::Opened opened = Video::Open({options.scale.value_or(0), options.fullscreen, *path});
  if (!opened.video) {
    std::cerr << "bevel: " << opened.error << "\n";
    return 1;
  }
  SdlHost host(opened.video->window(), opened.video->TakePresenter(), options.current_folder);
  const int status = RunShellSession(host, options, std::cerr, {});
  // Closing the window always ends Bevel cleanly, even from the failure report.
  return host.closed() ? 0 : status;
}

}  // namespace bevel::frontend
