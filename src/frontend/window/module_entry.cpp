// The window frontend, built as the module bevel loads when it opens a window: the emulated
// monitor in a window titled "Bevel", with the machine's host behind it.
#include <SDL.h>

#include <iostream>
#include <memory>
#include <type_traits>

#include "frontend/desktop_folder.hpp"
#include "frontend/problem.hpp"
#include "frontend/session.hpp"
#include "frontend/window/module_loader.hpp"
#include "frontend/window/sdl_host.hpp"
#include "frontend/window/sdl_video.hpp"
#include "frontend/window/window_icon.hpp"
#include "frontend/window_settings_file.hpp"

using bevel::frontend::Options;

namespace bevel::frontend {

namespace {

// The installed application icon; a window without one is no failure.
void SetWindowIcon(SDL_Window* window, const std::filesystem::path& executable_folder) {
  const auto data = FindDataFolder(executable_folder);
  if (!data) return;
  auto icon = ReadPngRgba(WindowIconIn(*data));
  if (!icon) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon->pixels.data(), icon->width, icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

}  // namespace

}  // namespace bevel::frontend

extern "C" int BevelRunWindow(const Options& options, bevel::frontend::StopSignals& signals);
static_assert(std::is_same_v<decltype(&BevelRunWindow), bevel::frontend::WindowEntry>);

extern "C" int BevelRunWindow(const Options& options, bevel::frontend::StopSignals& signals) {
  using namespace bevel::frontend;
  const auto path = PresentPathFromEnvironment();
  if (!path) {
    Report(std::cerr, path.problem());
    return 1;
  }
  // TERM and INT come through our own descriptor, as HUP does: SDL must not turn them into a
  // plain window close.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Read before the window opens, since it says how: a file that cannot be used is said and
  // left out, and the window opens as it would without one.
  const GetEnvironment env = ProcessEnvironment();
  bevel::platform::WindowSettings saved;
  if (const auto file = UserWindowSettingsFile(env)) saved = LoadWindowSettings(*file, std::cerr);
  const bevel::platform::WindowSettings start = WindowAtStart(options, saved);
  auto opened = Video::Open({start.scale, start.fullscreen, *path});
  if (!opened) {
    Report(std::cerr, opened.problem());
    return 1;
  }
  const std::unique_ptr<Video> video = std::move(*opened);
  const std::filesystem::path executable_folder = ExecutableFolder();
  SetWindowIcon(video->window(), executable_folder);
  // Only once the window stands, so a start that cannot show one makes no desktop folder.
  const auto run = SettleDesktop(options, env, executable_folder);
  if (!run) {
    Report(std::cerr, run.problem());
    return 1;
  }
  SdlHost host(
      video->window(), video->TakePresenter(), [env] { return PicturesFolder(env); }, &signals,
      video->loss());
  const int status = RunShellSession(host, *run, std::cerr, {});
  // A stop signal or closing the window ends Bevel so, even from the failure report.
  if (const auto signal = host.stop_signal()) return StopSignals::ExitStatus(*signal);
  return host.closed() ? 0 : status;
}
