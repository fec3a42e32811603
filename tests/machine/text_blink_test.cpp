// The text screen blinks as the VGA does, and only a blinking cell or cursor on the shown screen
// ever wakes the host for it.
#include <gtest/gtest.h>

#include <vector>

#include "console/vga_text.hpp"
#include "machine/machine.hpp"
#include "support/machine_rig.hpp"

namespace bevel::machine {
namespace {

using console::CursorShape;
using console::kBlinkFrames;
using console::TextCell;
using console::VideoMode;

// Records the deadline of each turn; time moves only when the test moves it.
class DeadlineHost final : public Host {
 public:
  std::uint64_t NowMicros() override { return now_us; }
  void Wait(const HostTurn&, WaitReason, std::uint64_t deadline_us) override {
    deadlines.push_back(deadline_us);
  }
  void WaitForCommand(const HostTurn&, const CommandWake&, std::uint64_t deadline_us) override {
    deadlines.push_back(deadline_us);
  }
  bool InteractiveKeyboard() const override { return false; }
  std::uint64_t now_us = 0;
  std::vector<std::uint64_t> deadlines;
};

TEST(TextBlink, BlinkingCellsAloneWakeTheHostEachHalfPeriod) {
  testing::TempFolder folder;
  DeadlineHost host;
  Machine machine(host, {folder.path(), folder.path(), BEVEL_COMMAND, HostDisplay::None});
  constexpr std::uint64_t kFar = 10'000'000;
  const std::uint64_t half = FrameStartMicros(kBlinkFrames);  // about a quarter second
  ASSERT_GT(half, 250'000u);
  ASSERT_LT(half, 300'000u);

  // On the graphics screen, and on a text screen with nothing blinking (a steady cursor): no
  // wake-up of its own.
  machine.SetVideoMode(VideoMode::Graphics);
  machine.Idle(WaitReason::Input, kFar);
  machine.SetVideoMode(VideoMode::Text);
  machine.text().SetCursorShape(CursorShape::Underline, false);
  machine.text().SetCell(0, 0, TextCell{U'A', 7, 0, console::cell_attribute::kUnderline});
  machine.Idle(WaitReason::Input, kFar);
  EXPECT_EQ(host.deadlines, (std::vector<std::uint64_t>{kFar, kFar}));

  // A blinking cell: the turn ends where the blink changes, and the change is a change shown.
  machine.text().SetCell(1, 0, TextCell{U'B', 7, 0, console::cell_attribute::kBlink});
  machine.Idle(WaitReason::Input, kFar);
  EXPECT_EQ(host.deadlines.back(), half);
  EXPECT_TRUE(machine.text().blink_on());
  std::uint64_t generation = machine.display_generation();
  host.now_us = half;
  machine.Idle(WaitReason::Time, kFar);
  EXPECT_FALSE(machine.text().blink_on());
  EXPECT_NE(machine.display_generation(), generation);
  EXPECT_EQ(host.deadlines.back(), FrameStartMicros(2 * kBlinkFrames));
  // An earlier deadline stays; a retrace wait is left alone.
  machine.Idle(WaitReason::Input, half + 1000);
  EXPECT_EQ(host.deadlines.back(), half + 1000);
  machine.Idle(WaitReason::Retrace, kFar);
  EXPECT_EQ(host.deadlines.back(), kFar);

  // The blinking cell gone, the blink goes on unseen, costing nothing.
  machine.text().SetCell(1, 0, TextCell{U'B', 7, 0, 0});
  generation = machine.display_generation();
  host.now_us = FrameStartMicros(2 * kBlinkFrames);
  machine.Idle(WaitReason::Input, kFar);
  EXPECT_EQ(host.deadlines.back(), kFar);
  EXPECT_TRUE(machine.text().blink_on());
  EXPECT_EQ(machine.display_generation(), generation);
}

// The input status port's retrace bit is set in the last 0.8 ms of each frame and only then, as
// the palette fades pace their steps by it.
TEST(Retrace, TheBitIsSetInTheLastPartOfEachFrameOnly) {
  testing::TempFolder folder;
  for (const std::uint64_t frame : {0ULL, 1ULL, 59ULL, 60ULL, 12345ULL}) {
    SCOPED_TRACE(frame);
    const std::uint64_t start = FrameStartMicros(frame), end = FrameStartMicros(frame + 1);
    const struct Probe {
      std::uint64_t at;
      std::uint8_t status;
    } probes[] = {
        {start, 0x00},
        {start + 1, 0x00},
        {end - kRetraceMicros - 1, 0x00},
        {end - kRetraceMicros, 0x08},
        {end - 1, 0x08},
    };
    for (const Probe& p : probes) {
      // A fresh machine for each look: reading the same state twice would wait for the next one.
      DeadlineHost host;
      Machine machine(host, {folder.path(), folder.path(), BEVEL_COMMAND, HostDisplay::None});
      host.now_us = p.at;
      EXPECT_EQ(machine.ReadInputStatus() & 0x08, p.status) << "at " << p.at;
    }
  }
}

// The VGA's cursor blinks with the blinking cells; hidden or steady, it costs no wake-up.
TEST(TextBlink, TheVgaCursorBlinksByDefaultAndWakesTheHostOnlyWhileShown) {
  testing::TempFolder folder;
  DeadlineHost host;
  Machine machine(host, {folder.path(), folder.path(), BEVEL_COMMAND, HostDisplay::None});
  constexpr std::uint64_t kFar = 10'000'000;
  const std::uint64_t half = FrameStartMicros(kBlinkFrames);
  machine.SetVideoMode(VideoMode::Text);
  EXPECT_EQ(machine.text().cursor_shape(), CursorShape::Underline);
  EXPECT_TRUE(machine.text().cursor_blinks());
  machine.Idle(WaitReason::Input, kFar);
  EXPECT_EQ(host.deadlines.back(), half);
  EXPECT_TRUE(machine.text().CursorShown());
  const std::uint64_t generation = machine.display_generation();
  host.now_us = half;
  machine.Idle(WaitReason::Input, kFar);
  EXPECT_FALSE(machine.text().CursorShown());
  EXPECT_NE(machine.display_generation(), generation) << "the blink is a change shown";

  machine.text().SetCursor(0, 0, false);
  machine.Idle(WaitReason::Input, kFar);
  EXPECT_EQ(host.deadlines.back(), kFar) << "a hidden cursor";
  machine.text().SetCursor(0, 0, true);
  machine.text().SetCursorShape(CursorShape::Block, false);
  machine.Idle(WaitReason::Input, kFar);
  EXPECT_EQ(host.deadlines.back(), kFar) << "a steady cursor";
  EXPECT_TRUE(machine.text().CursorShown());
  // A mode set gives the VGA's blinking underline again.
  machine.SetVideoMode(VideoMode::Text);
  EXPECT_EQ(machine.text().cursor_shape(), CursorShape::Underline);
  EXPECT_TRUE(machine.text().cursor_blinks());
}

}  // namespace
}  // namespace bevel::machine
