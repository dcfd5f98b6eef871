/*
 * Feeds scripted axes, keys and gamepad buttons into the input system and checks what the game's
 * static input functions report. Axis values can be read as soon as they are set, whereas button
 * presses are seen after the next frame's input phase. The scripted input is created on first use
 * and dropped before the world is torn down, so a rebuilt world gets a fresh one.
 */
#include "player/InputManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "support/WorldFixture.h"

using engine::GamepadButton;
using engine::KeyCode;

namespace {

class InputManagerTest : public test_support::WorldFixture {
 protected:
  void TearDown() override {
    // Some tests call TearDown and SetUp between their cases; dropping the script here keeps a key
    // held in one case from reaching the next.
    script_.reset();
    WorldFixture::TearDown();
  }
  engine::ScriptedInput& Script() {
    if (!script_) script_.emplace();
    return *script_;
  }
  std::optional<engine::ScriptedInput> script_;
};

TEST_F(InputManagerTest, EachPropertyReadsItsOwnAxis) {
  struct Case {
    const char* axis;
    float (*read)();
  };
  const Case cases[] = {
      {"Horizontal", &InputManager::InputX},
      {"Vertical", &InputManager::InputY},
      {"HorizontalPad", &InputManager::InputXPad},
      {"VerticalPad", &InputManager::InputYPad},
  };
  for (const Case& set : cases) {
    SCOPED_TRACE(set.axis);
    Script().ClearAxes();
    Script().SetAxis(set.axis, -0.25f);
    // The axis names are compared as pointers, which works because both loops walk the same table.
    // Each axis is set alone and read through all four functions, so a function wired to the wrong
    // axis fails.
    for (const Case& read : cases) EXPECT_EQ(read.read(), read.axis == set.axis ? -0.25f : 0.0f) << read.axis;
  }
}

TEST_F(InputManagerTest, TheJoystickIsOnForAnyDeflectionOfTheMainStickOnly) {
  struct Case {
    const char* name;
    float x, y, padX;
    bool on;
  };
  // Each row writes all three axes, so nothing carries over from the row before.
  const Case cases[] = {
      {"at rest", 0.0f, 0.0f, 0.0f, false},
      {"full up", 0.0f, 1.0f, 0.0f, true},
      // Its square would round to zero.
      {"a hair to the left", -1e-30f, 0.0f, 0.0f, true},
      {"a hair down", 0.0f, -1e-30f, 0.0f, true},
      {"the second pad only", 0.0f, 0.0f, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script().SetAxis("Horizontal", c.x);
    Script().SetAxis("Vertical", c.y);
    Script().SetAxis("HorizontalPad", c.padX);
    EXPECT_EQ(InputManager::IsOn(), c.on);
  }
}

TEST_F(InputManagerTest, PushIsAskedForOnTheFramePushKeysOrTheGamepadsSouthButtonGoDown) {
  struct Case {
    const char* name;
    std::function<void()> press;
    bool pushes;
  };
  // The lambdas fetch the script and the world when they are called, after the world has been
  // rebuilt for their case.
  const Case cases[] = {
      {"Space", [this] { Script().KeyDown(KeyCode::Space); }, true},
      {"another key", [this] { Script().KeyDown(KeyCode::E); }, false},
      {"gamepad south", [this] { world().input().GamepadButtonDown(0, GamepadButton::South); }, true},
      {"gamepad east", [this] { world().input().GamepadButtonDown(0, GamepadButton::East); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.press();
    EXPECT_FALSE(InputManager::PushDown()) << "presses arrive at the next input phase";
    Frames(1);
    EXPECT_EQ(InputManager::PushDown(), c.pushes);
    // Nothing releases the button, so this second frame separates the moment of pressing from the
    // state of being held.
    Frames(1);
    EXPECT_FALSE(InputManager::PushDown()) << "a held button asks once";
  }
}

TEST_F(InputManagerTest, PushFollowsItsBindings) {
  // Rebinding replaces the keys of the action instead of adding to them, which is why Space no
  // longer pushes.
  ASSERT_TRUE(engine::Input::Rebind("Push", {KeyCode::P}));
  Script().KeyDown(KeyCode::Space);
  Frames(1);
  EXPECT_FALSE(InputManager::PushDown());
  Script().KeyDown(KeyCode::P);
  Frames(1);
  EXPECT_TRUE(InputManager::PushDown());
}

TEST_F(InputManagerTest, ABindingsFileWithoutPushStillPushesWithSpace) {
  const std::string path = data_->Path() + "/input.json";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(path) << R"({"buttons": {"Left": ["J"], "Right": ["L"], "Up": ["I"], "Down": ["K"]}})";
  world().input().LoadBindings(path);
  Script().KeyDown(KeyCode::Space);
  Frames(1);
  // Loading a file that doesn't name an action leaves that action with its default keys.
  EXPECT_TRUE(InputManager::PushDown());
}

}  // namespace
