/*
 * Runs a machine without a display on a host that plays a script of input, waits, clock settings
 * and snapshots. The host hands out script lines when the machine waits for input, and it moves a
 * virtual clock, so results are exact and do not depend on the speed of the computer. The tests
 * call the host's waits directly or reach them through machine calls that block, then check the
 * lines taken, the virtual time and what is left of a wait. Waiting for a command is the
 * exception: it passes in real time and leaves the virtual clock alone.
 */
#include "frontend/headless/headless_host.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "frontend/snapshot.hpp"
#include "machine/machine.hpp"
#include "support/test_rig.hpp"

namespace bevel::frontend {
namespace {

using machine::WaitReason;

// The wake handle of the command the machine runs now, on `fd`.
machine::CommandWake Wake(const machine::Machine& m, int fd) {
  return {fd, m.commands_started()};
}

std::vector<ScriptLine> Script(std::string_view text) {
  auto parsed = ParseScript(text);
  if (!parsed) ADD_FAILURE() << Describe(parsed.problem());
  return std::move(*parsed);
}

// A bare machine on a headless host, the way the headless run builds it.
struct HeadlessRig {
  // Sets the virtual clock to 09:05:00 at microsecond 0, so the seconds shown by the clock match
  // the virtual time that has passed.
  explicit HeadlessRig(std::string_view script)
      : host(Script(script), err), machine(host, {folder.path(), folder.path()}) {
    machine.clock().SetVirtual({2026, 12, 22, 9, 5, 0}, 0);
  }
  // Function 3 of the mouse interrupt returns the buttons in bx and the position in cx and dx.
  console::Registers MouseGet() {
    console::Registers r{3, 0, 0, 0};
    machine.MouseInterrupt(r);
    return r;
  }
  // The order of these members matters: the host is built on the error stream, and the machine on
  // the host and the folder.
  testing::TempFolder folder;
  std::ostringstream err;
  HeadlessHost host;
  machine::Machine machine;
};

TEST(HeadlessHost, ClickIsSeenAsPressThenReleaseByTwoGets) {
  HeadlessRig rig("click 100 50\nmove 7 8\n");
  // The first get finds nothing, so the machine waits and the host takes the click.
  const console::Registers press = rig.MouseGet();
  EXPECT_EQ(press.bx, 1);
  EXPECT_EQ(press.cx, 100);
  EXPECT_EQ(press.dx, 50);
  // The second get sees the release without a new line being taken: press and release both come
  // from the one click line.
  EXPECT_EQ(rig.MouseGet().bx, 0);
  EXPECT_EQ(rig.host.lines_taken(), 1u);
  const console::Registers moved = rig.MouseGet();
  EXPECT_EQ(moved.cx, 7);
  EXPECT_EQ(moved.dx, 8);
  EXPECT_EQ(rig.host.NowMicros(), 0u) << "input costs no virtual time";
  // With the script used up, a wait for input could never end, so the host switches the machine
  // off with status 0, an orderly end.
  try {
    rig.MouseGet();
    FAIL() << "the used-up script should switch the machine off";
  } catch (const machine::PowerOff& off) {
    EXPECT_EQ(off.status, 0);
  }
}

TEST(HeadlessHost, KeysAndTypeFillTheKeyboardBuffer) {
  // The blank after "hi" belongs to the typed text, which is why three characters are read.
  HeadlessRig rig("type hi \nkey f12\n");
  std::string typed;
  for (int i = 0; i < 3; ++i) typed += static_cast<char>(rig.machine.ReadKey()->character);
  EXPECT_EQ(typed, "hi ");
  EXPECT_EQ(rig.machine.ReadKey(), (console::KeyPress{0, console::scan::kF12}));
  EXPECT_THROW(rig.machine.ReadKey(), machine::PowerOff);
}

TEST(HeadlessHost, WaitPassesInFrameStepsAndStopsOnEverySecond) {
  HeadlessRig rig("wait 2.5\nmove 1 1\n");
  std::uint64_t before = 0;
  std::vector<int> seconds_seen;
  while (rig.host.lines_taken() < 2) {
    // Each call passes at most one frame and is also given the next full second as its deadline,
    // so the loop sees the clock at the moment a second begins.
    rig.host.Wait(rig.machine, WaitReason::Input, rig.machine.clock().NextSecondAt(before));
    const std::uint64_t now = rig.host.NowMicros();
    ASSERT_LE(now - before, kFrameMicros);
    // The next full second changes only when this step has reached or crossed one, so each second
    // is noted once.
    if (rig.machine.clock().NextSecondAt(now) != rig.machine.clock().NextSecondAt(before))
      seconds_seen.push_back(rig.machine.clock().Now(now).second);
    before = now;
  }
  // The script waits 2.5 seconds and the move after it takes no time, so the last step must be cut
  // short to end at 2,500,000.
  EXPECT_EQ(rig.host.NowMicros(), 2500000u) << "the wait ends exactly, never past";
  EXPECT_EQ(seconds_seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(rig.machine.clock().Now(rig.host.NowMicros()).second, 2);
}

TEST(HeadlessHost, RetraceSyncGivesExactlyOneFrameAndTakesNoLines) {
  HeadlessRig rig("move 5 5\n");
  // Bit 0x08 of the input status is the vertical retrace. Polling it has to let virtual time pass,
  // or the loops below would never end.
  auto in_retrace = [&] { return (rig.machine.ReadInputStatus() & 0x08) != 0; };
  // First leaves a retrace already under way, then waits for the next one to begin. With the
  // second loop alone, repeated calls could return within the same retrace.
  auto sync = [&] {
    while (in_retrace()) {
    }
    while (!in_retrace()) {
    }
  };
  // Brings the machine to the start of a retrace, so the steps counted below begin at a known
  // point.
  sync();
  std::uint64_t last_frame = rig.machine.FrameCount();
  for (int step = 0; step < 100; ++step) {
    sync();
    const std::uint64_t frame = rig.machine.FrameCount();
    ASSERT_EQ(frame, last_frame + 1) << "step " << step;
    last_frame = frame;
  }
  EXPECT_EQ(rig.host.lines_taken(), 0u);
}

TEST(HeadlessHost, TimeWaitMovesOneFrameAndTakesNoLines) {
  HeadlessRig rig("wait 1\nmove 5 5\n");
  // The deadline is a whole second away, yet a wait for time returns after one frame; the caller
  // has to call again until its time has come.
  rig.host.Wait(rig.machine, WaitReason::Time, 1000000);
  EXPECT_EQ(rig.host.NowMicros(), kFrameMicros);
  rig.host.Wait(rig.machine, WaitReason::Time, kFrameMicros + 10);
  EXPECT_EQ(rig.host.NowMicros(), kFrameMicros + 10) << "stops at the deadline";
  // Even the scripted wait at the top stays untaken, because only a wait for input moves the
  // script on.
  EXPECT_EQ(rig.host.lines_taken(), 0u);
}

TEST(HeadlessHost, RetraceAndTimeCountAgainstAPendingWait) {
  HeadlessRig rig("wait 0.05\nkey a\n");
  rig.host.Wait(rig.machine, WaitReason::Input, 1000000);
  // The input wait took the line of 50,000 microseconds and passed one frame of it.
  EXPECT_EQ(rig.host.pending_wait_us(), 50000 - kFrameMicros);
  // A retrace wait runs right up to its deadline. Virtual time is then 40,000, which leaves 10,000
  // of the scripted wait.
  rig.host.Wait(rig.machine, WaitReason::Retrace, 40000);
  EXPECT_EQ(rig.host.pending_wait_us(), 10000u);
  rig.host.Wait(rig.machine, WaitReason::Time, 1000000);
  // One more frame uses up the remaining 10,000; the rest stops at zero and does not wrap round,
  // although it is unsigned.
  EXPECT_EQ(rig.host.pending_wait_us(), 0u);
  rig.host.Wait(rig.machine, WaitReason::Input, 1000000);
  EXPECT_EQ(rig.host.lines_taken(), 2u);
  EXPECT_EQ(rig.machine.ReadKey(), (console::KeyPress{'a', 0}));
}

// The keyboard buffer holds what the BIOS can: a key with its modifiers, but no character
// beyond Latin-1, which only a command is sent.
TEST(HeadlessHost, TheKeyboardBufferTakesModifiersButNoCharacterBeyondLatin1) {
  HeadlessRig rig("type a\xE2\x82\xAC\xC3\xA9\nkey ctrl+left\n");
  // One wait for each script line: the first types the text, the second presses the key.
  rig.host.Wait(rig.machine, WaitReason::Input, 1000000);
  rig.host.Wait(rig.machine, WaitReason::Input, 1000000);
  EXPECT_EQ(rig.machine.keyboard().Pop(), (console::KeyPress{'a', 0}));
  EXPECT_EQ(rig.machine.keyboard().Pop(), (console::KeyPress{0xE9, 0}));
  EXPECT_EQ(rig.machine.keyboard().Pop(),
            (console::KeyPress{0, console::scan::kLeft, console::modifier::kCtrl}));
  EXPECT_TRUE(rig.machine.keyboard().Empty());
}

TEST(HeadlessHost, ClockAndSnapshotLinesAreDoneOnTheWayToInput) {
  // Lends only its folder and error stream. The script needs the folder's path for the snapshot,
  // so a second host is made once that is known.
  HeadlessRig rig("");
  const auto shot = rig.folder.path() / "shot.png";
  HeadlessHost host(Script("wait 0\nclock 23:59:58\nsnapshot " + shot.string() +
                           "\nclock 10:00:00 01-02-2027\nmove 3 3\n"),
                    rig.err);
  machine::Machine machine(host, {rig.folder.path(), rig.folder.path()});
  machine.clock().SetVirtual({2026, 12, 22, 9, 5, 0}, 0);
  machine.SetVideoMode(console::VideoMode::Graphics);
  // A single wait for input runs through the empty wait, both clock lines and the snapshot, and
  // stops at the move, the first line that is input.
  host.Wait(machine, WaitReason::Input, 1000000);
  EXPECT_EQ(host.lines_taken(), 5u);
  // The later clock line wins. Its date is written month first, so 01-02 becomes month 1, day 2.
  EXPECT_EQ(machine.clock().Now(host.NowMicros()), (machine::CivilTime{2027, 1, 2, 10, 0, 0}));
  EXPECT_TRUE(ReadPngIndices(shot));
}

TEST(HeadlessHost, ClockWithoutDateKeepsTheDay) {
  HeadlessRig rig("clock 23:59:59\nmove 1 1\n");
  rig.host.Wait(rig.machine, WaitReason::Input, 1000000);
  EXPECT_EQ(rig.machine.clock().Now(rig.host.NowMicros()),
            (machine::CivilTime{2026, 12, 22, 23, 59, 59}));
}

TEST(HeadlessHost, UnwritableSnapshotEndsTheRunAsAFailure) {
  HeadlessRig rig("snapshot /no/such/folder/x.png\nmove 1 1\n");
  try {
    rig.host.Wait(rig.machine, WaitReason::Input, 1000000);
    FAIL() << "expected PowerOff";
  } catch (const machine::PowerOff& off) {
    // Status 1 sets this apart from a script that simply ran out, which ends with 0.
    EXPECT_EQ(off.status, 1);
  }
  EXPECT_NE(rig.err.str().find("cannot write snapshot '/no/such/folder/x.png'"), std::string::npos)
      << rig.err.str();
}

TEST(HeadlessHost, CommandWaitsTakeLinesInRealTimeAndLeaveVirtualTimeAlone) {
  HeadlessRig rig("wait 0.03\nwait 0.02\nkey x\n");
  int fds[2];
  // Nothing is written to the pipe, so its read end never becomes ready and the host is left to
  // its own timing.
  ASSERT_EQ(::pipe(fds), 0);
  // The first wait began before the command: what is left of it passes in real time.
  rig.host.Wait(rig.machine, WaitReason::Input, 1000000);
  // Taken after the first frame of the scripted wait, so the check below shows that waiting for a
  // command adds no virtual time.
  const std::uint64_t virtual_now = rig.host.NowMicros();
  int calls = 0;
  // The bound on calls makes a host that stops taking lines fail the test instead of hanging it.
  while (rig.host.lines_taken() < 3 && calls < 1000) {
    rig.host.WaitForCommand(rig.machine, Wake(rig.machine, fds[0]), 0);
    ++calls;
  }
  EXPECT_EQ(rig.host.lines_taken(), 3u);
  EXPECT_EQ(rig.host.pending_wait_us(), 0u);
  EXPECT_EQ(rig.host.NowMicros(), virtual_now);
  // No command runs on this bare machine, so the key lands in the keyboard buffer.
  EXPECT_EQ(rig.machine.keyboard().Pop(), (console::KeyPress{'x', 0}));
  // Used up during a command: the host keeps polling rather than switching off.
  EXPECT_NO_THROW(rig.host.WaitForCommand(rig.machine, Wake(rig.machine, fds[0]), 0));
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(HeadlessHost, AWaitACommandCutIntoGoesOnInVirtualTimeFromWhereItStood) {
  HeadlessRig rig("wait 1\nmove 1 1\n");
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  rig.host.Wait(rig.machine, WaitReason::Input, 1000000);
  const std::uint64_t left = rig.host.pending_wait_us();
  // Exactly one frame has passed, so nearly the whole second is still to come when the command
  // starts.
  ASSERT_EQ(left, 1000000 - kFrameMicros);
  // The command runs a while (real time) and ends before the wait would have.
  for (int i = 0; i < 3; ++i) rig.host.WaitForCommand(rig.machine, Wake(rig.machine, fds[0]), 0);
  // Real time spent on the command is not taken off a wait that outlasts it, so the virtual run
  // does not depend on how long the command took.
  EXPECT_EQ(rig.host.pending_wait_us(), left);
  EXPECT_EQ(rig.host.NowMicros(), kFrameMicros);
  while (rig.host.lines_taken() < 2) rig.host.Wait(rig.machine, WaitReason::Input, 1000000);
  EXPECT_EQ(rig.host.NowMicros(), 1000000u) << "the move comes when the whole second is over";
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(HeadlessHost, TimeABusyShellRunsPastAWaitComesOffTheNextWait) {
  // A fade (retrace waits) that runs 50 ms past the first wait uses up the second one too, so
  // the key comes when both waits together are over; input in between starts time afresh.
  struct Case {
    const char* script;
    // The virtual time at which the key must reach the keyboard buffer.
    std::uint64_t key_at_us;
  } cases[] = {
      {"wait 0.05\nwait 0.05\nkey a\n", 100000},
      {"wait 0.05\nwait 0.08\nkey a\n", 130000},
      {"wait 0.05\nmove 1 1\nwait 0.05\nkey a\n", 150000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    HeadlessRig rig(c.script);
    rig.host.Wait(rig.machine, WaitReason::Input, 1000000);  // takes the first wait
    // Runs to 100,000, which is 50,000 past the end of the first wait. In the second case that
    // leaves 80,000 - 50,000 = 30,000, so the key comes at 130,000. In the third the move drops
    // the excess, and the full 50,000 runs from 100,000 to 150,000.
    rig.host.Wait(rig.machine, WaitReason::Retrace, 100000);
    while (rig.machine.keyboard().Empty()) rig.host.Wait(rig.machine, WaitReason::Input, 1000000);
    EXPECT_EQ(rig.host.NowMicros(), c.key_at_us);
  }
}

}  // namespace
}  // namespace bevel::frontend
