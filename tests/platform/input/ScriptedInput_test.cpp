/*
 * Shows how a script takes over from the real devices for as long as it exists. Creating one lets
 * go of what the devices held and mutes them; its own keys and pointer go through the normal input
 * phase, while axes it sets read back at once. Scripts nest, with the newest one deciding the
 * axes, and destroying it gives control back.
 */
#include "platform/input/ScriptedInput.h"

#include <gtest/gtest.h>

#include <memory>

#include "../ui/UiFixture.h"
#include "platform/input/Input.h"

using namespace engine;

namespace {

class ScriptedInputTest : public ui_test::UiFixture {};

TEST_F(ScriptedInputTest, AScriptReplacesTheDevicesWhileItLives) {
  input().KeyDown(KeyCode::W);
  input().GamepadAxisMoved(0, GamepadAxis::LeftY, 1.0f);
  Frames(10);
  ASSERT_EQ(Input::GetAxis("Vertical"), 1.0f);
  {
    ScriptedInput bot;
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f) << "what the devices held is let go";
    bot.SetAxis("Horizontal", -0.25f);
    // Out of range on purpose: the value is held to 1.
    bot.SetAxis("Vertical", 3.0f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -0.25f) << "set axes read so at once";
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);

    input().KeyDown(KeyCode::Space);  // the devices are not heard
    input().GamepadAxisMoved(0, GamepadAxis::LeftX, 1.0f);
    bot.KeyDown(KeyCode::E);
    Frames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
    EXPECT_EQ(Input::GetAxis("Horizontal"), -0.25f);

    // Set axes override the keys, so they are cleared before W can show on the vertical axis.
    bot.ClearAxes();
    bot.KeyDown(KeyCode::W);  // the script's keys feed the axes as a player's would
    Frames(10);
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  }
  // Destroying the script releases the keys it held. The device's own W and stick from before do
  // not come back either; a fresh event is needed.
  EXPECT_FALSE(Input::GetKey(KeyCode::E));
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
  input().KeyDown(KeyCode::D);
  Frames(10);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f) << "the devices are heard again";
}

TEST_F(ScriptedInputTest, ScriptedPressesTakeTheDevicesPaths) {
  Canvas& canvas = MakeCanvas();
  Button& retry = MakeButton(canvas, "retry", Vec2(0.0f));
  int clicks = 0;
  retry.onClick.Add(retry, "Count", [&] { ++clicks; });
  ScriptedInput bot;
  // A click waits for the next frame like any pointer event, so the count is still 0 right after
  // it.
  bot.Click(Vec2(540, 1200));
  EXPECT_EQ(clicks, 0);
  Frames(1);
  EXPECT_EQ(clicks, 1);

  input().joystick().SetRadius(100);
  bot.PointerDown(Vec2(200, 300));
  bot.PointerMove(Vec2(250, 300));
  Frames(1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);
  bot.SetAxis("Horizontal", -1.0f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f) << "a set axis wins over the script's own joystick";
}

TEST_F(ScriptedInputTest, TheNewestScriptSetsTheAxes) {
  auto outer = std::make_unique<ScriptedInput>();
  outer->SetAxis("Vertical", 0.5f);
  {
    ScriptedInput inner;
    inner.SetAxis("Vertical", -0.5f);
    EXPECT_EQ(Input::GetAxis("Vertical"), -0.5f);
  }
  // The outer script kept its 0.5 while covered, and it applies again without being set anew.
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.5f);
  outer.reset();
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(ScriptedInputTest, AScriptMayOutliveItsInput) {
  auto bot = std::make_unique<ScriptedInput>();
  // The world goes first, so the calls on the script below reach no input and must do nothing
  // harmful, its destruction included. A script created after that reports an error.
  world_.reset();
  bot->SetAxis("Horizontal", 1.0f);
  bot->KeyDown(KeyCode::W);
  bot.reset();
  ScriptedInput orphan;
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "Scripted input needs a running input; nothing it does will be seen."));
}

}  // namespace
