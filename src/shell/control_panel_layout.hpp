// Where the Control Panel's parts stand on the screen, and which part a click finds. The window
// sits above the taskbar; its two fields and the display part's choosers lie on the screen's
// 8 x 16 text cells, since the line editor writes through them.
#pragma once

#include <cstddef>

#include "draw/rect.hpp"
#include "shell/panel_choices.hpp"

namespace bevel::shell::panel {

inline constexpr draw::Rect kWindow = draw::Rect::Sized(64, 56, 512, 385);
inline constexpr int kLeftColumn = 80;    // the role list's header, the field labels, the hint
inline constexpr int kRightColumn = 316;  // the palette, the colour's name, the preview
inline constexpr int kHeaderY = 88;

// The role list: a sunken well of rows, one a role.
inline constexpr draw::Rect kRoleWell{76, 98, 292, 247};
inline constexpr int kRoleTop = 102, kRolePitch = 18, kRoleHeight = 16;
inline constexpr int kRoleLeft = 80, kRoleRight = 288;
inline constexpr int kRoleSwatchX = 86, kRoleNameX = 116;
constexpr draw::Rect RoleRow(std::size_t role) {
  const int top = kRoleTop + kRolePitch * static_cast<int>(role);
  return {kRoleLeft, top, kRoleRight, top + kRoleHeight - 1};
}

// The palette: two rows of eight swatches; a swatch's mark rings it three pixels out.
inline constexpr int kSwatchTop = 100, kSwatchPitchX = 30, kSwatchPitchY = 28;
inline constexpr int kSwatchWidth = 24, kSwatchHeight = 20, kMarkGap = 3;
constexpr draw::Rect Swatch(int colour) {
  const int x = kRightColumn + kSwatchPitchX * (colour % 8);
  const int y = kSwatchTop + kSwatchPitchY * (colour / 8);
  return {x, y, x + kSwatchWidth - 1, y + kSwatchHeight - 1};
}
constexpr draw::Rect Grown(const draw::Rect& r, int by) {
  return {r.x1 - by, r.y1 - by, r.x2 + by, r.y2 + by};
}
inline constexpr draw::Rect kPaletteArea =
    Grown({Swatch(0).x1, Swatch(0).y1, Swatch(15).x2, Swatch(15).y2}, kMarkGap);

// The selected role's colour by number and name, under the palette.
inline constexpr draw::Rect kColourLine{kRightColumn, 158, 552, 166};

// The preview: a small window with a button, in the chosen colours, in a well of its own.
inline constexpr draw::Rect kPreviewWell{312, 174, 553, 247};
inline constexpr draw::Rect kPreviewWindow = draw::Rect::Sized(318, 180, 229, 61);
inline constexpr draw::Rect kPreviewButton = draw::Rect::Sized(326, 208, 64, 21);
inline constexpr int kPreviewTextX = 404, kPreviewHighlightX = 446, kPreviewTextY = 216;

// The fields: the sunken frame stands 4 pixels left of the first cell and 3 above, as the Run
// dialog's does, and takes the cursor's cell after the longest text it shows whole.
inline constexpr int kFieldColumn = 24;  // x 184
inline constexpr int kScreenSaverRow = 18, kTimeoutRow = 20;
inline constexpr int kScreenSaverCells = 45, kTimeoutCells = kLongestTimeout + 1;
constexpr draw::Rect FieldFrame(int row, int cells) {
  const int left = (kFieldColumn - 1) * 8, top = (row - 1) * 16;
  return {left - 4, top - 3, left + cells * 8 + 5, top + 18};
}
inline constexpr draw::Rect kScreenSaverField = FieldFrame(kScreenSaverRow, kScreenSaverCells);
inline constexpr draw::Rect kTimeoutField = FieldFrame(kTimeoutRow, kTimeoutCells);
inline constexpr int kFieldLabelOffsetY = 8;  // the label's top under the frame's
inline constexpr int kTimeoutNoteX = kTimeoutField.x2 + 11;

// The display part, on two text rows under the fields: the window's scale and full screen, then
// the background picture with a preview of it tiled. A chooser is a strip of cells framed as the
// fields are: its value after a blank, between a left and a right arrow, which step it back and
// on.
constexpr draw::Rect CellsFrame(int row, int column, int cells) {
  const int left = (column - 1) * 8, top = (row - 1) * 16;
  return {left - 4, top - 3, left + cells * 8 + 3, top + 18};
}
inline constexpr int kScaleRow = 22, kBackgroundRow = 24;
inline constexpr int kScaleValueCells = 5, kBackgroundValueCells = 17;  // with the blank
inline constexpr draw::Rect kScaleField = CellsFrame(kScaleRow, kFieldColumn, kScaleValueCells + 2);
inline constexpr draw::Rect kBackgroundField =
    CellsFrame(kBackgroundRow, kFieldColumn, kBackgroundValueCells + 2);
// A click left of the value, on the left arrow, steps back; anywhere else on a chooser, on.
inline constexpr int kStepBackBefore = kFieldColumn * 8;
// Full screen: its label, then a box of one cell that shows X when it is on.
inline constexpr int kFullScreenLabelX = 264, kFullScreenColumn = 46;
inline constexpr draw::Rect kFullScreenBox = CellsFrame(kScaleRow, kFullScreenColumn, 1);
inline constexpr draw::Rect kFullScreenArea{kFullScreenLabelX - 4, kFullScreenBox.y1,
                                            kFullScreenBox.x2, kFullScreenBox.y2};
inline constexpr draw::Rect kBackgroundPreview{392, kScaleField.y1, 553, kBackgroundField.y2};

inline constexpr int kHintY = 398;
inline constexpr draw::Rect kOkButton = draw::Rect::Sized(370, 410, 87, 21);
inline constexpr draw::Rect kCancelButton = draw::Rect::Sized(463, 410, 87, 21);

static_assert(kWindow.y2 < 455, "the window stands above the taskbar");
static_assert(kScreenSaverField.x2 < kWindow.x2 - 2 && kScreenSaverField.y1 > kRoleWell.y2);
static_assert(kScaleField.y1 > kTimeoutField.y2 && kBackgroundField.y1 > kScaleField.y2);
static_assert(kScaleField.x2 < kFullScreenArea.x1 && kFullScreenArea.x2 < kBackgroundPreview.x1 &&
              kBackgroundField.x2 < kBackgroundPreview.x1);
static_assert(kHintY > kBackgroundPreview.y2 && kOkButton.y1 > kHintY + 7);
static_assert(kOkButton.y2 + 10 == kWindow.y2);

enum class Part {
  None,
  Role,
  Swatch,
  ScreenSaverField,
  TimeoutField,
  Scale,
  FullScreen,
  Background,
  Ok,
  Cancel
};

struct Hit {
  Part part = Part::None;
  int index = 0;  // the role or the colour; on a chooser, the step (-1 back, 1 on)
};

// A role's row takes the gap below it too, and a swatch the ring around it, so no click between
// two of them falls through.
constexpr Hit HitTest(int x, int y) {
  for (std::size_t role = 0; role < kColourRoleCount; ++role) {
    const draw::Rect row = RoleRow(role);
    if (draw::Rect{row.x1, row.y1 - 1, row.x2, row.y2 + 1}.Contains(x, y))
      return {Part::Role, static_cast<int>(role)};
  }
  for (int colour = 0; colour < kPaletteColours; ++colour)
    if (Grown(Swatch(colour), kMarkGap).Contains(x, y)) return {Part::Swatch, colour};
  if (kScreenSaverField.Contains(x, y)) return {Part::ScreenSaverField};
  if (kTimeoutField.Contains(x, y)) return {Part::TimeoutField};
  if (kScaleField.Contains(x, y)) return {Part::Scale, x < kStepBackBefore ? -1 : 1};
  if (kFullScreenArea.Contains(x, y)) return {Part::FullScreen};
  if (kBackgroundField.Contains(x, y)) return {Part::Background, x < kStepBackBefore ? -1 : 1};
  if (kOkButton.Contains(x, y)) return {Part::Ok};
  if (kCancelButton.Contains(x, y)) return {Part::Cancel};
  return {};
}

}  // namespace bevel::shell::panel
