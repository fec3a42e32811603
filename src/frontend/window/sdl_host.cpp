#include "frontend/window/sdl_host.hpp"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <ctime>
#include <iostream>
#include <thread>

#include "frontend/problem.hpp"
#include "frontend/window/screen_picture.hpp"
#include "frontend/window/sdl_keys.hpp"
#include "frontend/window/sdl_video.hpp"
#include "frontend/window/text_input.hpp"
#include "machine/machine.hpp"

namespace bevel::frontend {

namespace {

// Presents come at most this often, so a shell that draws between quick polls (or a command that
// prints a flood) costs one present a frame, not one a poll.
constexpr std::uint64_t kMinPresentMicros = 8000;
// While a command's output streams, one present a 60 Hz frame: each scroll repaints the whole
// picture, and presenting it more often than the monitor shows it only slows the command.
constexpr std::uint64_t kCommandPresentMicros = 16667;
// While a command runs the window's events are looked at this often between checks of the
// terminal, since SDL cannot wait on a file descriptor.
constexpr int kCommandSliceMillis = 10;
constexpr const char* kTitle = "Bevel";
// The longest a DOS program's start waits for the word on OpenGL, which normally came long before.
constexpr std::chrono::milliseconds kOpenGlWait{2000};
constexpr std::uint64_t kTitleMessageMicros = 4'000'000;
// The visual bell: the picture stands reversed for about three frames.
constexpr std::uint64_t kBellFlashMicros = 50'000;

std::optional<console::MouseButton> ButtonFor(std::uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return console::MouseButton::Left;
    case SDL_BUTTON_RIGHT:
      return console::MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
      return console::MouseButton::Middle;
    default:
      return std::nullopt;
  }
}

}  // namespace

SdlHost::SdlHost(SDL_Window* window, std::unique_ptr<Presenter> presenter,
                 std::function<Result<std::filesystem::path>()> picture_folder,
                 StopSignals* signals, WindowLoss* loss)
    : window_(window),
      dos_window_(window),
      presenter_(std::move(presenter)),
      picture_folder_(std::move(picture_folder)),
      frame_(presenter_->pixel_layout()),
      signals_(signals),
      loss_(loss),
      signal_wake_(signals != nullptr ? signals->fd() : -1),
      events_(window) {}

// The steady clock keeps a change of the system time from stretching or cutting a wait.
std::uint64_t SdlHost::NowMicros() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - start_)
                                        .count());
}

void SdlHost::Wait(const machine::HostTurn& turn, machine::WaitReason reason,
                   std::uint64_t deadline_us) {
  FollowDosWindow(dos_window_.Release());  // no command runs
  RestoreTitle();
  if (flash_until_us_ > NowMicros()) deadline_us = std::min(deadline_us, flash_until_us_);
  if (Pump(turn)) {
    // The shell takes the input first; what it changes is presented at its next wait.
    if (PresentDue(2 * kMinPresentMicros)) PresentIfChanged(turn.display);
    return;
  }
  // Retrace waits pace a fade: each step is shown in the frame it was made for.
  const bool retrace = reason == machine::WaitReason::Retrace;
  if (retrace || PresentDue(kMinPresentMicros)) {
    PresentIfChanged(turn.display);
  } else {
    // Too soon after the last present: come back for what may have changed since.
    deadline_us = std::min(deadline_us, last_present_us_ + kMinPresentMicros);
  }
  // Once the first frame shows, while the shell waits anyway, rather than when a command starts.
  if (shown_once_ && dos_window_.available()) opengl_.Start();
  Sleep(deadline_us, retrace);
}

void SdlHost::WaitForCommand(const machine::HostTurn& turn, const machine::CommandWake& wake,
                             std::uint64_t deadline_us) {
  FollowDosWindow(dos_window_.Follow(presenter_->layout(), wake.session()));
  RestoreTitle();
  if (Pump(turn)) return;  // keys reach the command through the machine
  if (flash_until_us_ > NowMicros()) deadline_us = std::min(deadline_us, flash_until_us_);
  if (PresentDue(kCommandPresentMicros)) {
    PresentIfChanged(turn.display);
  } else {
    deadline_us = std::min(deadline_us, last_present_us_ + kCommandPresentMicros);
  }
  for (;;) {
    const std::uint64_t now = NowMicros();
    if (now >= deadline_us) return;
    const std::uint64_t left_ms = (deadline_us - now + 999) / 1000;
    const int signal_fd = signals_ != nullptr ? signals_->fd() : -1;
    // The X server's word on DOSBox's window is acted on at once: a window manager left alone
    // with a new window of DOSBox's would frame it.
    pollfd watched[3] = {
        {wake.poll_fd(), POLLIN, 0}, {signal_fd, POLLIN, 0}, {dos_window_.fd(), POLLIN, 0}};
    const int timeout = static_cast<int>(std::min<std::uint64_t>(left_ms, kCommandSliceMillis));
    const int ready = ::poll(watched, 3, timeout);
    if (ready > 0 && (watched[0].revents != 0 || watched[1].revents != 0)) {
      StopOnSignal();
      return;  // output, hang-up, or a signal
    }
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    FollowDosWindow(dos_window_.Follow(presenter_->layout(), wake.session()));
  }
}

std::optional<machine::DosScreenPlace> SdlHost::DosScreen() {
  std::optional<std::string> window_class = dos_window_.NewClass();  // one for each command
  if (!window_class) return std::nullopt;
  const WindowLayout& area = presenter_->layout();
  // Asked only once the first frame showed: a command of the start (OS.INI's DOS lines) goes on
  // as it would without the answer, rather than wait for OpenGL to be loaded first.
  const bool software =
      opengl_.started() && SoftwareRenderer(opengl_.Renderer(kOpenGlWait).value_or(""));
  return machine::DosScreenPlace{area.width(), area.height(), std::move(*window_class), software};
}

void SdlHost::FollowDosWindow(const DosWindow::Changes& changes) {
  if (changes.let_go) {
    title_ = CommandTitleText();
    whole_ = true;  // the window shows the emulated screen again, all of it
  }
  if (changes.taken_in) title_ = std::string(kTitle) + " - " + dos_window_.program();
  if ((changes.let_go || changes.taken_in) && title_until_us_ == 0)
    SDL_SetWindowTitle(window_, title_.c_str());
  if (changes.toggle_full_screen) ToggleFullScreen();
  if (changes.print_screen) PrintScreen(std::nullopt);
}

bool SdlHost::PresentDue(std::uint64_t gap_us) {
  // The first frame is not held back: the window has shown nothing yet.
  return !shown_once_ || NowMicros() >= last_present_us_ + gap_us;
}

void SdlHost::PresentIfChanged(const machine::DisplayView& display) {
  if (dos_window_.taken_in()) {  // DOSBox's window shows there, on black
    bell_rung_ = false;
    return;
  }
  const PointerView pointer{display.pointer_shown(), display.pointer_x(), display.pointer_y()};
  const std::uint64_t generation = display.display_generation();
  // The flash starts with the first present after the bell, so that it is always seen.
  const std::uint64_t now = NowMicros();
  if (bell_rung_) flash_until_us_ = now + kBellFlashMicros;
  bell_rung_ = false;
  const bool flash = now < flash_until_us_;
  if (shown_once_ && !whole_ && generation == shown_generation_ && pointer == shown_pointer_ &&
      flash == flash_shown_)
    return;
  // A reversed frame is converted again whole, on the way in and on the way out.
  const bool flash_changes = flash || flash_shown_;
  if (flash_changes) frame_.Invalidate();
  frame_.Update(display);
  if (flash) frame_.Reverse();
  flash_shown_ = flash;
  presenter_->Present(frame_, pointer, whole_ || !shown_once_ || flash_changes);
  shown_generation_ = generation;
  shown_pointer_ = pointer;
  shown_once_ = true;
  whole_ = false;
  last_present_us_ = NowMicros();
  ++presents_;
}

void SdlHost::StopOnSignal() {
  if (signals_ == nullptr) return;
  if (const auto signal = signals_->Arrived()) {
    // Recorded before the throw, so that the entry point can tell a signal from other endings once
    // the session is over.
    stop_signal_ = signal;
    throw machine::PowerOff{StopSignals::ExitStatus(*signal)};
  }
}

bool SdlHost::Pump(const machine::HostTurn& turn) {
  machine::InputSink& sink = turn.input;
  bool input = false;
  // When nothing has come since SDL last looked, looking again would find nothing.
  const bool look = !events_.NothingNew();
  if (look) events_.Looked();
  SDL_Event event;
  while (look && SDL_PollEvent(&event) != 0) {
    if (event.type == signal_wake_.event_type()) StopOnSignal();
    switch (event.type) {
      case SDL_QUIT:
        closed_ = true;
        throw machine::PowerOff{0};
      case SDL_SYSWMEVENT:
        if (loss_ != nullptr) loss_->Look(event);
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          presenter_->Resized();
          whole_ = true;
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
          whole_ = true;
        }
        break;
      case SDL_MOUSEMOTION: {
        const ScreenPoint at = WindowToScreen(presenter_->layout(), event.motion.x, event.motion.y);
        sink.PointerMoved(at.x, at.y);
        input = true;
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const auto button = ButtonFor(event.button.button);
        if (!button) break;
        const ScreenPoint at = WindowToScreen(presenter_->layout(), event.button.x, event.button.y);
        sink.PointerMoved(at.x, at.y);
        sink.ButtonChanged(*button, event.type == SDL_MOUSEBUTTONDOWN,
                           ModifiersHeld(SDL_GetModState()));
        input = true;
        break;
      }
      case SDL_MOUSEWHEEL: {
        const int notches =
            event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (notches == 0) break;
        sink.WheelTurned(notches, ModifiersHeld(SDL_GetModState()));
        input = true;
        break;
      }
      case SDL_KEYDOWN:
        text_key_ = event.key.keysym.sym;
        text_modifiers_ = static_cast<SDL_Keymod>(event.key.keysym.mod);
        input = HandleKey(turn, event.key) || input;
        break;
      case SDL_KEYUP:
        text_modifiers_ = static_cast<SDL_Keymod>(event.key.keysym.mod);
        break;
      case SDL_TEXTINPUT:
        for (const char32_t c : TextToCharacters(event.text.text)) {
          console::KeyPress typed =
              console::TypedKey(c, TextModifiers(text_key_, text_modifiers_, c));
          typed.keypad = KeypadText(text_key_, text_modifiers_);
          sink.KeyTyped(typed);
          input = true;
        }
        break;
      default:
        break;
    }
  }
  if (loss_ != nullptr && loss_->lost()) {
    closed_ = true;
    throw machine::PowerOff{0};
  }
  return input;
}

// Alt+Enter and PrintScreen are taken here before the machine can see them. True means a key was
// typed into the machine.
bool SdlHost::HandleKey(const machine::HostTurn& turn, const SDL_KeyboardEvent& key) {
  const SDL_Keycode code = key.keysym.sym;
  const auto modifiers = static_cast<SDL_Keymod>(key.keysym.mod);
  if ((code == SDLK_RETURN || code == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0) {
    // A held key sends repeats, which would otherwise flip the mode back and forth.
    if (key.repeat == 0) ToggleFullScreen();
    return false;
  }
  if (code == SDLK_PRINTSCREEN) {
    if (key.repeat == 0) PrintScreen(turn.display);
    return false;
  }
  const auto typed = KeyForKeyDown(code, modifiers);
  if (!typed) return false;
  turn.input.KeyTyped(*typed);
  return true;
}

void SdlHost::ToggleFullScreen() {
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test recognises desktop full screen
  // too.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  presenter_->Resized();
  whole_ = true;
}

void SdlHost::WindowWished(const machine::WindowWish& wish) {
  if (wish.scale) {
    const int scale = WindowScale(*wish.scale);
    SDL_SetWindowSize(window_, console::kScreenWidth * scale, console::kScreenHeight * scale);
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0) {
      const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                            SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
  }
  if (wish.fullscreen)
    SDL_SetWindowFullscreen(window_, *wish.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  presenter_->Resized();
  whole_ = true;
}

void SdlHost::PrintScreen(
    std::optional<std::reference_wrapper<const machine::DisplayView>> display) {
  // Reported on the terminal Bevel was started from, never on the emulated screen.
  const Result<std::filesystem::path> folder = picture_folder_();
  if (!folder) {
    Report(std::cerr, folder.problem());
    ShowInTitle("Cannot save the screen: " + Describe(folder.problem()));
    return;
  }
  // While DOSBox's window shows, the picture is what the window shows, as the X server has it.
  std::optional<DisplayImage> shown;
  if (dos_window_.taken_in()) {
    shown = dos_window_.Capture(presenter_->layout());
    if (!shown) {
      std::cerr
          << "bevel: cannot save the screen: the X server does not give the window's picture\n";
      ShowInTitle("Cannot save the screen: the window's picture cannot be read");
      return;
    }
  } else if (!display) {
    return;  // nothing of the emulated screen to hand
  }
  const std::string stem = PictureStem(std::time(nullptr));
  const auto saved = shown ? SaveScreenPicture(*shown, *folder, stem)
                           : SaveScreenPicture(display->get(), *folder, stem);
  if (saved) {
    std::cerr << "bevel: screen written to " << saved->string() << "\n";
    ShowInTitle("Saved " + saved->filename().string() + " in " + folder->string());
    return;
  }
  Report(std::cerr, saved.problem());
  ShowInTitle("Cannot save the screen: " + folder->string() + " cannot be written (" +
              saved.problem().why + ")");
}

std::string SdlHost::SelectionText(machine::Selection which) {
  char* text = nullptr;
#if SDL_VERSION_ATLEAST(2, 26, 0)
  if (which == machine::Selection::Primary) text = SDL_GetPrimarySelectionText();
#endif
  if (text == nullptr) text = SDL_GetClipboardText();  // an SDL without the primary selection
  std::string out = text != nullptr ? text : "";
  SDL_free(text);
  return out;
}

void SdlHost::SetPrimarySelection(std::string_view text) {
  const std::string copy(text);
#if SDL_VERSION_ATLEAST(2, 26, 0)
  SDL_SetPrimarySelectionText(copy.c_str());
#else
  SDL_SetClipboardText(copy.c_str());
#endif
}

std::string SdlHost::CommandTitleText() const {
  return command_title_.empty() ? std::string(kTitle)
                                : std::string(kTitle) + " - " + command_title_;
}

void SdlHost::CommandTitle(std::string_view title) {
  command_title_ = title;
  if (dos_window_.taken_in()) return;  // the DOS program's name stands meanwhile
  title_ = CommandTitleText();
  if (title_until_us_ == 0) SDL_SetWindowTitle(window_, title_.c_str());
}

void SdlHost::Bell() {
  bell_rung_ = true;
}

void SdlHost::Notice(std::string_view text) {
  std::cerr << "bevel: " << text << "\n";
  ShowInTitle(std::string(text));
}

void SdlHost::ShowInTitle(const std::string& text) {
  SDL_SetWindowTitle(window_, (std::string(kTitle) + " - " + text).c_str());
  // Zero means that no message stands, so the time is held at 1 or more. A newer message restarts
  // the four seconds.
  title_until_us_ = std::max<std::uint64_t>(NowMicros() + kTitleMessageMicros, 1);
}

void SdlHost::RestoreTitle() {
  if (title_until_us_ == 0 || NowMicros() < title_until_us_) return;
  SDL_SetWindowTitle(window_, title_.c_str());
  title_until_us_ = 0;
}

void SdlHost::Sleep(std::uint64_t deadline_us, bool exact) {
  for (;;) {
    const std::uint64_t now = NowMicros();
    if (now >= deadline_us) return;
    const std::uint64_t left_us = deadline_us - now;
    if (exact && left_us < 1000) {
      std::this_thread::sleep_for(std::chrono::microseconds(left_us));
      return;
    }
    const std::uint64_t left_ms = exact ? left_us / 1000 : (left_us + 999) / 1000;
    const int timeout = static_cast<int>(std::min<std::uint64_t>(left_ms, 1000));
    if (events_.Wait(timeout, signals_ != nullptr ? signals_->fd() : -1)) return;
  }
}

}  // namespace bevel::frontend
