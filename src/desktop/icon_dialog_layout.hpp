// Where the icon dialog's parts stand (New icon, Properties), and which part a click finds. Its
// two fields lie on the screen's 8 x 16 text cells, since the line editor writes through them.
#pragma once

#include "draw/rect.hpp"

namespace bevel::desktop::icon_dialog {

inline constexpr draw::Rect kWindow = draw::Rect::Sized(80, 96, 480, 197);
inline constexpr int kLabelX = 96;  // the field labels and the hint

// The fields: the sunken frame stands 4 pixels left of the first cell and 3 above, as the Run
// dialog's does, and takes the cursor's cell after the longest label it shows whole.
inline constexpr int kFieldColumn = 25;  // x 192
inline constexpr int kLabelRow = 9, kProgramRow = 11;
inline constexpr int kFieldCells = 44;
inline constexpr int kLongestLabel = 40;
constexpr draw::Rect FieldFrame(int row) {
  const int left = (kFieldColumn - 1) * 8, top = (row - 1) * 16;
  return {left - 4, top - 3, left + kFieldCells * 8 + 5, top + 18};
}
inline constexpr draw::Rect kLabelField = FieldFrame(kLabelRow);
inline constexpr draw::Rect kProgramField = FieldFrame(kProgramRow);
inline constexpr int kFieldLabelOffsetY = 8;  // a label's top under its frame's

// The picture: a sunken well the size of an icon box with its edges, a step button each side,
// its name after them.
inline constexpr draw::Rect kPictureWell{214, 190, 250, 226};
inline constexpr int kPictureX = kPictureWell.x1 + 2, kPictureY = kPictureWell.y1 + 2;
inline constexpr int kPictureSize = 33;
inline constexpr draw::Rect kPreviousButton = draw::Rect::Sized(190, 197, 17, 21);
inline constexpr draw::Rect kNextButton = draw::Rect::Sized(257, 197, 17, 21);
inline constexpr draw::Rect kPictureName{286, 205, 552, 211};
inline constexpr int kPictureLabelY = 205;

inline constexpr int kHintY = 244;
inline constexpr draw::Rect kOkButton = draw::Rect::Sized(364, 262, 87, 21);
inline constexpr draw::Rect kCancelButton = draw::Rect::Sized(457, 262, 87, 21);

static_assert(kWindow.y2 < 455, "the window stands above the taskbar");
static_assert(kLabelField.x2 < kWindow.x2 - 2 && kPictureName.x2 < kWindow.x2 - 2);
static_assert(kPictureWell.x2 - kPictureWell.x1 == kPictureSize + 3);
static_assert(kHintY > kPictureWell.y2 + 10 && kOkButton.y1 > kHintY + 10);
static_assert(kOkButton.y2 + 10 == kWindow.y2);

enum class Part { None, LabelField, ProgramField, Previous, Next, Picture, Ok, Cancel };

constexpr Part HitTest(int x, int y) {
  if (kLabelField.Contains(x, y)) return Part::LabelField;
  if (kProgramField.Contains(x, y)) return Part::ProgramField;
  if (kPreviousButton.Contains(x, y)) return Part::Previous;
  if (kNextButton.Contains(x, y)) return Part::Next;
  if (kPictureWell.Contains(x, y)) return Part::Picture;
  if (kOkButton.Contains(x, y)) return Part::Ok;
  if (kCancelButton.Contains(x, y)) return Part::Cancel;
  return Part::None;
}

}  // namespace bevel::desktop::icon_dialog
