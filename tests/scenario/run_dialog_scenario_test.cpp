// The Run dialog as a user works it in the real binary: what reaches the command interpreter,
// what the screen shows afterwards, and where its buttons and field begin and end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.hpp"

namespace bevel {
namespace {

using frontend::PngIndices;
using testing::Scenario;
namespace scheme = testing::scheme;

// Opens the dialog on a desktop photographed first as before.png.
constexpr const char* kOpen = "wait 1\nsnapshot before.png\nclick 20 465\n";
constexpr const char* kClickOk = "click 220 285\n";

bool Band(const PngIndices& png, int x1, int x2, int y, int colour) {
  for (int x = x1; x <= x2; ++x)
    if (png.At(x, y) != colour) return false;
  return true;
}
bool DialogShown(const PngIndices& png) {
  return Band(png, 400, 440, 176, scheme::kTitleBar);
}
bool ErrorWindowShown(const PngIndices& png) {
  return Band(png, 350, 390, 157, scheme::kTitleBar);
}
// Typed characters in the field's first six text cells (row 16, columns 19 to 24).
bool TypedTextShown(const PngIndices& png) {
  for (int y = 240; y <= 255; ++y)
    for (int x = 144; x <= 191; ++x)
      if (png.At(x, y) == scheme::kText) return true;
  return false;
}

// True when every pixel that differs between the two lies inside the rectangle.
::testing::AssertionResult SameOutside(const PngIndices& a, const PngIndices& b, int left, int top,
                                       int right, int bottom) {
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= left && x <= right && y >= top && y <= bottom;
      if (!inside && a.At(x, y) != b.At(x, y))
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") changed from "
                                             << int(a.At(x, y)) << " to " << int(b.At(x, y));
    }
  }
  return ::testing::AssertionSuccess();
}
constexpr int kNowhere = -1;  // a rectangle that holds no pixel

TEST(RunDialogScenario, OkRunsWhatNamesAProgramFile) {
  struct Case {
    const char* typed;
    bool runs;
  } cases[] = {
      {"edit.com", true},      {"EDIT.COM", false},  // the extensions are compared exactly
      {"notes.exe.txt", true}, {"edit.com readme.txt", true},
      {"setup.bat", true},     {"readme.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Scenario desk;
    desk.RecordCommands();
    const Scenario::Result result =
        desk.Run(std::string(kOpen) + "type " + c.typed + "\nkey enter\n" + kClickOk + "wait 1\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const auto before = desk.Snapshot("before.png");
    const auto after = desk.Snapshot();
    if (c.runs) {
      EXPECT_EQ(desk.Commands(), std::vector<std::string>{c.typed});
      // The dialog is gone; only the interpreter's message, on the text row under the field,
      // is new.
      EXPECT_FALSE(DialogShown(after));
      EXPECT_TRUE(SameOutside(before, after, 0, 256, 639, 271));
    } else {
      EXPECT_TRUE(desk.Commands().empty());
      EXPECT_TRUE(ErrorWindowShown(after));
      EXPECT_TRUE(SameOutside(before, after, 150, 150, 400, 300));
    }
  }
}

TEST(RunDialogScenario, CancelAndEscapePutTheScreenBackExactly) {
  for (const char* closing : {"click 300 285", "key enter\nclick 300 285", "key esc",
                              "key enter\nkey esc", "key backspace\nkey esc"}) {
    SCOPED_TRACE(closing);
    Scenario desk;
    desk.RecordCommands();
    const Scenario::Result result = desk.Run(
        std::string(kOpen) + "type edit.com\nsnapshot open.png\n" + closing + "\nwait 1\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(DialogShown(desk.Snapshot("open.png")));
    EXPECT_TRUE(SameOutside(desk.Snapshot("before.png"), desk.Snapshot(), kNowhere, kNowhere,
                            kNowhere, kNowhere));
    EXPECT_TRUE(desk.Commands().empty());
  }
}

TEST(RunDialogScenario, KeysTypedWhileTheDialogWaitsStayForTheNextEditing) {
  struct Case {
    const char* after_enter;  // what the user does once go.bat is typed and Enter pressed
    std::vector<std::string> commands;
  } cases[] = {
      {"type zz\nclick 300 247\ntype .com\nkey enter\nclick 220 285\n", {"zz.com"}},
      // Escape behind another key is not taken while waiting: OK still runs what was typed...
      {"type z\nkey esc\nclick 220 285\n", {"go.bat"}},
      // ...and the next editing reads both keys, the Escape cancelling there.
      {"type z\nkey esc\nclick 300 247\nclick 220 285\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after_enter);
    Scenario desk;
    desk.RecordCommands();
    const Scenario::Result result =
        desk.Run(std::string(kOpen) + "type go.bat\nkey enter\n" + c.after_enter + "wait 1\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(desk.Commands(), c.commands);
  }
}

TEST(RunDialogScenario, OkOnAnEmptyFieldLeavesTheFieldAndTheErrorWindow) {
  Scenario desk;
  desk.RecordCommands();
  const Scenario::Result result = desk.Run(std::string(kOpen) + kClickOk + "wait 1\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const auto before = desk.Snapshot("before.png");
  const auto after = desk.Snapshot();
  EXPECT_TRUE(desk.Commands().empty());
  EXPECT_TRUE(ErrorWindowShown(after));
  // The field stands on the restored desktop, left and right of the error window.
  EXPECT_EQ(after.At(140, 237), 0);
  EXPECT_EQ(after.At(145, 250), 0);
  EXPECT_EQ(after.At(445, 258), 8);
  EXPECT_EQ(after.At(444, 257), 7);
  EXPECT_EQ(after.At(135, 200), before.At(135, 200));
  EXPECT_EQ(after.At(420, 280), before.At(420, 280));
  EXPECT_TRUE(SameOutside(before, after, 140, 150, 445, 300));
}

// A press after the typing ("ab.com", Enter) at each side of the bounds: the areas take only
// the pixels strictly inside their bounds.
TEST(RunDialogScenario, ClickAreasEndWhereTheirBoundsSay) {
  enum class Effect { Nothing, Cancel, Field, Ok };
  struct Case {
    int x, y;
    Effect effect;
  } cases[] = {
      {290, 285, Effect::Nothing}, {291, 285, Effect::Cancel},  {375, 285, Effect::Cancel},
      {376, 285, Effect::Nothing}, {300, 277, Effect::Nothing}, {300, 278, Effect::Cancel},
      {300, 293, Effect::Cancel},  {300, 294, Effect::Nothing}, {300, 237, Effect::Nothing},
      {300, 238, Effect::Field},   {300, 256, Effect::Field},   {300, 257, Effect::Nothing},
      {140, 247, Effect::Nothing}, {141, 247, Effect::Field},   {444, 247, Effect::Field},
      {445, 247, Effect::Nothing}, {201, 285, Effect::Nothing}, {202, 285, Effect::Ok},
      {285, 285, Effect::Ok},      {286, 285, Effect::Nothing}, {220, 276, Effect::Nothing},
      {220, 277, Effect::Ok},      {220, 294, Effect::Ok},      {220, 295, Effect::Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "press at (" << c.x << ", " << c.y << ")");
    Scenario desk;
    desk.RecordCommands();
    const Scenario::Result result =
        desk.Run(std::string(kOpen) + "type ab.com\nkey enter\nclick " + std::to_string(c.x) + " " +
                 std::to_string(c.y) + "\nwait 1\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const auto after = desk.Snapshot();
    const bool ran = desk.Commands() == std::vector<std::string>{"ab.com"};
    switch (c.effect) {
      case Effect::Nothing:
        EXPECT_TRUE(DialogShown(after));
        EXPECT_TRUE(TypedTextShown(after));
        EXPECT_FALSE(ran);
        break;
      case Effect::Cancel:
        EXPECT_TRUE(SameOutside(desk.Snapshot("before.png"), after, kNowhere, kNowhere, kNowhere,
                                kNowhere));
        EXPECT_FALSE(ran);
        break;
      case Effect::Field:
        EXPECT_TRUE(DialogShown(after));
        EXPECT_FALSE(TypedTextShown(after));
        EXPECT_FALSE(ran);
        break;
      case Effect::Ok:
        EXPECT_FALSE(DialogShown(after));
        EXPECT_TRUE(ran);
        break;
    }
  }
}

}  // namespace
}  // namespace bevel
