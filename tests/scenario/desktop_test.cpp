// The desktop picture as the real binary draws it on the test desktop.
#include <gtest/gtest.h>

#include "support/scenario.hpp"

namespace bevel {
namespace {

using testing::Scenario;
namespace scheme = testing::scheme;

TEST(DesktopScenario, BuildsTheWholeDesktop) {
  Scenario desk;
  const Scenario::Result result = desk.Run("wait 1\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const auto png = desk.Snapshot();
  ASSERT_EQ(png.width, 640);
  EXPECT_EQ(png.At(100, 100), scheme::kBackground);
  EXPECT_EQ(png.At(638, 100), scheme::kBackground);
  EXPECT_EQ(png.At(639, 100), 0);  // the tiling never reaches the last column
  EXPECT_EQ(png.At(300, 460), scheme::kForeground);          // taskbar face
  EXPECT_EQ(png.At(1, 460), scheme::kBorderLight1);          // its light left edge
  EXPECT_EQ(png.At(639, 470), scheme::kBorderLight2);        // its right edge
  EXPECT_EQ(png.At(10, 466), scheme::kIcon);                 // the Run icon
  EXPECT_EQ(png.At(540, 460), scheme::kBorder2);             // the clock box's sunken edge
}

}  // namespace
}  // namespace bevel
