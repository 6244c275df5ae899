/*
 * Checks the layout scaling, random range and distance helpers in Util against worked numbers.
 */
#include <gtest/gtest.h>

#include "Data/GameData.h"
#include "engine/core/random.h"
#include "utility/Util.h"

namespace {

struct FrameCase {
  std::uint32_t w, h;
  double value;
  int axis;
  int want;
};

class DynamicValueTest : public ::testing::TestWithParam<FrameCase> {
 protected:
  // The frame size is global, so it is cleared to keep one case from leaking into later tests.
  void TearDown() override { GameData::CURSTAGEWIDTH = GameData::CURSTAGEHEIGHT = 0; }
};

TEST_P(DynamicValueTest, ScalesTruncatedValueToTheLayoutFrame) {
  const FrameCase& c = GetParam();
  GameData::CURSTAGEWIDTH = c.w;
  GameData::CURSTAGEHEIGHT = c.h;
  EXPECT_EQ(Util::GetDynamicValue(nullptr, c.value, c.axis), c.want);
}

// Axis 1 scales by width / 800, and the other values by height / 480: 400 becomes 480 at width
// 960. The result is cut to a whole number, so 1 * 1.5 gives 1.
INSTANTIATE_TEST_SUITE_P(Frames, DynamicValueTest,
                         ::testing::Values(FrameCase{800, 480, 703, 1, 703}, FrameCase{800, 480, 97.65, 1, 97},
                                           FrameCase{800, 480, -44, 2, -44}, FrameCase{800, 480, 383.5, 2, 383},
                                           FrameCase{960, 720, 400, 1, 480}, FrameCase{960, 720, 100, 2, 150},
                                           FrameCase{960, 720, 1, 2, 1}, FrameCase{960, 720, 100, 0, 150},
                                           FrameCase{960, 720, 100, 3, 150}, FrameCase{0, 0, 500, 1, 0}));

TEST(UtilTest, RandomIntHitsBothEndsAndNothingOutside) {
  eng::Random::shared().seed(11);
  bool low = false, high = false;
  for (int i = 0; i < 20000; ++i) {
    const int v = Util::randomInt(1, 100);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 100);
    low |= v == 1;
    high |= v == 100;
  }
  EXPECT_TRUE(low);
  EXPECT_TRUE(high);
  EXPECT_EQ(Util::randomInt(5, 4), 5) << "an empty range gives its low end";
}

// The arguments are x1, x2, y1, y2, giving sides 3 and 4. Read as two (x, y) pairs they would give
// 1.
TEST(UtilTest, DistanceTakesBothXsFirst) { EXPECT_DOUBLE_EQ(Util::DistanceTwoPoints(3, 0, 4, 0), 5.0); }

}  // namespace
