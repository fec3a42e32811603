/*
 * Checks palette fades, first as arithmetic and then as frames on the emulated machine.
 * FadeStepValue is compared with hand-worked cases and with an exact integer calculation. The fade
 * tests then save the colour table, run FadeToColour or FadeFromColour, and look at the frame
 * count, the final table and the palettes that RecordingHost copied on the way. Both fades work
 * from the saved tables, so SavePalette has to run before either of them; without it they fail and
 * write nothing.
 */
#include "platform/palette.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/test_rig.hpp"

namespace bevel::platform {
namespace {

using Palette = std::array<console::Rgb6, 256>;

// Virtual time like the test rig's host, and a copy of the colour table each time a retrace is
// about to begin: that is the palette shown in that frame, one per fade step.
class RecordingHost : public testing::TestHost {
 public:
  void Wait(const machine::HostTurn& turn, machine::WaitReason reason,
            std::uint64_t deadline_us) override {
    if (reason == machine::WaitReason::Retrace) {
      const std::uint64_t frame_end = machine::FrameStartMicros(machine::FrameAt(now_us) + 1);
      // The retrace fills the last kRetraceMicros of a frame. A wait that starts inside it is not
      // recorded, since the frame's palette has already been shown and would be counted twice.
      if (now_us + machine::kRetraceMicros < frame_end)
        shown.push_back(turn.display.dac().entries());
    }
    // Comes after the copy, so that both the time test and the recorded table describe the moment
    // the wait began.
    TestHost::Wait(turn, reason, deadline_us);
  }
  std::vector<Palette> shown;
};

struct FadeRig {
  FadeRig() {
    // A few entries the 16-colour screen never shows, given values of their own.
    SetEntry(16, {5, 17, 63});
    SetEntry(17, {42, 42, 1});
    SetEntry(128, {21, 0, 33});
    SetEntry(255, {63, 62, 61});
    // Taken after the entries above are written, so it is the full table that a fade back must
    // restore.
    before = machine.dac().entries();
  }
  void SetEntry(int i, console::Rgb6 colour) {
    // Port 0x3C8 selects the entry, and the next three writes to 0x3C9 set its red, green and blue
    // in that order.
    platform.WritePort(0x3C8, static_cast<std::uint8_t>(i));
    for (std::uint8_t v : {colour.red, colour.green, colour.blue}) platform.WritePort(0x3C9, v);
  }
  void FadeTo(std::int16_t red, std::int16_t green, std::int16_t blue, std::int16_t steps) {
    FadeToColour(platform, saved, red, green, blue, steps);
  }
  void FadeFrom(std::int16_t red, std::int16_t green, std::int16_t blue, std::int16_t steps) {
    FadeFromColour(platform, saved, red, green, blue, steps);
  }
  static bool AllAre(const Palette& palette, console::Rgb6 colour) {
    for (const console::Rgb6& entry : palette)
      if (entry != colour) return false;
    return true;
  }

  // The order of these members matters: the machine is built from the folder and the host, and the
  // platform from the machine, and members are initialised in the order they are declared.
  testing::TempFolder folder;
  RecordingHost host;
  machine::Machine machine{host, {folder.path(), folder.path()}};
  Platform platform{machine};
  SavedPaletteTables saved;
  Palette before{};
};

TEST(FadeStepValue, Cases) {
  struct Case {
    int saved, target, k, steps, expected;
  };
  // Halves go to the even neighbour whichever way the fade runs: rising from 1 to 2 the middle 1.5
  // gives 2, while rising from 2 to 3 the middle 2.5 also gives 2.
  const Case cases[] = {
      {42, 0, 0, 100, 42},   {42, 0, 25, 100, 32},                        // 31.5 to the even 32
      {42, 0, 50, 100, 21},  {42, 0, 100, 100, 0}, {21, 0, 50, 100, 10},  // 10.5 to the even 10
      {3, 0, 50, 100, 2},                                                 // 1.5 to 2
      {0, 63, 50, 100, 32},                                               // 31.5 upwards, to 32
      {1, 2, 50, 100, 2},                                                 // 1.5 to 2
      {2, 3, 50, 100, 2},                                                 // 2.5 to 2
      {17, 17, 40, 100, 17}, {63, 63, 1, 3, 63},                          // already at the target
      {0, 63, 1, 3, 21},     {0, 63, 2, 3, 42},    {10, 5, 1, 1, 5},
      {42, 0, 0, 0, 0},      {42, 7, 3, -4, 7},  // no steps: the target, no division
  };
  for (const Case& c : cases)
    EXPECT_EQ(FadeStepValue(c.saved, c.target, c.k, c.steps), c.expected)
        << "saved " << c.saved << " target " << c.target << " step " << c.k << " of " << c.steps;
}

// The exact quotient (v * steps + (t - v) * k) / steps, rounded half to even in integers.
int ExactStepValue(int v, int t, int k, int steps) {
  // For v 42, t 0 and step 25 of 100 this is 4200 - 1050 = 3150. The quotient is 31 with remainder
  // 50, an exact half, and as 31 is odd the result goes up to 32. Staying at 0 or above matters
  // because integer division cuts towards zero, which would round negative values differently.
  const int numerator = v * steps + (t - v) * k;  // never negative for values 0 to 63
  int quotient = numerator / steps;
  const int twice_remainder = 2 * (numerator % steps);
  // Doubling the remainder finds an exact half without fractions. With an odd number of steps the
  // two can never be equal, so ties arise only when steps is even.
  if (twice_remainder > steps || (twice_remainder == steps && quotient % 2 == 1)) ++quotient;
  return quotient;
}

TEST(FadeStepValue, EveryValueAgainstExactArithmetic) {
  // Of these step counts only 100 is even, so it alone exercises the rounding of exact halves. All
  // counts are at least 1, as ExactStepValue divides by them.
  for (int steps : {1, 3, 7, 100, 255})
    for (int target : {0, 21, 63})
      for (int v = 0; v < 64; ++v)
        for (int k = 0; k <= steps; ++k) {
          const int expected = v == target ? target : ExactStepValue(v, target, k, steps);
          ASSERT_EQ(FadeStepValue(v, target, k, steps), expected)
              << "saved " << v << " target " << target << " step " << k << " of " << steps;
        }
}

TEST(Palette, SaveReadsAllEntries) {
  FadeRig rig;
  SavePalette(rig.platform, rig.saved);
  // The sizes are asserted first because the loop below indexes all three tables up to 255.
  ASSERT_EQ(rig.saved.Red.size(), 256u);
  ASSERT_EQ(rig.saved.Green.size(), 256u);
  ASSERT_EQ(rig.saved.Blue.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    const console::Rgb6& entry = rig.before[static_cast<std::size_t>(i)];
    const auto at = static_cast<std::size_t>(i);
    // The tables hold characters, whose sign depends on the platform, so they are compared as
    // unsigned values.
    EXPECT_EQ(static_cast<unsigned char>(rig.saved.Red[at]), entry.red) << "entry " << i;
    EXPECT_EQ(static_cast<unsigned char>(rig.saved.Green[at]), entry.green) << "entry " << i;
    EXPECT_EQ(static_cast<unsigned char>(rig.saved.Blue[at]), entry.blue) << "entry " << i;
  }
}

TEST(Palette, FadeToBlackAndBackOneStepAFrame) {
  FadeRig rig;
  SavePalette(rig.platform, rig.saved);

  std::uint64_t start = rig.machine.FrameCount();
  rig.FadeTo(0, 0, 0, 100);
  EXPECT_EQ(rig.machine.FrameCount() - start, 102u);
  EXPECT_TRUE(FadeRig::AllAre(rig.machine.dac().entries(), {0, 0, 0}));
  // A copy, since the recording is cleared before the fade back and these palettes are needed
  // again to compare with it.
  const std::vector<Palette> out = rig.host.shown;
  ASSERT_EQ(out.size(), 102u);  // steps 0 to 100 and the closing write
  EXPECT_EQ(out[0], rig.before);
  EXPECT_EQ(out[25][4].red, 32);  // entry 4 is (42, 0, 0)
  EXPECT_EQ(out[50][4].red, 21);
  EXPECT_EQ(out[50][8].red, 10);                         // entry 8 is (21, 21, 21)
  EXPECT_EQ(out[50][255], (console::Rgb6{32, 31, 30}));  // 31.5, 31, 30.5
  EXPECT_TRUE(FadeRig::AllAre(out[100], {0, 0, 0}));

  rig.host.shown.clear();
  start = rig.machine.FrameCount();
  // The screen is already black here, so the fade back starts from what is showing.
  rig.FadeFrom(0, 0, 0, 100);
  EXPECT_EQ(rig.machine.FrameCount() - start, 102u);
  EXPECT_EQ(rig.machine.dac().entries(), rig.before);
  const std::vector<Palette>& back = rig.host.shown;
  ASSERT_EQ(back.size(), 102u);
  // Fading back passes through exactly the same palettes in reverse. For example back[25] equals
  // out[75], where entry 4 has red 42 * 25 / 100 = 10.5, rounded to 10 in both directions.
  for (std::size_t j = 0; j <= 100; ++j)
    ASSERT_EQ(back[j], out[100 - j]) << "fading back, written palette " << j;
  EXPECT_EQ(back[101], rig.before);
}

TEST(Palette, ComponentAtTheTargetNeverMoves) {
  FadeRig rig;
  SavePalette(rig.platform, rig.saved);
  // Ten steps give palettes 0 to 10 and the closing write, 12 in all. The three components are
  // checked in every one of them, so a rounding wobble in the middle would be caught too.
  rig.FadeTo(63, 42, 0, 10);  // entry 255's red, entry 17's green and entry 0's blue are there
  ASSERT_EQ(rig.host.shown.size(), 12u);
  for (std::size_t j = 0; j < rig.host.shown.size(); ++j) {
    const Palette& p = rig.host.shown[j];
    EXPECT_EQ(p[255].red, 63) << "palette " << j;
    EXPECT_EQ(p[17].green, 42) << "palette " << j;
    EXPECT_EQ(p[0].blue, 0) << "palette " << j;
  }
  EXPECT_TRUE(FadeRig::AllAre(rig.machine.dac().entries(), {63, 42, 0}));
}

// Without steps a fade only writes its end palette and waits for one frame.
TEST(Palette, NoStepsWritesTheEndPaletteOnce) {
  // -32768 is the lowest 16-bit value and has no positive counterpart in 16 bits, so it covers the
  // far end of the range as well as zero and -1.
  for (std::int16_t steps : {0, -1, -32768}) {
    SCOPED_TRACE(steps);
    FadeRig rig;
    SavePalette(rig.platform, rig.saved);
    std::uint64_t start = rig.machine.FrameCount();
    rig.FadeTo(10, 20, 30, steps);
    EXPECT_EQ(rig.machine.FrameCount() - start, 1u);
    EXPECT_TRUE(FadeRig::AllAre(rig.machine.dac().entries(), {10, 20, 30}));
    start = rig.machine.FrameCount();
    // The table holds 10, 20, 30 at this point, so finding the earlier palette afterwards proves
    // that the fade wrote the saved one. The colour passed in does not remain.
    rig.FadeFrom(10, 20, 30, steps);
    EXPECT_EQ(rig.machine.FrameCount() - start, 1u);
    EXPECT_EQ(rig.machine.dac().entries(), rig.before);
  }
}

TEST(Palette, RefusesAFadeItCannotMake) {
  struct Case {
    bool save_first;
    std::int16_t red, green, blue;
    const char* what;
  };
  // Each case breaks one rule only: the first has a valid colour but no saved tables, the others
  // have saved tables and one component out of range. The 300 must be refused as it stands; cut
  // down to a byte it would be 44, which looks valid.
  const Case cases[] = {
      {false, 0, 0, 0, "nothing saved to fade from"},
      {true, 64, 0, 0, "red above 63"},
      {true, 0, -1, 0, "green below 0"},
      {true, 0, 0, 300, "blue above 63"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both directions have to refuse, and each gets a new rig so that no saved table or written
    // colour carries over.
    for (bool towards : {true, false}) {
      FadeRig rig;
      if (c.save_first) SavePalette(rig.platform, rig.saved);
      try {
        if (towards)
          rig.FadeTo(c.red, c.green, c.blue, 100);
        else
          rig.FadeFrom(c.red, c.green, c.blue, 100);
        ADD_FAILURE() << "no failure";
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.words(), message::kIllegalFunctionCall);
      }
      // Checked after the failure is caught: the refusal must come before the first write, not
      // part of the way through a fade.
      EXPECT_EQ(rig.machine.dac().entries(), rig.before);  // nothing written
    }
  }
}

}  // namespace
}  // namespace bevel::platform
