/*
 * Turns what the user does to an icon into an edit of the text of Desk.ini. Each operation wraps
 * its edit in an IconListChange, which ChangeIconList runs on the text the platform hands it, and
 * any refusal is then reported in a window. Moving and Properties first look up the icon's entry
 * in that text, because table numbers and list entries can differ. The icon table in memory is
 * read here but not updated, so a true result tells the caller to rebuild the desktop.
 */
#include "desktop/icon_change.hpp"

#include <string>
#include <vector>

#include "desktop/desktop_icons.hpp"
#include "desktop/file_change.hpp"
#include "desktop/icon_delete.hpp"
#include "desktop/icon_dialog.hpp"
#include "desktop/icon_list_edit.hpp"
#include "desktop/message_window.hpp"

namespace bevel::desktop {

namespace {

constexpr std::string_view kShownName = "Desk.ini";
constexpr std::string_view kPictureExtension = ".ico";
constexpr std::string_view kNotListed = "the icon is no longer listed in it";
constexpr std::string_view kWouldReadOtherwise =
    "the icons in it would not read back as they are meant";
// The number is written out here, while NewDesktopIcon tests against kIconTableEntries, so the two
// have to be changed together.
constexpr std::string_view kNoRoom =
    "The desktop has room for 100 icons, and every one is taken: delete one first.";

// Said on the screen without the DOS path, whose backslash the pixel font cannot draw, and on
// standard error with the host file.
constexpr ChangeWords kListWords{
    " cannot be changed: ", " cannot be changed: ", " cannot be changed: ", "", kDesktopIconList};

// The change to the entry that gave icon `icon`, found in the list as it is then.
IconListChange OfListedIcon(
    const context::Shell& shell, int icon,
    std::function<std::optional<std::string>(const std::string&, int)> edit) {
  // The shell is held by reference and must outlive the returned function; `edit` is moved in and
  // owned by it. Both ways to fail, no matching entry and an edit that yields nothing, come back
  // as no text with a reason.
  return [&shell, icon, edit = std::move(edit)](const std::string& text) -> ListChange {
    const std::optional<int> entry = ListedEntryOf(text, shell.state.IconTable, icon);
    if (!entry) return {std::nullopt, kNotListed};
    std::optional<std::string> changed = edit(text, *entry);
    const std::string_view refusal = changed ? std::string_view() : kWouldReadOtherwise;
    return {std::move(changed), refusal};
  };
}

// Table slots count from 1 and there is no range check, so the caller must pass the number of an
// existing icon.
IconFields FieldsOf(const context::SharedState& state, int icon) {
  const context::IconTableColumns& t = state.IconTable;
  const auto i = static_cast<std::size_t>(icon);
  return {t.IconLabel[i], t.IconProgram[i], t.IconFile[i]};
}

PictureChoice PicturesFor(context::Shell& shell, std::string_view current) {
  return ChoosePicture(shell.platform.BareNamesWithExtension(kPictureExtension), current);
}

}  // namespace

bool ChangeIconList(context::Shell& shell, const IconListChange& change,
                    machine::IfMissing missing) {
  // Carries the reason out of the callback. It is a view that is read after the callback has
  // returned, so a change must give text that lasts, such as a literal or a constant, and not a
  // local string.
  std::string_view refusal;
  const platform::FileChange written = shell.platform.ChangeWholeFile(
      kDesktopIconList,
      [&](const std::string& text) {
        ListChange made = change(text);
        refusal = made.refusal;
        return std::move(made.text);
      },
      missing);
  return WrittenOrSaidWhy(shell, "Error!", kShownName, written, refusal, kListWords);
}

bool MoveDesktopIcon(context::Shell& shell, int icon, IconPlace place) {
  // The narrowing keeps the value because the place has been held on the desktop beforehand.
  const auto x = static_cast<std::int16_t>(place.x), y = static_cast<std::int16_t>(place.y);
  return ChangeIconList(shell,
                        OfListedIcon(shell, icon, [x, y](const std::string& text, int entry) {
                          return MoveIconEntry(text, entry, x, y);
                        }));
}

bool NewDesktopIcon(context::Shell& shell, std::optional<IconPlace> at) {
  const context::SharedState& s = shell.state;
  const int icons = static_cast<int>(s.IconCount);
  // Tested before the dialog opens, so nobody fills in an icon that cannot be added.
  if (icons >= context::kIconTableEntries) {
    ShowMessage(shell, "Error!", kNoRoom);
    return false;
  }
  std::vector<IconPlace> taken;
  // Icons stand in slots 1 to IconCount: with three icons, slots 1, 2 and 3 are read.
  for (std::size_t i = 1; i <= static_cast<std::size_t>(icons); ++i)
    taken.push_back({s.IconTable.IconX[i], s.IconTable.IconY[i]});
  const IconPlace place = at ? HeldOnDesktop(*at) : NextFreePlace(taken);
  PictureChoice pictures = PicturesFor(shell, "");
  // The first name is copied before `pictures` is moved into the dialog.
  const IconFields start{"", "", pictures.names.empty() ? "" : pictures.names.front()};
  // Runs on OK while the dialog is still open. A false result keeps it open with what was typed,
  // so the user can try again.
  return IconDialog(shell, "New icon", start, std::move(pictures), [&](const IconFields& f) {
    const IconEntry entry{f.picture, static_cast<std::int16_t>(place.x),
                          static_cast<std::int16_t>(place.y), f.program, f.label};
    return ChangeIconList(
        shell,
        [&](const std::string& text) -> ListChange {
          std::optional<std::string> added = AppendIconEntry(text, entry);
          const std::string_view refusal = added ? std::string_view() : kWouldReadOtherwise;
          return {std::move(added), refusal};
        },
        machine::IfMissing::Make);
  });
}

bool DesktopIconProperties(context::Shell& shell, int icon) {
  const IconFields start = FieldsOf(shell.state, icon);
  // Kept apart from the dialog's own result, which is also true when OK is pressed with nothing
  // changed. In that case the dialog closes, this stays false and no rebuild is asked for.
  bool written = false;
  IconDialog(shell, "Properties", start, PicturesFor(shell, start.picture),
             [&](const IconFields& f) {
               if (f == start) return true;  // nothing to write
               const context::IconTableColumns& t = shell.state.IconTable;
               const auto i = static_cast<std::size_t>(icon);
               // The dialog does not edit the position, so it is taken from the table; otherwise
               // the rewritten entry would lose it.
               const IconEntry entry{f.picture, t.IconX[i], t.IconY[i], f.program, f.label};
               written = ChangeIconList(
                   shell, OfListedIcon(shell, icon, [&entry](const std::string& text, int e) {
                     return ReplaceIconEntry(text, e, entry);
                   }));
               return written;
             });
  return written;
}

}  // namespace bevel::desktop
