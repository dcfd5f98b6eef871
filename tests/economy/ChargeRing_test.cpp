/*
 * Checks how elapsed and total time become a ring's progress, and how that progress becomes its
 * fill in either direction.
 */
#include "economy/ChargeRing.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ChargeRingTest, TheRingShowsThePartOfTheWaitDoneClampedAndInFractions) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // A total of zero, below zero or NaN counts as finished, while a NaN elapsed time counts as not
  // begun. Running down is one minus the progress: 1 of 3 gives 1/3 and 2/3.
  const struct {
    float elapsed, total, progress, runningDown;
  } cases[] = {
      {0.0f, 1.0f, 0.0f, 1.0f},   {0.25f, 1.0f, 0.25f, 0.75f}, {1.0f, 3.0f, 1.0f / 3.0f, 2.0f / 3.0f},
      {1.0f, 1.0f, 1.0f, 0.0f},   {5.0f, 1.0f, 1.0f, 0.0f},    {-1.0f, 1.0f, 0.0f, 1.0f},
      {0.0f, 0.0f, 1.0f, 0.0f},   {2.0f, -1.0f, 1.0f, 0.0f},   {0.5f, kNaN, 1.0f, 0.0f},
      {kNaN, 1.0f, 0.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.elapsed << " of " << c.total);
    const float progress = ChargeRing::Progress(c.elapsed, c.total);
    EXPECT_FLOAT_EQ(progress, c.progress);
    EXPECT_FLOAT_EQ(ChargeRing::FillAt(progress, ChargeRing::Direction::Fills), c.progress);
    EXPECT_FLOAT_EQ(ChargeRing::FillAt(progress, ChargeRing::Direction::RunsDown), c.runningDown);
  }
}

}  // namespace
