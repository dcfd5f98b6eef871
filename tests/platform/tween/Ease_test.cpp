/*
 * Compares the easing curves with known values at the start, the middle and the end, then looks
 * closer at the two families with unusual shapes, Back and Bounce. The last test covers the way
 * from text to an Ease and back through ParseEase and EaseName.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {
struct Point {
  Ease ease;
  float atHalf;  // worked out by hand from the curve's formula
};

// Every ease appears once.
constexpr Point kPoints[] = {
    {Ease::Linear, 0.5f},       {Ease::InSine, 0.2928932f},    {Ease::OutSine, 0.7071068f},
    {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
    {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
    {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
    {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.1339746f},    {Ease::OutCirc, 0.8660254f},
    {Ease::InOutCirc, 0.5f},    {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
    {Ease::InOutBack, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
    {Ease::InOutElastic, 0.5f}, {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
    {Ease::InOutBounce, 0.5f},
};
// Fails the build when an ease is added without a row here. It compares only the number of rows,
// so a repeated ease would go unnoticed.
static_assert(std::size(kPoints) == kEaseCount);
}  // namespace

TEST(Ease, EveryCurveStartsAtZeroPassesItsMidpointAndEndsAtExactlyOne) {
  for (const Point& p : kPoints) {
    SCOPED_TRACE(std::string(EaseName(p.ease)));
    EXPECT_EQ(EaseValue(p.ease, 0.0f), 0.0f);
    // For example, InCubic gives 0.5 cubed, 0.125, and OutCubic mirrors it as 1 - 0.125 = 0.875.
    // The midpoint allows for rounding, while both ends are compared exactly.
    EXPECT_NEAR(EaseValue(p.ease, 0.5f), p.atHalf, 1e-5f);
    EXPECT_EQ(EaseValue(p.ease, 1.0f), 1.0f);
    EXPECT_EQ(EaseValue(p.ease, -0.5f), 0.0f) << "progress is clamped";
    EXPECT_EQ(EaseValue(p.ease, 1.5f), 1.0f);
  }
}

TEST(Ease, BackOvershootsByTheStandardAmountAndBounceLandsOnItsEnd) {
  float highest = 0.0f;
  float lowest = 0.0f;
  // Samples in steps of 0.001, close enough to find the highest and lowest points within the
  // tolerance used below.
  for (int i = 0; i <= 1000; ++i) {
    highest = std::max(highest, EaseValue(Ease::OutBack, i / 1000.0f));
    lowest = std::min(lowest, EaseValue(Ease::InBack, i / 1000.0f));
  }
  // With an overshoot of 1.70158 the Back curves pass their end by about 10 %.
  EXPECT_NEAR(highest, 1.1f, 1e-3f);
  EXPECT_NEAR(lowest, -0.1f, 1e-3f);
  // The last bounce of OutBounce touches 1 from below just before the end.
  EXPECT_NEAR(EaseValue(Ease::OutBounce, 0.999f), 1.0f, 1e-3f);
  EXPECT_LE(EaseValue(Ease::OutBounce, 0.999f), 1.0f);
  // The first arc is 7.5625 times t squared, and 2.75 squared is 7.5625, so the arc reaches 1 at t
  // = 1 / 2.75.
  EXPECT_NEAR(EaseValue(Ease::OutBounce, 1.0f / 2.75f), 1.0f, 1e-5f) << "the first landing";
}

TEST(Ease, NamesFromDataFilesIgnoreCaseAndTheEasePrefix) {
  struct Case {
    const char* text;
    std::optional<Ease> ease;
  };
  // The prefix is removed once, so "easeeaseOutBack" still has one left and fails, and "ease"
  // alone leaves no name. The rest has to match a whole name, which rules out "OutQuadratic".
  const Case cases[] = {
      {"linear", Ease::Linear},
      {"Linear", Ease::Linear},
      {"OutQuad", Ease::OutQuad},
      {"easeOutBack", Ease::OutBack},
      {"EASEINOUTSINE", Ease::InOutSine},
      {"inbounce", Ease::InBounce},
      {"ease", std::nullopt},
      {"OutQuadratic", std::nullopt},
      {"", std::nullopt},
      {"easeeaseOutBack", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseEase(c.text), c.ease) << c.text;
  for (int i = 0; i < kEaseCount; ++i) {
    // The cast relies on the eases being numbered from 0 without gaps.
    const Ease ease = static_cast<Ease>(i);
    EXPECT_EQ(ParseEase(EaseName(ease)), ease) << "names read back";
  }
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}
