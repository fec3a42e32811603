#include "shell/control_panel.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "desktop/message_window.hpp"
#include "draw/bevel_frame.hpp"
#include "draw/line_editor.hpp"
#include "draw/line_field.hpp"
#include "machine/console_font.hpp"
#include "machine/keyboard_buffer.hpp"
#include "shell/control_panel_layout.hpp"
#include "shell/control_panel_view.hpp"
#include "shell/panel_choices.hpp"
#include "shell/settings.hpp"
#include "shell/settings_rewrite.hpp"

namespace bevel::shell {

namespace {

using panel::Focus;

constexpr char kEnter = 13, kEscape = 27, kTab = 9;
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

// While the panel is open its drawing takes each colour as the screen draws it: a highlight
// colour out of range, which would fail at the fields' cursor, can then still be mended here.
class ShownColoursWhileOpen {
 public:
  explicit ShownColoursWhileOpen(context::Settings& settings)
      : settings_(settings), kept_(settings) {
    for (std::size_t role = 0; role < kColourRoleCount; ++role)
      SetRoleColour(settings, role, ShownColour(RoleColour(settings, role)));
  }
  ~ShownColoursWhileOpen() { settings_ = kept_; }
  ShownColoursWhileOpen(const ShownColoursWhileOpen&) = delete;
  ShownColoursWhileOpen& operator=(const ShownColoursWhileOpen&) = delete;

 private:
  context::Settings& settings_;
  context::Settings kept_;
};

enum class Outcome { Open, Confirm, Cancel };

// A start text longer than the field would take is kept whole, so leaving it be changes nothing.
int Capacity(int longest, const std::string& start) {
  return std::max(longest, static_cast<int>(start.size()));
}

struct Panel {
  Panel(context::Shell& s, const PanelChoices& start)
      : shell(s),
        opened(start),
        chosen(start),
        screen_saver(Capacity(kLongestScreenSaver, start.screen_saver), panel::kScreenSaverCells,
                     {}),
        timeout(Capacity(kLongestTimeout, start.timeout), panel::kTimeoutCells, {},
                draw::TypedCharacters::Digits) {
    screen_saver.SetText(start.screen_saver);
    timeout.SetText(start.timeout);
  }
  panel::View View() const { return {chosen, selected, focus}; }

  context::Shell& shell;
  const PanelChoices opened;
  PanelChoices chosen;
  std::size_t selected = 0;
  Focus focus = Focus::Roles;
  draw::LineEditor screen_saver;
  draw::LineEditor timeout;
};

draw::LineEditor& FieldEditor(Panel& panel, Focus field) {
  return field == Focus::Timeout ? panel.timeout : panel.screen_saver;
}
int FieldRow(Focus field) {
  return field == Focus::Timeout ? panel::kTimeoutRow : panel::kScreenSaverRow;
}

void WaitForRelease(context::Shell& shell) {
  while (shell.state.MouseButtons != 0) context::Mouse(shell, "get");
}

// A field that loses the focus keeps its text and loses its cursor.
void MoveFocus(Panel& panel, Focus to) {
  if (panel.focus == to) return;
  if (panel.focus != Focus::Roles)
    draw::DrawLineText(panel.shell, FieldEditor(panel, panel.focus), FieldRow(panel.focus),
                       panel::kFieldColumn);
  panel.focus = to;
  panel::DrawFocus(panel.shell, panel.View());
}

void SetColour(Panel& panel, int colour) {
  panel.chosen.colours[panel.selected] = colour;
  panel::DrawColours(panel.shell, panel.View());
}

void Select(Panel& panel, std::size_t role) {
  panel.selected = role;
  panel::DrawColours(panel.shell, panel.View());
}

// Pressed while the button is held on it; true when it is let go over it.
bool PressButton(context::Shell& shell, panel::Button button, const draw::Rect& area) {
  context::Mouse(shell, "hide");
  panel::DrawPanelButton(shell, button, draw::kButtonPressed);
  context::Mouse(shell, "show");
  WaitForRelease(shell);
  context::Mouse(shell, "hide");
  panel::DrawPanelButton(shell, button, draw::kButtonRaised);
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
      const int cell = shell.state.MouseX / machine::kCharWidth + 1 - panel::kFieldColumn;
      MoveFocus(panel, field);
      FieldEditor(panel, field).PlaceCursor(cell);
      break;
    }
    case panel::Part::Ok:
      return PressButton(shell, panel::Button::Ok, panel::kOkButton) ? Outcome::Confirm
                                                                     : Outcome::Open;
    case panel::Part::Cancel:
      return PressButton(shell, panel::Button::Cancel, panel::kCancelButton) ? Outcome::Cancel
                                                                             : Outcome::Open;
    case panel::Part::None:
      break;
  }
  WaitForRelease(shell);
  return Outcome::Open;
}

// The role list's keys: Up and Down choose the role, Left and Right its colour.
Outcome RoleKey(Panel& panel, std::string_view key) {
  if (key.size() == 1) {
    if (key[0] == kEnter) return Outcome::Confirm;
    if (key[0] == kEscape) return Outcome::Cancel;
    if (key[0] == kTab) MoveFocus(panel, panel::NextFocus(panel.focus));
    return Outcome::Open;
  }
  if (key.size() != 2 || key[0] != 0) return Outcome::Open;
  namespace scan = machine::scan;
  const auto code = static_cast<std::uint8_t>(key[1]);
  if (code == scan::kUp && panel.selected > 0) Select(panel, panel.selected - 1);
  if (code == scan::kDown && panel.selected + 1 < kColourRoleCount)
    Select(panel, panel.selected + 1);
  if (code == scan::kLeft || code == scan::kRight)
    SetColour(panel,
              StepColour(panel.chosen.colours[panel.selected], code == scan::kLeft ? -1 : 1));
  return Outcome::Open;
}

// One turn of the dialog: a key or a click in the role list, or one editing of a field.
Outcome Turn(Panel& panel) {
  context::Shell& shell = panel.shell;
  if (panel.focus == Focus::Roles) {
    context::Mouse(shell, "get");
    if (shell.state.MouseButtons != 0) return Click(panel);
    return RoleKey(panel, shell.platform.ReadKey());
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
    default:
      return Click(panel);
  }
}

enum class Saved { Written, NothingChanged, Refused };

void Refuse(context::Shell& shell, std::string_view message) {
  desktop::ShowMessage(shell, kProblemTitle, message);
}

// OS.INI with the user's changes, or a message that says why it cannot be and the file as it was.
Saved Save(Panel& panel) {
  context::Shell& shell = panel.shell;
  PanelChoices& chosen = panel.chosen;
  chosen.screen_saver = panel.screen_saver.text();
  chosen.timeout = panel.timeout.text();
  const std::vector<SettingsChange> changes = ChangesMade(panel.opened, chosen);
  if (changes.empty()) return Saved::NothingChanged;
  if (chosen.timeout != panel.opened.timeout && !TimeoutMeant(chosen.timeout)) {
    Refuse(shell, kTimeoutRefused);
    return Saved::Refused;
  }
  const int text = chosen.colours[kTextRole];
  if (text != panel.opened.colours[kTextRole] && !ReadableInFields(text)) {
    Refuse(shell, kTextColourRefused);
    return Saved::Refused;
  }
  const std::string name(kSettingsFile);
  // Made on the file as it is when its turn to be written comes: another Bevel's change stays.
  std::string_view refusal;
  const platform::Platform::FileChange written = shell.platform.ChangeWholeFile(
      kSettingsFile, [&](const std::string& text) -> std::optional<std::string> {
        std::optional<std::string> changed = RewriteSettings(text, changes);
        if (!changed) {
          const SettingsChange saver{"SCREENSAVER", chosen.screen_saver};
          const bool saver_at_fault = chosen.screen_saver != panel.opened.screen_saver &&
                                      !RewriteSettings(text, std::span(&saver, 1));
          refusal = saver_at_fault ? kScreenSaverRefused : kValuesRefused;
        }
        return changed;
      });
  switch (written.error) {
    case machine::HostWriteError::None:
      break;
    case machine::HostWriteError::Unchanged:
      Refuse(shell, name + std::string(refusal));
      return Saved::Refused;
    case machine::HostWriteError::CannotRead:
      Refuse(shell, name + " cannot be read: " + written.problem + ".");
      return Saved::Refused;
    case machine::HostWriteError::ReadOnly:
    case machine::HostWriteError::CannotWrite:
      Refuse(shell, name + " cannot be written: " + written.problem + ".");
      return Saved::Refused;
  }
  return Saved::Written;
}

}  // namespace

// Keys are taken only while the panel is open, as in the Run dialog: those typed before meant
// nothing here, and those left at its close are no orders for the desktop.
bool ControlPanel(context::Shell& shell) {
  const PanelChoices start = ChoicesFrom(shell.state.ShellSettings);
  const ShownColoursWhileOpen shown(shell.state.ShellSettings);
  platform::Platform& p = shell.platform;
  p.DiscardKeys();
  const draw::Rect& w = panel::kWindow;
  platform::BlockBuffer saved(platform::SavedBlockBytes(w.x2 - w.x1 + 1, w.y2 - w.y1 + 1) / 4 + 1);
  context::Mouse(shell, "hide");
  p.SaveBlock(w.x1, w.y1, w.x2, w.y2, saved);
  Panel panel(shell, start);
  panel::DrawPanel(shell, panel.View());
  draw::DrawLineText(shell, panel.screen_saver, panel::kScreenSaverRow, panel::kFieldColumn);
  draw::DrawLineText(shell, panel.timeout, panel::kTimeoutRow, panel::kFieldColumn);
  context::Mouse(shell, "show");
  WaitForRelease(shell);  // the click that opened it

  bool written = false;
  for (bool open = true; open;) {
    switch (Turn(panel)) {
      case Outcome::Open:
        break;
      case Outcome::Cancel:
        open = false;
        break;
      case Outcome::Confirm: {
        const Saved saved_as = Save(panel);
        written = saved_as == Saved::Written;
        open = saved_as == Saved::Refused;
        break;
      }
    }
  }
  context::Mouse(shell, "hide");
  p.PutBlock(w.x1, w.y1, saved, platform::PutMode::Replace);
  context::Mouse(shell, "show");
  p.DiscardKeys();
  return written;
}

}  // namespace bevel::shell
