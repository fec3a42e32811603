#include "shell/control_panel.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/console_font.hpp"
#include "console/keyboard_buffer.hpp"
#include "desktop/file_change.hpp"
#include "desktop/message_window.hpp"
#include "desktop/picture.hpp"
#include "draw/bevel_frame.hpp"
#include "draw/line_editor.hpp"
#include "draw/line_field.hpp"
#include "platform/window_settings.hpp"
#include "shell/control_panel_layout.hpp"
#include "shell/control_panel_view.hpp"
#include "shell/panel_choices.hpp"
#include "shell/settings.hpp"
#include "shell/settings_rewrite.hpp"

namespace bevel::shell {

namespace {

using console::key_character::kEnter;
using console::key_character::kEscape;
using console::key_character::kSpace;
using console::key_character::kTab;

using panel::Focus;

constexpr std::string_view kProblemTitle = "Error!";
// Said when a change cannot be written; the two that name the file follow its name.
constexpr std::string_view kTimeoutRefused =
    "The screen saver's timeout is a number of seconds from 1, with no 0 in front, or empty to "
    "turn the screen saver off.";
constexpr std::string_view kScreenSaverRefused =
    " would read this screen saver line as something else: it cannot hold a comma, a "
    "semicolon, a blank at its end or a key's name such as DOS or TEXT.";
constexpr std::string_view kTextColourRefused =
    "Text in black cannot be read in the text fields, whose characters stand on black: choose "
    "another colour for Text.";
constexpr std::string_view kValuesRefused =
    " cannot take these values: it would not read them back as they are meant.";
constexpr std::string_view kBackgroundNameRefused =
    " would read this picture's name as something else: choose a picture whose name holds no "
    "comma, semicolon or key's name such as DOS or TEXT.";

// While the panel is open its drawing takes each colour as the screen draws it: a highlight
// colour out of range, which would fail at the fields' cursor, can then still be mended here.
class ShownColoursWhileOpen {
 public:
  // kept_ is copied before the body replaces the colours, so it holds the settings as they were,
  // out of range colours included.
  explicit ShownColoursWhileOpen(context::Settings& settings)
      : settings_(settings), kept_(settings) {
    for (std::size_t role = 0; role < kColourRoleCount; ++role)
      SetRoleColour(settings, role, ShownColour(RoleColour(settings, role)));
  }
  // Puts back the whole of the settings, not just the colours, so a change made to them while this
  // object lives is lost. New values take effect through the file and a rebuilt desktop instead.
  ~ShownColoursWhileOpen() { settings_ = kept_; }
  // A copy would restore the settings a second time, at the end of its own life.
  ShownColoursWhileOpen(const ShownColoursWhileOpen&) = delete;
  ShownColoursWhileOpen& operator=(const ShownColoursWhileOpen&) = delete;

 private:
  context::Settings& settings_;
  context::Settings kept_;
};

enum class Outcome { Open, Confirm, Cancel };

// A start text longer than the field would take is kept whole, so leaving it be changes nothing.
int Capacity(int longest, const std::string& start) {
  // With a limit of 3 and a start text of 5 characters the capacity is 5; with a start text of 2
  // it stays 3.
  return std::max(longest, static_cast<int>(start.size()));
}

struct Panel {
  Panel(context::Shell& s, const PanelChoices& start, std::vector<std::string> names)
      : shell(s),
        opened(start),
        chosen(start),
        pictures(std::move(names)),
        screen_saver(Capacity(kLongestScreenSaver, start.screen_saver), panel::kScreenSaverCells,
                     {}),
        timeout(Capacity(kLongestTimeout, start.timeout), panel::kTimeoutCells, {},
                draw::TypedCharacters::Digits) {
    screen_saver.SetText(start.screen_saver);
    timeout.SetText(start.timeout);
    ReadBackground();
  }
  panel::View View() const { return {chosen, selected, focus, &background}; }
  void ReadBackground() {
    background = desktop::ReadWholePicture(shell.platform, BackgroundPicture(chosen.background));
  }

  context::Shell& shell;
  // What the files hold: as the panel opened, and after each of them is written.
  PanelChoices opened;
  PanelChoices chosen;
  std::vector<std::string> pictures;   // the NAME.ico files the background steps through
  desktop::PictureReading background;  // the chosen one, read whole
  bool settings_written = false;       // OS.INI has been written since the panel opened
  std::size_t selected = 0;
  Focus focus = Focus::Roles;
  draw::LineEditor screen_saver;
  draw::LineEditor timeout;
};

// Any focus but Timeout yields the screen saver's editor, Roles too, so callers rule out Roles
// first.
draw::LineEditor& FieldEditor(Panel& panel, Focus field) {
  return field == Focus::Timeout ? panel.timeout : panel.screen_saver;
}
int FieldRow(Focus field) {
  return field == Focus::Timeout ? panel::kTimeoutRow : panel::kScreenSaverRow;
}

// On return the mouse state is that of the release, which PressButton relies on to see where the
// button was let go.
void WaitForRelease(context::Shell& shell) {
  while (shell.state.MouseButtons != 0) context::Mouse(shell, "get");
}

// A field that loses the focus keeps its text and loses its cursor.
void MoveFocus(Panel& panel, Focus to) {
  if (panel.focus == to) return;
  if (panel.focus == Focus::ScreenSaver || panel.focus == Focus::Timeout)
    draw::DrawLineText(panel.shell, FieldEditor(panel, panel.focus), FieldRow(panel.focus),
                       panel::kFieldColumn);
  panel.focus = to;
  panel::DrawFocus(panel.shell, panel.View());
}

void SetColour(Panel& panel, int colour) {
  panel.chosen.colours[panel.selected] = colour;
  panel::DrawColours(panel.shell, panel.View());
}

// The role is not checked here: HitTest yields only existing roles, and RoleKey stops at both ends
// of the list.
void Select(Panel& panel, std::size_t role) {
  panel.selected = role;
  panel::DrawColours(panel.shell, panel.View());
}

void StepDisplay(Panel& panel, Focus part, int step) {
  PanelChoices& chosen = panel.chosen;
  if (part == Focus::Scale) chosen.window.scale = StepScale(chosen.window.scale, step);
  if (part == Focus::FullScreen) chosen.window.fullscreen = !chosen.window.fullscreen;
  if (part == Focus::Background) {
    chosen.background = StepPicture(panel.pictures, BackgroundPicture(chosen.background), step);
    panel.ReadBackground();
  }
  panel::DrawDisplay(panel.shell, panel.View());
}

// Pressed while the button is held on it; true when it is let go over it.
bool PressButton(const Panel& panel, panel::Button button, const draw::Rect& area) {
  context::Shell& shell = panel.shell;
  context::Mouse(shell, "hide");
  panel::DrawPanelButton(shell, panel.View(), button, draw::kButtonPressed);
  context::Mouse(shell, "show");
  WaitForRelease(shell);
  context::Mouse(shell, "hide");
  panel::DrawPanelButton(shell, panel.View(), button, draw::kButtonRaised);
  context::Mouse(shell, "show");
  return area.Contains(shell.state.MouseX, shell.state.MouseY);
}

Outcome Click(Panel& panel) {
  context::Shell& shell = panel.shell;
  const panel::Hit hit = panel::HitTest(shell.state.MouseX, shell.state.MouseY);
  switch (hit.part) {
    case panel::Part::Role:
      MoveFocus(panel, Focus::Roles);
      Select(panel, static_cast<std::size_t>(hit.index));
      break;
    case panel::Part::Swatch:
      MoveFocus(panel, Focus::Roles);
      SetColour(panel, hit.index);
      break;
    case panel::Part::ScreenSaverField:
    case panel::Part::TimeoutField: {
      const Focus field =
          hit.part == panel::Part::TimeoutField ? Focus::Timeout : Focus::ScreenSaver;
      const int cell = shell.state.MouseX / console::kCharWidth + 1 - panel::kFieldColumn;
      MoveFocus(panel, field);
      FieldEditor(panel, field).PlaceCursor(cell);
      break;
    }
    case panel::Part::Scale:
    case panel::Part::FullScreen:
    case panel::Part::Background: {
      const Focus part = hit.part == panel::Part::Scale        ? Focus::Scale
                         : hit.part == panel::Part::FullScreen ? Focus::FullScreen
                                                               : Focus::Background;
      MoveFocus(panel, part);
      StepDisplay(panel, part, hit.index);
      break;
    }
    case panel::Part::Ok:
      return PressButton(panel, panel::Button::Ok, panel::kOkButton) ? Outcome::Confirm
                                                                     : Outcome::Open;
    case panel::Part::Cancel:
      return PressButton(panel, panel::Button::Cancel, panel::kCancelButton) ? Outcome::Cancel
                                                                             : Outcome::Open;
    case panel::Part::None:
      break;
  }
  WaitForRelease(shell);
  return Outcome::Open;
}

// A key where the focus is on no field: Tab and Shift+Tab move the focus, Enter is OK (Cancel on
// Cancel), Escape Cancel. In the role list Up and Down choose the role, Left and Right its
// colour; on a chooser Left and Right step it; Space sets full screen on or off and presses a
// button; Left and Right go between the two buttons.
Outcome Key(Panel& panel, const std::optional<console::KeyPress>& press) {
  if (!press) return Outcome::Open;
  const bool shifted = (press->modifiers & console::modifier::kShift) != 0;
  const Focus focus = panel.focus;
  const std::optional<std::uint8_t> extended = platform::ExtendedScan(*press);
  if (!extended) {
    const std::uint8_t key = press->character;
    if (key == kEnter) return focus == Focus::Cancel ? Outcome::Cancel : Outcome::Confirm;
    if (key == kEscape) return Outcome::Cancel;
    if (key == kTab)
      MoveFocus(panel, shifted ? panel::PreviousFocus(focus) : panel::NextFocus(focus));
    if (key == kSpace) {
      if (focus == Focus::FullScreen) StepDisplay(panel, focus, 1);
      if (focus == Focus::Ok) return Outcome::Confirm;
      if (focus == Focus::Cancel) return Outcome::Cancel;
    }
    return Outcome::Open;
  }
  namespace scan = console::scan;
  const std::uint8_t code = *extended;
  const bool left = code == scan::kLeft, right = code == scan::kRight;
  switch (focus) {
    case Focus::Roles:
      if (code == scan::kUp && panel.selected > 0) Select(panel, panel.selected - 1);
      if (code == scan::kDown && panel.selected + 1 < kColourRoleCount)
        Select(panel, panel.selected + 1);
      if (left || right)
        SetColour(panel, StepColour(panel.chosen.colours[panel.selected], left ? -1 : 1));
      break;
    case Focus::Scale:
    case Focus::Background:
      if (left || right) StepDisplay(panel, focus, left ? -1 : 1);
      break;
    case Focus::Ok:
      if (right) MoveFocus(panel, Focus::Cancel);
      break;
    case Focus::Cancel:
      if (left) MoveFocus(panel, Focus::Ok);
      break;
    default:
      break;
  }
  return Outcome::Open;
}

// One turn of the dialog: a key or a click where the focus is on no field, or one editing of a
// field.
Outcome Turn(Panel& panel) {
  context::Shell& shell = panel.shell;
  if (panel.focus != Focus::ScreenSaver && panel.focus != Focus::Timeout) {
    context::Mouse(shell, "get");
    if (shell.state.MouseButtons != 0) return Click(panel);
    return Key(panel, shell.platform.ReadKey());
  }
  const draw::EditEnding ending =
      draw::EditInCells(shell, FieldEditor(panel, panel.focus), FieldRow(panel.focus),
                        panel::kFieldColumn, draw::TabKey::Ends);
  switch (ending) {
    case draw::EditEnding::Enter:
      return Outcome::Confirm;
    case draw::EditEnding::Escape:
      return Outcome::Cancel;
    case draw::EditEnding::Tab:
      MoveFocus(panel, panel::NextFocus(panel.focus));
      return Outcome::Open;
    case draw::EditEnding::BackTab:
      MoveFocus(panel, panel::PreviousFocus(panel.focus));
      return Outcome::Open;
    default:
      return Click(panel);
  }
}

// Written and NothingChanged both close the dialog, but only Written has the desktop rebuilt;
// Refused leaves it open.
enum class Saved { Written, NothingChanged, Refused };

// The window's settings as its file holds them; the defaults when there is none yet, or it
// cannot be read or holds a mistake (saying so waits until a change is to be written).
platform::WindowSettings WindowSettingsNow(const platform::HostWindow& p) {
  const platform::WholeFile file = p.ReadWindowSettingsFile();
  if (!file.text) return {};
  return platform::ParseWindowSettings(*file.text).settings.value_or(platform::WindowSettings{});
}

void Refuse(context::Shell& shell, std::string_view message) {
  desktop::ShowMessage(shell, kProblemTitle, message);
}

// A change to a file that could not be made, said in a message: `name` and why.
Saved Refused(context::Shell& shell, const std::string& name, const platform::FileChange& written,
              std::string_view refusal) {
  return desktop::WrittenOrSaidWhy(shell, kProblemTitle, name, written, refusal) ? Saved::Written
                                                                                 : Saved::Refused;
}

// OS.INI with the user's changes, or a message that says why it cannot be and the file as it was.
Saved SaveSettings(Panel& panel, const std::vector<SettingsChange>& changes) {
  context::Shell& shell = panel.shell;
  const PanelChoices& chosen = panel.chosen;
  // Made on the file as it is when its turn to be written comes: another Bevel's change stays.
  std::string_view refusal;
  const platform::FileChange written = shell.platform.ChangeWholeFile(
      kSettingsFile, [&](const std::string& text) -> std::optional<std::string> {
        std::optional<std::string> changed = RewriteSettings(text, changes);
        if (!changed) {
          const auto alone_refused = [&](std::string_view key, const std::string& value) {
            const SettingsChange change{key, value};
            return !RewriteSettings(text, std::span(&change, 1));
          };
          refusal = kValuesRefused;
          if (chosen.screen_saver != panel.opened.screen_saver &&
              alone_refused(kScreenSaverKey, chosen.screen_saver))
            refusal = kScreenSaverRefused;
          else if (!SamePicture(chosen.background, panel.opened.background) &&
                   alone_refused(kBackgroundKey, chosen.background))
            refusal = kBackgroundNameRefused;
        }
        return changed;
      });
  return Refused(shell, std::string(kSettingsFile), written, refusal);
}

// The window's own file with the user's scale and full screen; one that holds a mistake is left
// for the user to mend, since what else it holds is theirs.
Saved SaveWindow(Panel& panel) {
  context::Shell& shell = panel.shell;
  const platform::WindowSettings wanted = panel.chosen.window;
  std::string mistake;
  const platform::FileChange written = shell.platform.ChangeWindowSettingsFile(
      [&](const std::string& text) -> std::optional<std::string> {
        const platform::WindowSettingsReading reading = platform::ParseWindowSettings(text);
        if (!reading.settings) {
          mistake = reading.why;
          return std::nullopt;
        }
        return platform::RewriteWindowSettings(text, wanted);
      });
  return Refused(shell, written.host_path.string(), written,
                 " holds a mistake (" + mistake + "): mend it or delete it, and choose again.");
}

// Both files with the user's changes, each only when something of it changed: OS.INI first,
// then the window's file, and the window told at once. A refusal leaves the panel open on what
// has been written so far.
Saved Save(Panel& panel) {
  context::Shell& shell = panel.shell;
  PanelChoices& chosen = panel.chosen;
  chosen.screen_saver = panel.screen_saver.text();
  chosen.timeout = panel.timeout.text();
  const std::vector<SettingsChange> changes = ChangesMade(panel.opened, chosen);
  const bool window_changed = chosen.window != panel.opened.window;
  if (changes.empty() && !window_changed) return Saved::NothingChanged;
  if (chosen.timeout != panel.opened.timeout && !TimeoutMeant(chosen.timeout)) {
    Refuse(shell, kTimeoutRefused);
    return Saved::Refused;
  }
  const int text = chosen.colours[kTextRole];
  if (text != panel.opened.colours[kTextRole] && !ReadableInFields(text)) {
    Refuse(shell, kTextColourRefused);
    return Saved::Refused;
  }
  if (!SamePicture(chosen.background, panel.opened.background)) {
    if (const auto why = desktop::WhyNoTile(BackgroundPicture(chosen.background), panel.background,
                                            shell.state.TileImage)) {
      Refuse(shell, "This picture cannot be the background: " + *why + ".");
      return Saved::Refused;
    }
  }
  if (!changes.empty()) {
    if (SaveSettings(panel, changes) == Saved::Refused) return Saved::Refused;
    panel.settings_written = true;
    const platform::WindowSettings window = panel.opened.window;
    panel.opened = chosen;
    panel.opened.window = window;
  }
  if (window_changed) {
    if (SaveWindow(panel) == Saved::Refused) return Saved::Refused;
    machine::WindowWish wish;
    if (chosen.window.scale != panel.opened.window.scale) wish.scale = chosen.window.scale;
    if (chosen.window.fullscreen != panel.opened.window.fullscreen)
      wish.fullscreen = chosen.window.fullscreen;
    panel.opened.window = chosen.window;
    shell.platform.WindowWished(wish);
  }
  return Saved::Written;
}

}  // namespace

// Keys are taken only while the panel is open, as in the Run dialog: those typed before meant
// nothing here, and those left at its close are no orders for the desktop.
bool ControlPanel(context::Shell& shell) {
  platform::Platform& p = shell.platform;
  const PanelChoices start = ChoicesFrom(shell.state.ShellSettings, WindowSettingsNow(p));
  const ShownColoursWhileOpen shown(shell.state.ShellSettings);
  p.DiscardKeys();
  const draw::Rect& w = panel::kWindow;
  platform::BlockBuffer saved(platform::SavedBlockBytes(w.x2 - w.x1 + 1, w.y2 - w.y1 + 1) / 4 + 1);
  context::Mouse(shell, "hide");
  p.SaveBlock(w.x1, w.y1, w.x2, w.y2, saved);
  Panel panel(shell, start, p.BareNamesWithExtension(".ico"));
  panel::DrawPanel(shell, panel.View());
  draw::DrawLineText(shell, panel.screen_saver, panel::kScreenSaverRow, panel::kFieldColumn);
  draw::DrawLineText(shell, panel.timeout, panel::kTimeoutRow, panel::kFieldColumn);
  context::Mouse(shell, "show");
  WaitForRelease(shell);  // the click that opened it

  for (bool open = true; open;) {
    switch (Turn(panel)) {
      case Outcome::Open:
        break;
      case Outcome::Cancel:
        open = false;
        break;
      case Outcome::Confirm:
        open = Save(panel) == Saved::Refused;
        break;
    }
  }
  context::Mouse(shell, "hide");
  p.PutBlock(w.x1, w.y1, saved, platform::PutMode::Replace);
  context::Mouse(shell, "show");
  p.DiscardKeys();
  return panel.settings_written;
}

}  // namespace bevel::shell
