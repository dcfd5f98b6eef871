/*
 * Drives the world's input with raw key, pointer and gamepad events and reads the outcome through
 * the static Input calls. Events are queued on the instance and take effect when a frame is
 * stepped, so the tests alternate between sending events and stepping. Up and down edges last one
 * frame, while held state and stick positions persist until another event changes them. Movement
 * axes combine keys, left stick and on-screen joystick, and the tests pin down the ramp, dead
 * zone, length limit and choice between sources.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include "platform/input/InputBindings.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Frames of 1/60 s; the keys ramp over 0.1 s, six frames.
class InputTest : public test_support::WorldFixture {
 protected:
  Input& input() { return world().input(); }
  void Frame() { Frames(1); }
};

TEST_F(InputTest, KeysAreDownForTheFrameAfterTheEventOnly) {
  input().KeyDown(KeyCode::Space);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space)) << "events wait for the input phase";
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  input().KeyDown(KeyCode::Space);  // a repeat while held
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  input().KeyUp(KeyCode::Space);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST_F(InputTest, MovementKeysRampLikeAStick) {
  input().KeyDown(KeyCode::D);
  Frames(3);  // 0.05 s of 0.1
  // The ramp adds 1/6 per frame, so three frames give 0.5; the tolerance is one such step.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1.0f / 6.0f) << "one frame of slack";
  Frames(4);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);

  input().KeyUp(KeyCode::D);
  // Both events fall in the same frame. The axis goes from 1 straight to -1/6, not to 5/6 as it
  // would if it ramped down through zero.
  input().KeyDown(KeyCode::LeftArrow);  // a reversal starts again from rest
  Frame();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -1.0f / 6.0f, 1e-4f);
  input().KeyDown(KeyCode::A);
  input().KeyDown(KeyCode::W);
  Frames(10);
  // Fully ramped, the pair is (-1, 1) with length 1.414; dividing by that length gives 0.7071 on
  // each axis.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.70710677f, 1e-6f) << "a diagonal is held to unit length";
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.70710677f, 1e-6f);

  input().KeyDown(KeyCode::RightArrow);  // left and right at once cancel out
  Frames(10);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  // Cancelling affects the axis value only: the button itself still reads as held.
  EXPECT_TRUE(Input::GetButton(InputBindings::kLeft));
}

TEST_F(InputTest, TheLeftStickHasADeadZoneAndThePadAxesComeFromTheRightStick) {
  struct Case {
    float x, y;
    float horizontal, vertical;
  };
  // The first row is about 0.18 long, under the dead zone. The last is 1.414 long and is cut back
  // to length 1.
  const Case cases[] = {
      {0.15f, 0.1f, 0.0f, 0.0f},  // inside the dead zone of 0.2
      {0.6f, 0.0f, 0.5f, 0.0f},   // (0.6 - 0.2) / 0.8
      {0.0f, -1.0f, 0.0f, -1.0f},
      {1.0f, 1.0f, 0.70710677f, 0.70710677f},
  };
  for (const Case& c : cases) {
    input().GamepadAxisMoved(0, GamepadAxis::LeftX, c.x);
    input().GamepadAxisMoved(0, GamepadAxis::LeftY, c.y);
    // The right stick gets the opposite x, so HorizontalPad would have the wrong sign if it were
    // read from the left stick.
    input().GamepadAxisMoved(0, GamepadAxis::RightX, -c.x);
    input().GamepadAxisMoved(0, GamepadAxis::RightY, c.y);
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), c.horizontal, 1e-5f) << c.x << ", " << c.y;
    EXPECT_NEAR(Input::GetAxis("Vertical"), c.vertical, 1e-5f) << c.x << ", " << c.y;
    EXPECT_NEAR(Input::GetAxis("HorizontalPad"), -c.horizontal, 1e-5f) << c.x << ", " << c.y;
  }
}

TEST_F(InputTest, TheSourcePushedFurthestDrivesTheMovementAxes) {
  input().joystick().SetRadius(100);
  input().GamepadAxisMoved(0, GamepadAxis::LeftX, 0.6f);  // 0.5 after the dead zone
  input().PointerDown(0, Vec2(500, 500));
  // The drag covers 80 of the radius of 100, and a smaller y means down. Its 0.8 beats the stick's
  // 0.5, and the horizontal axis reads 0 because the sources are not mixed.
  input().PointerMove(0, Vec2(500, 420));  // 0.8 down
  Frame();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.0f, 1e-6f);
  EXPECT_NEAR(Input::GetAxis("Vertical"), -0.8f, 1e-6f);
  input().PointerUp(0, Vec2(500, 420));
  Frame();
  // No new gamepad event is needed: the stick's last position still counts once the pointer lets
  // go.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-6f);
}

TEST_F(InputTest, PointerButtonsReportEveryPress) {
  input().PointerDown(0, Vec2(10, 20));
  Frame();
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_TRUE(Input::GetPointer());
  EXPECT_EQ(Input::pointerPosition(), Vec2(10, 20));
  input().PointerUp(0, Vec2(30, 40));
  Frame();
  EXPECT_TRUE(Input::GetPointerUp());
  EXPECT_FALSE(Input::GetPointer());
  EXPECT_FALSE(Input::GetPointerDown());
}

TEST_F(InputTest, AnUnknownAxisReadsZeroAndIsReportedOnce) {
  EXPECT_EQ(Input::GetAxis("Horizontl"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Horizontl"), 0.0f);
  EXPECT_EQ(log_.Count(LogLevel::Warning, "There is no input axis named \"Horizontl\"; it reads 0."), 1u);
}

TEST_F(InputTest, GamepadButtonsAreDownForOneFrame) {
  input().GamepadButtonDown(0, GamepadButton::South);
  Frame();
  EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::South));
  Frame();
  EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::South));
  EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::South));
  input().GamepadButtonUp(0, GamepadButton::South);
  Frame();
  EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::South));
}

TEST_F(InputTest, TheInputIsTheWindowsSinkWhileItLives) {
  EXPECT_EQ(InputSink::Installed(), &input());
  // Destroying the world ends its input, so input() must not be called after this. The static
  // reads have to cope with there being none.
  world_.reset();
  EXPECT_EQ(InputSink::Installed(), nullptr);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

}  // namespace
