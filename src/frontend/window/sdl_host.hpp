// The window as the machine's host: it pumps the window's events into the machine, presents the
// screen when it changed, and sleeps while the shell finds nothing new.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frontend/problem.hpp"
#include "frontend/stop_signals.hpp"
#include "frontend/window/dos_window.hpp"
#include "frontend/window/opengl_probe.hpp"
#include "frontend/window/screen_frame.hpp"
#include "frontend/window/sdl_event_wait.hpp"
#include "frontend/window/sdl_presenter.hpp"
#include "frontend/window/sdl_signal_wake.hpp"
#include "frontend/window/sdl_window_loss.hpp"
#include "machine/host.hpp"

struct SDL_Window;
struct SDL_KeyboardEvent;

namespace bevel::frontend {

class SdlHost final : public machine::Host {
 public:
  // `window` and `signals` stay owned by the caller. PrintScreen writes into the folder
  // `picture_folder` gives at that moment, and says so in the window's title for a few seconds.
  // Without `signals`, stop signals are not looked at; with `loss`, a window another client
  // destroyed is a closed one.
  SdlHost(SDL_Window* window, std::unique_ptr<Presenter> presenter,
          std::function<Result<std::filesystem::path>()> picture_folder,
          StopSignals* signals = nullptr, WindowLoss* loss = nullptr);

  std::uint64_t NowMicros() override;
  void Wait(const machine::HostTurn& turn, machine::WaitReason reason,
            std::uint64_t deadline_us) override;
  void WaitForCommand(const machine::HostTurn& turn, const machine::CommandWake& wake,
                      std::uint64_t deadline_us) override;
  bool InteractiveKeyboard() const override { return true; }
  // In the window's title for a few seconds, and on standard error, as PrintScreen says its own.
  void Notice(std::string_view text) override;
  // Inside the window, over the emulated screen's area, when DOSBox's window can be taken in;
  // with a new class for each command.
  std::optional<machine::DosScreenPlace> DosScreen() override;
  // The window takes the chosen size at once, centred where it is; in full screen the size is
  // kept for when it leaves full screen.
  void WindowWished(const machine::WindowWish& wish) override;
  // X's primary selection and the clipboard, through SDL.
  std::string SelectionText(machine::Selection which) override;
  void SetPrimarySelection(std::string_view text) override;
  // "Bevel - TITLE" while the command runs (a DOS program's name wins while it shows).
  void CommandTitle(std::string_view title) override;
  // The picture flashes reversed for a moment.
  void Bell() override;

  // Presents now if anything shown changed since the last time.
  void PresentIfChanged(const machine::DisplayView& display);
  std::uint64_t presents() const { return presents_; }
  // The window was closed (the machine was switched off from here).
  bool closed() const { return closed_; }
  // The stop signal that switched the machine off, if one did.
  std::optional<int> stop_signal() const { return stop_signal_; }

 private:
  // Hands every waiting event to the machine, in order; true when input reached it. Throws
  // PowerOff{0} when the window is closed, PowerOff{128 + n} on a stop signal.
  bool Pump(const machine::HostTurn& turn);
  void StopOnSignal();
  // Whether a present may come now, `gap_us` after the last one.
  bool PresentDue(std::uint64_t gap_us);
  bool HandleKey(const machine::HostTurn& turn, const SDL_KeyboardEvent& key);
  void ToggleFullScreen();
  // Takes DOSBox's window in, keeps it centred, and gives the window back when it ended.
  void FollowDosWindow(const DosWindow::Changes& changes);
  // Saves what the window shows: DOSBox's picture while it is taken in, else `display`.
  void PrintScreen(std::optional<std::reference_wrapper<const machine::DisplayView>> display);
  void ShowInTitle(const std::string& text);
  // Puts the plain title back once a message in it has stood long enough.
  void RestoreTitle();
  std::string CommandTitleText() const;
  // Sleeps until an event arrives or `deadline_us`; `exact` wakes at the deadline itself rather
  // than at the millisecond after it.
  void Sleep(std::uint64_t deadline_us, bool exact);

  SDL_Window* window_;
  std::string title_ = "Bevel";  // the plain title: "Bevel", or "Bevel - KEEN.EXE" while it runs
  std::string command_title_;    // what the running command named the window
  DosWindow dos_window_;
  OpenGlProbe opengl_;  // asked once DOS programs can show inside the window
  std::unique_ptr<Presenter> presenter_;
  std::function<Result<std::filesystem::path>()> picture_folder_;
  ScreenFrame frame_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::uint64_t shown_generation_ = 0;
  bool shown_once_ = false;
  bool whole_ = true;  // the window needs a full redraw (resized, exposed)
  PointerView shown_pointer_;
  std::uint64_t last_present_us_ = 0;
  std::uint64_t presents_ = 0;
  bool closed_ = false;
  std::uint64_t title_until_us_ = 0;  // 0: the title is the plain one
  bool bell_rung_ = false;            // the next present flashes
  std::uint64_t flash_until_us_ = 0;  // the bell's flash shows until then
  bool flash_shown_ = false;          // the picture presented last was the flash's
  // The last key pressed, and the modifier keys held at the last key event: the text a key press
  // types carries them (Alt+x arrives as the text "x").
  SDL_Keycode text_key_ = SDLK_UNKNOWN;
  SDL_Keymod text_modifiers_ = KMOD_NONE;
  StopSignals* signals_;
  WindowLoss* loss_;
  SdlSignalWake signal_wake_;
  SdlEventWait events_;
  std::optional<int> stop_signal_;
};

}  // namespace bevel::frontend
