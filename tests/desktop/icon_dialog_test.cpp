/*
 * Tests the dialog that edits an icon's label, program and picture, first through its parts (the
 * picture list, the check of the fields, the hit test) and then as a whole. DialogRig supplies a
 * painted screen, three picture files and a shell. A test queues keys and clicks on the rig, then
 * calls Open, which runs the dialog until it closes and tells whether an OK was accepted. The
 * accept callback records the fields handed over and decides whether that OK closes the dialog.
 */
#include "desktop/icon_dialog.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard_buffer.hpp"
#include "desktop/icon_dialog_layout.hpp"
#include "platform/mouse.hpp"
#include "support/test_rig.hpp"
#include "support/test_scheme.hpp"

namespace bevel::desktop {
namespace {

TEST(IconDialog, ThePictureChosenIsTheIconsOwnWhateverItsCaseOrFirstWhenNoneOfTheFolders) {
  // Matching ignores case, but the matched name takes the spelling of the current one: "files"
  // replaces "Files" and stays at index 1. A name the folder lacks, such as "gone", is put in
  // front and chosen at index 0, so the icon's present picture is still on offer.
  const std::vector<std::string> folder = {"bg8", "Files", "run"};
  const struct Case {
    std::string current;
    std::vector<std::string> names;
    std::size_t chosen;
  } cases[] = {
      {"", folder, 0},
      {"run", folder, 2},
      {"files", {"bg8", "files", "run"}, 1},  // spelt as Desk.ini has it
      {"gone", {"gone", "bg8", "Files", "run"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    const PictureChoice choice = ChoosePicture(folder, c.current);
    EXPECT_EQ(choice.names, c.names);
    EXPECT_EQ(choice.chosen, c.chosen);
  }
  EXPECT_TRUE(ChoosePicture({}, "").names.empty());
}

TEST(IconDialog, FieldsThatDeskIniWouldReadAsSomethingElseAreRefused) {
  const struct Case {
    // Quotes are fine inside a value that can be written bare, and so is a comma in a value
    // without quotes. Refused is a value that starts with a quote, or one that needs quotes round
    // it and holds one too: the blank before echo in " echo \"hi\"" forces quotes. An empty
    // picture is refused, while an empty label or program is not.
    IconFields fields;
    bool refused;
  } cases[] = {
      {{"   Notes", "editor NOTES.TXT", "notes"}, false},
      {{"Say, hi", "echo \"hi\"", "pic"}, false},
      {{"", "", "pic"}, false},
      {{"\"Hi\"", "", "pic"}, true},
      {{"Hi", " echo \"hi\"", "pic"}, true},
      {{"Hi", "", ""}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields.label + " | " + c.fields.program + " | " + c.fields.picture);
    EXPECT_EQ(FieldsRefused(c.fields).has_value(), c.refused);
  }
  // The refusal must say which field is at fault, so its words are searched for that field's name,
  // or for the kind of file a picture needs.
  EXPECT_NE(FieldsRefused({"\"Hi\"", "", "pic"})->find("label"), std::string::npos);
  EXPECT_NE(FieldsRefused({"Hi", " \"", "pic"})->find("command line"), std::string::npos);
  EXPECT_NE(FieldsRefused({"Hi", "", ""})->find("NAME.ico"), std::string::npos);
}

TEST(IconDialog, EachPartIsFoundWhereItIsDrawn) {
  using namespace icon_dialog;
  const struct Case {
    // Corners at x1, y1 and at x2, y2 are both tried, as a part includes its far edges too. The
    // gap 5 pixels below the label field and the window's own margin belong to no part.
    int x, y;
    Part part;
  } cases[] = {
      {kLabelField.x1, kLabelField.y1, Part::LabelField},
      {kProgramField.x2, kProgramField.y2, Part::ProgramField},
      {(kLabelField.x1 + kLabelField.x2) / 2, kLabelField.y2 + 5, Part::None},
      {kPreviousButton.x1, kPreviousButton.y1, Part::Previous},
      {kNextButton.x2, kNextButton.y2, Part::Next},
      {kPictureWell.x1 + 5, kPictureWell.y1 + 5, Part::Picture},
      {kOkButton.x1, kOkButton.y1, Part::Ok},
      {kCancelButton.x2, kCancelButton.y2, Part::Cancel},
      {kWindow.x1 + 2, kWindow.y1 + 2, Part::None},
  };
  for (const Case& c : cases) EXPECT_EQ(HitTest(c.x, c.y), c.part) << c.x << "," << c.y;
}

constexpr int kPaper = 3;

// The dialog at work over a plain screen, its keys and clicks scripted.
struct DialogRig {
  DialogRig() {
    platform::PlaceInterruptRoutine(shell.state.InterruptRoutine);
    rig.platform.SelectGraphicsScreen();
    rig.platform.FilledBox(0, 0, 639, 479, kPaper);
    context::Settings& s = shell.state.ShellSettings;
    testing::UseFullTestScheme(s);
    // The size 0,0 means one pixel, here of colour 4, the smallest picture that draws anything.
    for (const char* name : {"a", "b", "c"}) rig.WriteFile(std::string(name) + ".ico", "0,0\n4\n");
  }
  std::vector<std::uint8_t> Screen() const {
    const auto& p = rig.machine.graphics().pixels();
    return {p.begin(), p.end()};
  }
  bool Open(const IconFields& start, const std::function<bool(const IconFields&)>& accept) {
    return IconDialog(shell, "Icon", start, ChoosePicture({"a", "b", "c"}, start.picture), accept);
  }

  // Must stay declared before shell, which is built from rig.platform; members are constructed in
  // the order they are declared.
  testing::TestRig rig;
  context::Shell shell{rig.platform};
};

TEST(IconDialog, TabGoesRoundTheFieldsThePictureAndTheButtons) {
  struct Case {
    const char* what;
    std::function<void(testing::TestRig&)> script;
    bool accepted;
    IconFields fields;  // as OK hands them over
  } cases[] = {
      {"Enter in the first field is OK",
       [](testing::TestRig& r) {
         // Typing adds to the end of the text the field opened with, so "Label" becomes "LabelX".
         r.Type("X");
         r.Key(13);
       },
       true,
       {"LabelX", "run", "b"}},
      {"Tab to the picture, Left twice round to the last, Enter",
       [](testing::TestRig& r) {
         r.Key(9);
         r.Key(9);
         // The picture starts at b: the first Left goes to a, the second from a round to c.
         r.Key(0, console::scan::kLeft);
         r.Key(0, console::scan::kLeft);
         r.Key(13);
       },
       true,
       {"Label", "run", "c"}},
      {"Tab to OK, Space",
       [](testing::TestRig& r) {
         // The tab order is label, program, picture, OK, Cancel. Three Tabs from the label
         // therefore reach OK, four reach Cancel and five come back to the label.
         for (int i = 0; i < 3; ++i) r.Key(9);
         r.Key(32);
       },
       true,
       {"Label", "run", "b"}},
      {"Tab to Cancel, Enter",
       [](testing::TestRig& r) {
         for (int i = 0; i < 4; ++i) r.Key(9);
         r.Key(13);
       },
       false,
       {}},
      {"round to the first field again, typed into",
       [](testing::TestRig& r) {
         for (int i = 0; i < 5; ++i) r.Key(9);
         r.Type("Y");
         r.Key(13);
       },
       true,
       {"LabelY", "run", "b"}},
      {"Escape", [](testing::TestRig& r) { r.Key(27); }, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogRig d;
    const auto before = d.Screen();
    // The whole script is queued before Open is called, because Open does not return until the
    // dialog has closed.
    c.script(d.rig);
    std::vector<IconFields> handed;
    const bool accepted = d.Open({"Label", "run", "b"}, [&](const IconFields& f) {
      handed.push_back(f);
      return true;
    });
    EXPECT_EQ(accepted, c.accepted);
    // An accepted dialog calls accept exactly once, with the final fields; Cancel and Escape must
    // not call it at all.
    EXPECT_EQ(handed, accepted ? std::vector<IconFields>{c.fields} : std::vector<IconFields>{});
    EXPECT_TRUE(d.Screen() == before) << "the screen under it is put back";
  }
}

// An OK that the list cannot take leaves the dialog open with what was typed, for another try or
// a Cancel; a click on the picture or its step buttons steps through the pictures.
TEST(IconDialog, AnOkNotAcceptedLeavesItOpenAndClicksStepThePictures) {
  using namespace icon_dialog;
  DialogRig d;
  const auto before = d.Screen();
  const auto centre = [](const draw::Rect& r) {
    return std::pair{(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2};
  };
  const auto [ok_x, ok_y] = centre(kOkButton);
  const auto [next_x, next_y] = centre(kNextButton);
  const auto [well_x, well_y] = centre(kPictureWell);
  const auto [cancel_x, cancel_y] = centre(kCancelButton);
  d.rig.Type("!");
  d.rig.Click(ok_x, ok_y);      // refused by the list
  d.rig.Click(next_x, next_y);  // b to c
  d.rig.Click(well_x, well_y);  // c round to a
  // Enter after a click on the picture counts as OK and not as another step, so the second set of
  // fields handed over has picture a.
  d.rig.Key(13);                // refused again
  d.rig.Click(cancel_x, cancel_y);
  std::vector<IconFields> handed;
  EXPECT_FALSE(d.Open({"Label", "", "b"}, [&](const IconFields& f) {
    handed.push_back(f);
    return false;
  }));
  EXPECT_EQ(handed, (std::vector<IconFields>{{"Label!", "", "b"}, {"Label!", "", "a"}}));
  // An empty queue shows that the dialog lasted to the final click on Cancel; had either refused
  // OK closed it, later inputs would be left over.
  EXPECT_TRUE(d.rig.host.inputs.empty());
  EXPECT_TRUE(d.Screen() == before);
}

}  // namespace
}  // namespace bevel::desktop
