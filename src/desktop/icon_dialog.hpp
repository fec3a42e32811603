// The full desktop's icon dialog, for New icon and an icon's Properties: its label and command
// line in two fields and its picture chosen among the NAME.ico files a bare name finds, shown
// beside the choice. Tab moves the focus through the fields, the picture, OK and Cancel and round;
// Left and Right (or the step buttons, or a click on the picture) step through the pictures;
// Enter takes OK (or the button that has the focus), Escape cancels. The screen under it is put
// back exactly when it closes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/shell_context.hpp"

namespace bevel::desktop {

struct IconFields {
  std::string label, program, picture;
  friend bool operator==(const IconFields&, const IconFields&) = default;
};

// The pictures offered and the one chosen: the folder's, with `current` chosen among them (whatever
// the case of its letters), or put first when it is none of them, so that OK keeps it.
struct PictureChoice {
  std::vector<std::string> names;
  std::size_t chosen = 0;
};
PictureChoice ChoosePicture(std::vector<std::string> in_folder, std::string_view current);

// Why the fields cannot be listed in Desk.ini as they are, for the user; nothing when they can.
std::optional<std::string> FieldsRefused(const IconFields& fields);

// Opens the dialog titled `title` with `start` filled in, its pictures those of `pictures`. OK
// hands the fields to `accept` when they can be listed: true closes the dialog, false (it has
// said why) leaves it open, as a refusal does. True when it closed on an accepted OK.
bool IconDialog(context::Shell& shell, std::string_view title, const IconFields& start,
                PictureChoice pictures, const std::function<bool(const IconFields&)>& accept);

}  // namespace bevel::desktop
