// The window frontend: the emulated monitor in a window titled "Bevel", with the machine's host
// behind it.
#include <SDL.h>

#include <iostream>

#include "frontend/sdl_host.hpp"
#include "frontend/sdl_video.hpp"
#include "frontend/session.hpp"
#include "frontend/window.hpp"

namespace bevel::frontend {

int RunWindow(const Options& options, StopSignals& signals) {
  std::string error;
  const auto path = PresentPathFromEnvironment(error);
  if (!path) {
    std::cerr << "bevel: " << error << "\n";
    return 1;
  }
  // TERM and INT come through our own descriptor, as HUP does: SDL must not turn them into a
  // plain window close.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  Video::Opened opened = Video::Open({options.scale.value_or(0), options.fullscreen, *path});
  if (!opened.video) {
    std::cerr << "bevel: " << opened.error << "\n";
    return 1;
  }
  SdlHost host(opened.video->window(), opened.video->TakePresenter(), options.current_folder,
               &signals);
  const int status = RunShellSession(host, options, std::cerr, {});
  // A stop signal or closing the window ends Bevel so, even from the failure report.
  if (const auto signal = host.stop_signal()) return StopSignals::ExitStatus(*signal);
  return host.closed() ? 0 : status;
}

}  // namespace bevel::frontend
