/*
 * Checks a floating on-screen stick by feeding pointer events to the world's input and reading the
 * axes back. Events go in first, then a frame is stepped, and only then are the axes read. The
 * stick belongs to the fixture's world, so a press left unreleased would carry into the next case
 * of a loop.
 */
#include "platform/input/Joystick.h"

#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class JoystickTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // A radius of 100 makes the expected axes easy to read: a drag of 50 gives 0.5, whatever the
    // screen size.
    world().input().joystick().SetRadius(100);
  }
  void Frame() { Frames(1); }
};

TEST_F(JoystickTest, TheKnobsOffsetOverTheRadiusGivesTheAxes) {
  struct Case {
    const char* what;
    Vec2 drag;
    float horizontal, vertical;
  };
  // Beyond the rim the offset is cut to length 1 with its direction kept, so (300, 300) gives
  // 0.7071 on both axes, not 1 and 1.
  const Case cases[] = {
      {"at rest on the base", {0, 0}, 0.0f, 0.0f},
      {"half the radius right", {50, 0}, 0.5f, 0.0f},
      {"half the radius down", {0, -50}, 0.0f, -0.5f},
      {"beyond the rim", {300, 0}, 1.0f, 0.0f},
      {"beyond the rim on a diagonal", {300, 300}, 0.70710677f, 0.70710677f},
  };
  const Vec2 base(400, 600);
  for (const Case& c : cases) {
    world().input().PointerDown(0, base);
    world().input().PointerMove(0, base + c.drag);
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), c.horizontal, 1e-5f) << c.what;
    EXPECT_NEAR(Input::GetAxis("Vertical"), c.vertical, 1e-5f) << c.what;
    EXPECT_LE(glm::length(world().input().joystick().value()), 1.0f + 1e-6f) << c.what;
    world().input().PointerUp(0, base + c.drag);
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f) << c.what << ": released";
  }
}

TEST_F(JoystickTest, ItFloatsToEachPressAndFollowsOnlyItsOwnPointer) {
  world().input().PointerDown(1, Vec2(100, 100));
  world().input().PointerDown(2, Vec2(900, 900));  // a second finger does not take over
  world().input().PointerMove(2, Vec2(1000, 900));
  world().input().PointerMove(1, Vec2(100, 150));
  Frame();
  EXPECT_EQ(world().input().joystick().basePosition(), Vec2(100, 100));
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.5f, 1e-6f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  // Lifting the finger that never had the stick must not release it.
  world().input().PointerUp(2, Vec2(1000, 900));
  Frame();
  EXPECT_TRUE(world().input().joystick().held());

  world().input().PointerUp(1, Vec2(100, 150));
  world().input().PointerDown(0, Vec2(700, 300));
  Frame();
  EXPECT_EQ(world().input().joystick().basePosition(), Vec2(700, 300));
}

TEST_F(JoystickTest, TheRadiusFollowsTheScreensShorterSideUnlessSet) {
  // A stick of its own, because the fixture has already set the radius of the world's one.
  Joystick stick;
  Screen::SetSize(1080, 2400);
  EXPECT_FLOAT_EQ(stick.radius(), Joystick::kRadiusShareOfShortSide * 1080);
  Screen::SetSize(2400, 1080);
  EXPECT_FLOAT_EQ(stick.radius(), Joystick::kRadiusShareOfShortSide * 1080);
  stick.SetRadius(64);
  EXPECT_FLOAT_EQ(stick.radius(), 64);
  // The screen size is static and would otherwise outlast this test.
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

}  // namespace
