/*
 * Fixes the conventions of the maths layer: axis directions, the order of Euler turns, angle
 * ranges, clamping and how boxes touch and grow. Rotations are mostly judged by where they carry a
 * vector, not by their components, since different quaternions or angles can describe the same
 * turn. Expected values are worked out by hand or built from simpler rotations.
 */
#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include "platform/core/Bounds3.h"

using namespace engine;

namespace {
void ExpectVec(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}  // namespace

TEST(Math, EulerAxesFollowTheWorldConventions) {
  struct Case {
    Vec3 euler;
    Vec3 forward;  // where the forward axis ends up, computed by hand
  };
  const float s = std::sin(glm::radians(10.0f)), c = std::cos(glm::radians(10.0f));
  const Case cases[] = {
      {{0, 90, 0}, {1, 0, 0}},    // turning right about Y faces +X
      {{0, -90, 0}, {-1, 0, 0}},  //
      {{10, 0, 0}, {0, -s, c}},   // a positive X turn tilts forward down (the camera's look)
      {{90, 0, 0}, {0, -1, 0}},   //
      {{0, 0, 90}, {0, 0, 1}},    // rolling leaves forward alone
  };
  for (const Case& k : cases) ExpectVec(Euler(k.euler) * axis::forward, k.forward);
}

TEST(Math, EulerAppliesZThenXThenY) {
  const Quat q = Euler(30, 40, 50);
  // A quaternion product applies its rightmost factor first, so this reads Z, X, Y from right to
  // left. The test vector has three different components, so that a swapped order shows.
  const Quat manual = AngleAxis(40, axis::up) * AngleAxis(30, axis::right) * AngleAxis(50, axis::forward);
  ExpectVec(q * Vec3(0.3f, -0.2f, 0.9f), manual * Vec3(0.3f, -0.2f, 0.9f));
}

TEST(Math, EulerAnglesRoundTripIntoZeroTo360) {
  const Vec3 cases[] = {{10, 20, 30}, {350, 0, 0}, {0, 270, 0}, {45, 135, 300}, {89, 10, 0}};
  for (const Vec3& e : cases) {
    const Vec3 back = EulerAngles(Euler(e));
    // Compares the effect on a vector, because the angles that come back may differ from those put
    // in and still mean the same rotation.
    ExpectVec(Euler(back) * Vec3(1, 2, 3), Euler(e) * Vec3(1, 2, 3), 1e-4f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
  // Negative angles come back wrapped: -10 becomes 350.
  ExpectVec(EulerAngles(Euler(-10, 0, 0)), {350, 0, 0}, 1e-3f);
}

TEST(Math, LookRotationPointsForwardAndKeepsUp) {
  const Vec3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-2, 0.5f, 3}};
  for (const Vec3& d : directions) {
    const Quat q = LookRotation(d);
    ExpectVec(q * axis::forward, Normalized(d));
    // A level right axis means that the look adds no roll.
    EXPECT_NEAR((q * axis::right).y, 0.0f, 1e-5f) << "right stays level";
    EXPECT_GT((q * axis::up).y, 0.0f);
  }
  // A zero direction has nothing to look at and leaves forward unchanged.
  ExpectVec(LookRotation({0, 0, 0}) * axis::forward, axis::forward);
  ExpectVec(LookRotation({0, 5, 0}) * axis::forward, axis::up);  // parallel to up still looks there
}

TEST(Math, NormalizeUsesTheThreshold) {
  // The length is 5, giving 3/5 and 4/5. The vector of length 1e-6 below falls under the threshold
  // and becomes zero instead of being scaled up.
  ExpectVec(Normalized({3, 0, 4}), {0.6f, 0, 0.8f});
  ExpectVec(Normalized({1e-6f, 0, 0}), {0, 0, 0});
  ExpectVec(Normalized({0, 0, 0}), {0, 0, 0});
}

TEST(Math, SlerpAndLerpTakeTheShortWayAndClamp) {
  const Quat a = Euler(0, 10, 0), b = Euler(0, 350, 0);
  // From 10 to 350 the short way is 20 degrees through 0, so the midpoint is 0; the long way would
  // give 180.
  EXPECT_NEAR(EulerAngles(Slerp(a, b, 0.5f)).y, 0.0f, 1e-3f);
  // A factor of 2 is clamped to 1 and lands on the end rotation.
  EXPECT_NEAR(Angle(Slerp(a, b, 2.0f), b), 0.0f, 1e-2f);
  EXPECT_NEAR(EulerAngles(Lerp(Euler(0, 0, 0), Euler(0, 90, 0), 0.5f)).y, 45.0f, 1e-3f);
  ExpectVec(Lerp(Vec3(0), Vec3(10), 1.5f), Vec3(10));
  ExpectVec(LerpUnclamped(Vec3(0), Vec3(10), 1.5f), Vec3(15));
  // The difference is signed and takes the short way: +20, not -340.
  EXPECT_NEAR(DeltaAngle(350, 10), 20.0f, 1e-5f);
  EXPECT_NEAR(Angle(axis::forward, axis::right), 90.0f, 1e-4f);
}

TEST(Bounds3, IntersectsIncludesTouchingFaces) {
  // The arguments are centre and full size, so this box spans -1 to 1 on each axis. A box of size
  // 2 centred at x = 2 starts at 1 and touches it; at 2.01 it starts at 1.01 and misses.
  const Bounds3 a({0, 0, 0}, {2, 2, 2});
  struct Case {
    Bounds3 other;
    bool overlaps;
  };
  const Case cases[] = {
      {Bounds3({1.5f, 0, 0}, {1, 1, 1}), true},
      {Bounds3({2, 0, 0}, {2, 2, 2}), true},  // faces touch
      {Bounds3({2.01f, 0, 0}, {2, 2, 2}), false},
      {Bounds3({0, 3, 0}, {1, 1, 1}), false},
      {Bounds3({0, 0, 0}, {0.1f, 0.1f, 0.1f}), true},  // inside
  };
  for (const Case& k : cases) {
    EXPECT_EQ(a.Intersects(k.other), k.overlaps);
    // Asked both ways round, as the answer may not depend on which box asks.
    EXPECT_EQ(k.other.Intersects(a), k.overlaps);
  }
}

TEST(Bounds3, EncapsulateGrowsFromTheCentre) {
  // Starts as a single point. Adding (3, 1, 1) stretches x to 1..3, and the box spanning -1 to 1
  // then pulls the minimum down to -1 while the maximum stays at (3, 1, 1).
  Bounds3 b({1, 1, 1}, {0, 0, 0});
  b.Encapsulate(Vec3(3, 1, 1));
  b.Encapsulate(Bounds3({0, 0, 0}, {2, 2, 2}));
  ExpectVec(b.min(), {-1, -1, -1});
  ExpectVec(b.max(), {3, 1, 1});
  EXPECT_TRUE(b.Contains({2, 0, 0}));
  // Outside on y alone, where the box ends at 1.
  EXPECT_FALSE(b.Contains({2, 2, 0}));
}
