/*
 * Checks civil times parsed from text and a virtual clock that runs on from one as the given
 * microseconds advance.
 */
#include "machine/machine_clock.hpp"

#include <gtest/gtest.h>

namespace bevel::machine {
namespace {

TEST(MachineClock, VirtualTimeAndTexts) {
  MachineClock clock;
  const auto start = ParseCivilTime("23:59:58 12-31-2026");
  ASSERT_TRUE(start);
  clock.SetVirtual(*start, 1000);
  EXPECT_EQ(TimeText(clock.Now(1000)), "23:59:58");
  // 1,999,999 microseconds have passed since 1000, which still counts as one second.
  EXPECT_EQ(TimeText(clock.Now(2'000'999)), "23:59:59");
  EXPECT_EQ(clock.NextSecondAt(1500), 1'001'000u);
  const CivilTime later = clock.Now(3'001'000);
  EXPECT_EQ(TimeText(later), "00:00:01");
  EXPECT_EQ(DateText(later), "01-01-2027");
  for (const char* bad : {"24:00:00", "12:60:00", "1:00:00", "12:00:00 02-30-2026", "x"})
    EXPECT_FALSE(ParseCivilTime(bad)) << bad;
}

}  // namespace
}  // namespace bevel::machine
