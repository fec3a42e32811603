/*
 * Gathers label and command pairs afresh each time the menu opens, shows the labels in a popup and
 * runs the command at the position taken. The list file, once read, replaces the desktop icons
 * entirely, even when it yields no programs. The icons serve only when that file is missing or
 * unreadable.
 */
#include "desktop/programs_menu.hpp"

#include <algorithm>
#include <string>

#include "desktop/command_return.hpp"
#include "draw/popup_menu.hpp"
#include "platform/failure.hpp"

namespace bevel::desktop {

std::vector<ProgramEntry> IconPrograms(const context::SharedState& state) {
  std::vector<ProgramEntry> programs;
  const context::IconTableColumns& t = state.IconTable;
  // Converting -1 or less to an unsigned type is undefined, so negatives become 0 first; a
  // fraction is dropped, 2.5 giving 2.
  const auto count = static_cast<std::size_t>(std::max(0.0F, state.IconCount));
  for (std::size_t i = 1; i <= count && i <= context::kIconTableEntries; ++i) {
    if (t.IconProgram[i].empty()) continue;
    programs.push_back(
        {t.IconLabel[i].empty() ? t.IconProgram[i] : t.IconLabel[i], t.IconProgram[i]});
  }
  return programs;
}

std::vector<ProgramEntry> ListedPrograms(context::Shell& shell) {
  platform::Platform& p = shell.platform;
  if (!p.NameFound(kProgramList)) return IconPrograms(shell.state);
  const platform::WholeFile file = p.ReadWholeFile(kProgramList);
  if (!file.text) {
    p.Warn("cannot read " + platform::Quoted(kProgramList) + " (" + file.host_path.string() +
           "): " + file.problem + "; the Programs menu lists the desktop icons");
    return IconPrograms(shell.state);
  }
  ProgramList list = ReadProgramList(*file.text);
  for (const std::string& warning : list.warnings) p.Warn(warning);
  return std::move(list.entries);
}

void ProgramsMenu(context::Shell& shell, MenuPlacement place, int x, int y) {
  const std::vector<ProgramEntry> programs = ListedPrograms(shell);
  std::vector<draw::MenuEntry> entries;
  for (const ProgramEntry& program : programs) entries.push_back({program.label, true});
  // Rows match programs index for index, except this disabled one, which has no program behind it
  // and must stay untakeable for the lookup by *taken to hold.
  if (entries.empty()) entries.push_back({kNoPrograms, false});
  const draw::Rect box = place(x, y, draw::MeasureMenu(entries));
  const auto taken = draw::RunPopupMenu(shell, box, entries);
  if (taken) RunCommandAndReturn(shell, programs[*taken].command_line);
}

}  // namespace bevel::desktop
