/*
 * Draws buttons and windows on a bare screen and reads single pixels back, then checks the helpers
 * that cut titles and messages as plain string functions. The fixture gives the settings distinct
 * colours, and most drawing tests hand a list of expected pixels to ExpectSpots. A width or height
 * is added to the starting corner to get the far edge, and that edge is itself drawn, so a button
 * 60 wide at x = 100 covers columns 100 to 160. Where lines meet, the lists also fix which one
 * owns the corner pixel.
 */
#include "draw/bevel_frame.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/shell_context.hpp"
#include "support/bare_screen.hpp"

namespace bevel::draw {
namespace {

// Each role its own colour, none of them the paper, so every pixel names the line that drew it.
enum Role : int {
  // Keep the values distinct and kText within 0 to 15: the last test shows that text colour 16 is
  // refused, and that frame colours above 15 come out as 15 and so could no longer be told apart.
  kPaper = 0,
  kFace = 7,
  kBorder1 = 1,
  kLight1 = 2,
  kBorder2 = 3,
  kLight2 = 4,
  kTitleBar = 5,
  kText = 6,
};

// One expected pixel. The text in what goes into the failure message alone; it is a bare pointer,
// which is enough because the lists pass string literals.
struct Spot {
  int x;
  int y;
  int colour;
  const char* what;
};

// GoogleTest builds a new fixture for each test, so a test may change settings or paint the screen
// without affecting the next.
class BevelFrame : public ::testing::Test {
 protected:
  BevelFrame() {
    context::Settings& s = settings;
    s.ForegroundColour = kFace;
    s.Border1Colour = kBorder1;
    s.BorderLight1Colour = kLight1;
    s.Border2Colour = kBorder2;
    s.BorderLight2Colour = kLight2;
    s.TitleBarColour = kTitleBar;
    s.TextColour = kText;
  }

  // EXPECT rather than ASSERT lets one run report each wrong spot. A failure is reported from
  // inside this loop, so the label and the coordinates are what lead back to the list entry.
  void ExpectSpots(const std::vector<Spot>& spots) {
    for (const Spot& spot : spots) {
      EXPECT_EQ(screen.Pixel(spot.x, spot.y), spot.colour)
          << spot.what << " at (" << spot.x << ", " << spot.y << ")";
    }
  }

  testing::BareScreen screen{kPaper};
  context::Settings settings;
};

// Button rectangle used below: (100, 100), width 60, height 20, so the edges are 160 and 120.
TEST_F(BevelFrame, RaisedButtonHasNoOuterTopOrLeftEdge) {
  // The Light2 lines own the shared inner corners (159, 101) and (101, 119), so the Light1 row
  // ends at column 158 and its column at row 118. The paper spots at 161, 121 and 99 catch a
  // button drawn one pixel too large.
  DrawButton(screen, settings, "", 100, 100, 60, 20, kButtonRaised);
  ExpectSpots({
      {100, 100, kFace, "top-left corner"},
      {130, 100, kFace, "top row"},
      {100, 110, kFace, "left column"},
      {160, 100, kBorder2, "top-right corner"},
      {100, 120, kBorder2, "bottom-left corner"},
      {160, 120, kBorder2, "bottom-right corner"},
      {101, 101, kLight1, "inner top-left"},
      {158, 101, kLight1, "inner top row end"},
      {101, 118, kLight1, "inner left column end"},
      {159, 101, kLight2, "inner right column top"},
      {101, 119, kLight2, "inner bottom row start"},
      {159, 119, kLight2, "inner bottom-right"},
      {130, 110, kFace, "face"},
      {161, 100, kPaper, "right of the button"},
      {100, 121, kPaper, "below the button"},
      {99, 100, kPaper, "left of the button"},
  });
}

TEST_F(BevelFrame, PressedButtonSwapsTheBevel) {
  // Starting from a raised button makes leftovers visible: corner (160, 100) is kBorder2 after
  // this call and has to be kLight1 after the next.
  DrawButton(screen, settings, "", 100, 100, 60, 20, kButtonRaised);
  DrawButton(screen, settings, "", 100, 100, 60, 20,
             kButtonPressed);  // repaints the raised one fully
  ExpectSpots({
      {100, 100, kBorder2, "top-left corner"},
      {130, 100, kBorder2, "top row"},
      {100, 110, kBorder2, "left column"},
      {160, 100, kLight1, "top-right corner"},
      {100, 120, kLight1, "bottom-left corner"},
      {160, 120, kLight1, "bottom-right corner"},
      {101, 101, kLight2, "inner top-left"},
      {158, 101, kLight2, "inner top row end"},
      {101, 118, kLight2, "inner left column end"},
      {159, 101, kBorder1, "inner right column top"},
      {101, 119, kBorder1, "inner bottom row start"},
      {159, 119, kBorder1, "inner bottom-right"},
      {130, 110, kFace, "face"},
  });
}

TEST_F(BevelFrame, LabelStandsAtTheSamePlaceInBothStates) {
  for (int state : {kButtonRaised, kButtonPressed}) {
    SCOPED_TRACE("state " + std::to_string(state));
    // The second pass draws over the first without clearing the screen. A label moved one pixel
    // right would put ink on (121, 108), and one moved up on (116, 107).
    DrawButton(screen, settings, "I", 100, 100, 60, 20, state);
    // "I" row 0 is columns 0 to 4 of its cell at (116, 108); row 1 only column 2.
    ExpectSpots({
        {116, 108, kText, "label row 0 start"},
        {120, 108, kText, "label row 0 end"},
        {121, 108, kFace, "after label row 0"},
        {116, 109, kFace, "label row 1 gap"},
        {118, 109, kText, "label row 1 stem"},
        {116, 107, kFace, "above the label"},
    });
  }
}

TEST_F(BevelFrame, OtherButtonStatesLeaveTheScreenAlone) {
  // Colour 9 belongs to no role and the box reaches ten pixels beyond the button on each side, so
  // a stray line in any role colour shows up. Colour 11 is set after the fill so that the final
  // check can tell whether DrawButton changed the current colour.
  screen.FilledBox(90, 90, 170, 130, 9);
  screen.SetColour(11);
  for (int state : {0, 3, -1}) {
    DrawButton(screen, settings, "Run", 100, 100, 60, 20, state);
    for (int y = 90; y <= 130; ++y) {
      for (int x = 90; x <= 170; ++x) {
        // ASSERT stops at the first wrong pixel; with EXPECT a drawn button could report up to 81
        // * 41 = 3321 pixels for each state.
        ASSERT_EQ(screen.Pixel(x, y), 9) << "state " << state << " at (" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_EQ(screen.current_colour(), 11);
}

// Window rectangle: (50, 60), width 200, height 100, so the edges are 250 and 160.
TEST_F(BevelFrame, WindowFrameAndTitleBar) {
  // The title bar keeps four pixels from the left, top and right edges: 50 + 4 = 54, 60 + 4 = 64
  // and 250 - 4 = 246. Both texts are empty so that no glyph covers a tested spot.
  DrawWindow(screen, settings, 50, 60, 200, 100, "", "", 30);
  ExpectSpots({
      {50, 60, kBorder1, "top-left corner"},
      {249, 60, kBorder1, "top edge end"},
      {50, 159, kBorder1, "left edge end"},
      {250, 60, kBorder2, "top-right corner"},
      {50, 160, kBorder2, "bottom-left corner"},
      {250, 160, kBorder2, "bottom-right corner"},
      {51, 61, kLight1, "inner top-left"},
      {248, 61, kLight1, "inner top row end"},
      {51, 158, kLight1, "inner left column end"},
      {249, 61, kLight2, "inner right column top"},
      {51, 159, kLight2, "inner bottom row start"},
      {249, 159, kLight2, "inner bottom-right"},
      {54, 64, kTitleBar, "title bar top-left"},
      {246, 80, kTitleBar, "title bar bottom-right"},
      {53, 64, kFace, "left of the title bar"},
      {247, 64, kFace, "right of the title bar"},
      {54, 81, kFace, "below the title bar"},
      {150, 120, kFace, "face"},
  });
}

// The title bar is filled before the frame's lines, so in a window too low for it (height 10,
// bottom edge 70) the lines are drawn over it and only what lies below the window keeps it.
TEST_F(BevelFrame, FrameLinesLieOverTheTitleBarOfALowWindow) {
  // With the bounds checked in the test before, the title bar spans rows 64 to 80, so rows 69 and
  // 70 fall inside it and row 75 lies five below the bottom edge.
  DrawWindow(screen, settings, 50, 60, 200, 10, "", "", 30);
  ExpectSpots({
      {150, 70, kBorder2, "bottom edge over the title bar"},
      {150, 69, kLight2, "inner bottom row over the title bar"},
      {150, 66, kTitleBar, "title bar inside"},
      {150, 75, kTitleBar, "title bar below the window"},
  });
}

TEST_F(BevelFrame, WindowTextPlacesTitleAndEveryMessageLine) {
  // Five characters a line; "-" sits on each character skipped before lines 3 to 6, so a window
  // that did not skip it would start those lines with a hyphen instead of an "I".
  const std::string message = "I    I    -I    -I    -I    -I";
  DrawWindow(screen, settings, 50, 60, 200, 100, "I", message, 5);
  std::vector<Spot> spots = {{59, 70, kText, "title row 0"},
                             {58, 70, kTitleBar, "left of the title"},
                             {59, 71, kTitleBar, "title row 1"}};
  for (int k = 1; k <= 6; ++k) {
    // Message lines stand ten rows apart from row 95, so the sixth starts at 145, above the bottom
    // edge at 160. In glyph row 3 the "I" has just its stem in column 2, so ink in column 0 would
    // be a hyphen.
    const int line_y = 60 + 35 + 10 * (k - 1);
    spots.push_back({58, line_y, kText, "message line start"});
    spots.push_back({58, line_y + 3, kFace, "no hyphen on the line"});
    spots.push_back({60, line_y + 3, kText, "stem of the I"});
  }
  ExpectSpots(spots);
}

// A title that is too long keeps line_length - 3 characters and gets three dots: 31 characters at
// 30 become 27 + 3. At length 2 that count would be -1, and the dots alone are shown even though
// they exceed the line.
TEST_F(BevelFrame, TitleIsCutOnlyWhenLongerThanTheLine) {
  struct Case {
    std::string title;
    int line_length;
    std::string shown;
  };
  const Case cases[] = {
      {"Run", 45, "Run"},
      {std::string(30, 'T'), 30, std::string(30, 'T')},
      {std::string(31, 'T'), 30, std::string(27, 'T') + "..."},
      {"Program Extension Error Window", 10, "Program..."},
      {"", 30, ""},
      {"Long", 2, "..."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownTitle(c.title, c.line_length), c.shown)
        << "\"" << c.title << "\" at " << c.line_length;
  }
}

TEST_F(BevelFrame, MessageIsCutIntoLines) {
  const std::string run =
      "Type The Name Of The Program You Wish To Run, And Press Enter. "
      "Press ESC To Cancel.";
  const std::string error = "Not a Valid Program Extension!";
  const std::string digits = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  struct Case {
    // Refers to the strings declared above, which must outlive the table.
    const std::string& message;
    int line_length;
    std::vector<std::string> lines;  // 1 to 6
  };
  const Case cases[] = {
      {run,
       45,
       {"Type The Name Of The Program You Wish To Run,", " And Press Enter. Press ESC To Cancel.",
        "", "", "", ""}},
      {error, 30, {error, "", "", "", "", ""}},
      {digits, 5, {"12345", "67890", "BCDEF", "HIJKL", "NOPQR", "TUVWX"}},
      {digits, 0, {"", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    for (int line = 1; line <= 6; ++line) {
      EXPECT_EQ(MessageLine(c.message, line, c.line_length), c.lines[line - 1])
          << "\"" << c.message << "\" at " << c.line_length << ", line " << line;
    }
  }
}

TEST_F(BevelFrame, TextColourOutsideThePaletteFailsAfterTheFrame) {
  settings.TextColour = 16;
  settings.Border2Colour = 200;  // frames draw any colour, above 15 as 15
  // The try block, instead of EXPECT_THROW, gives access to the words of the failure.
  try {
    DrawButton(screen, settings, "OK", 100, 100, 60, 20, kButtonRaised);
    ADD_FAILURE() << "text colour 16 was accepted";
  } catch (const platform::Failure& failure) {
    EXPECT_EQ(failure.words(), platform::message::kIllegalFunctionCall);
  }
  // Paper is 0, so 15 in the bottom-right corner proves that the frame was drawn before the text
  // colour was refused.
  EXPECT_EQ(screen.Pixel(160, 120), 15);
}

}  // namespace
}  // namespace bevel::draw
