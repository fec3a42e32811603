// The window frontend, built as the module bevel loads when it opens a window: the emulated
// monitor in a window titled "Bevel", with the machine's host behind it.
#include <iostream>
#include <type_traits>

#include "frontend/sdl_host.hpp"
#include "frontend/sdl_video.hpp"
#include "frontend/session.hpp"
#include "frontend/window.hpp"

using bevel::frontend::Options;

extern "C" int BevelRunWindow(const Options& options);
static_assert(std::is_same_v<decltype(&BevelRunWindow), bevel::frontend::WindowEntry>);

extern "C" int BevelRunWindow(const Options& options) {
  using namespace bevel::frontend;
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
