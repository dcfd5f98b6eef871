#include "autoplay/Steering.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>

using engine::Vec2;
using engine::Vec3;

namespace {

struct TowardCase {
  const char* name;
  Vec3 from;
  Vec3 target;
  float arrivalRadius;
  Vec2 expected;
};

class SteeringToward : public ::testing::TestWithParam<TowardCase> {};

TEST_P(SteeringToward, GivesFullDeflectionUntilArrival) {
  const TowardCase& c = GetParam();
  const Vec2 stick = Steering::Toward(c.from, c.target, c.arrivalRadius);
  EXPECT_NEAR(stick.x, c.expected.x, 1e-5f);
  EXPECT_NEAR(stick.y, c.expected.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SteeringToward,
                         ::testing::Values(
                             // The vertical axis of the stick is world Z.
                             TowardCase{"forward", {0, 0, 0}, {0, 0, 5}, 0.3f, {0, 1}},
                             TowardCase{"right", {1, 0, 1}, {4, 0, 1}, 0.3f, {1, 0}},
                             // A near target gets the same deflection as a far one: the character walks at one speed.
                             TowardCase{"short hop", {0, 0, 0}, {0.4f, 0, -0.4f}, 0.1f, {0.70710678f, -0.70710678f}},
                             // Heights never matter: a target overhead counts as reached.
                             TowardCase{"overhead", {2, 0, 2}, {2, 7, 2}, 0.3f, {0, 0}},
                             TowardCase{"inside radius", {0, 0, 0}, {0.2f, 0, 0.2f}, 0.3f, {0, 0}},
                             TowardCase{"on the edge", {0, 0, 0}, {0.3f, 0, 0}, 0.3f, {0, 0}},
                             TowardCase{"zero radius on the spot", {1, 2, 3}, {1, 2, 3}, 0.0f, {0, 0}}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

TEST(Steering, AwayFromPointsOppositeTheThreatOnTheGround) {
  const Vec2 stick = Steering::AwayFrom({0, 0, 0}, {3, 5, 4});
  EXPECT_NEAR(stick.x, -0.6f, 1e-5f);
  EXPECT_NEAR(stick.y, -0.8f, 1e-5f);
  EXPECT_EQ(Steering::AwayFrom({1, 0, 1}, {1, 3, 1}), Vec2(0.0f));
}

TEST(Steering, AngleToMeasuresOnTheGroundPlane) {
  const Vec3 forward{0, 0, 1};
  EXPECT_NEAR(Steering::AngleTo({0, 0, 0}, forward, {0, 0, 5}), 0.0f, 1e-3f);
  EXPECT_NEAR(Steering::AngleTo({0, 0, 0}, forward, {5, 0, 0}), 90.0f, 1e-3f);
  EXPECT_NEAR(Steering::AngleTo({0, 0, 0}, forward, {-5, 0, 0}), 90.0f, 1e-3f);
  EXPECT_NEAR(Steering::AngleTo({0, 0, 0}, forward, {0, 0, -5}), 180.0f, 1e-3f);
  // A target high above and ahead is straight ahead; a forward tilted down still faces ahead.
  EXPECT_NEAR(Steering::AngleTo({0, 0, 0}, forward, {0, 9, 1}), 0.0f, 1e-3f);
  EXPECT_NEAR(Steering::AngleTo({0, 0, 0}, glm::normalize(Vec3(0, -1, 1)), {0, 0, 3}), 0.0f, 1e-3f);
  // Standing on the target, or facing straight up or down, gives no angle to correct.
  EXPECT_EQ(Steering::AngleTo({2, 0, 2}, forward, {2, 4, 2}), 0.0f);
  EXPECT_EQ(Steering::AngleTo({0, 0, 0}, {0, 1, 0}, {5, 0, 0}), 0.0f);
}

TEST(Steering, FlatDistanceIgnoresHeight) {
  EXPECT_NEAR(Steering::FlatDistance({0, 0, 0}, {3, 10, 4}), 5.0f, 1e-5f);
  EXPECT_EQ(Steering::FlatDistance({1, 2, 3}, {1, -2, 3}), 0.0f);
}

}  // namespace
