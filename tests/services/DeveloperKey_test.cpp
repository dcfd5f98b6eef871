/*
 * Checks that DeveloperKey runs its bound calls when its key goes down, with the wallet's money as
 * the visible effect. Load builds a scene that binds the key to UIManager.AddMoney, and the tests
 * then feed key events into the world's input. The component reacts while frames are stepped, so
 * each test calls Frames between a key event and reading the money.
 */
#include "services/DeveloperKey.h"

#include <gtest/gtest.h>

#include <string>

#include "GameTypes.h"
#include "economy/UIManager.h"
#include "framework/GameController.h"
#include "framework/Singleton.h"
#include "platform/app/EngineTypes.h"
#include "platform/input/Input.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

using engine::KeyCode;

namespace {

// The developer shortcut as a level binds it: key M gives the wallet its developer gift.
std::string SceneWithKey(const std::string& key) {
  // The key name is pasted in unescaped, so it must not contain a quote or a backslash.
  return R"({"objects": [
  {"name": "Wallet", "components": {"UIManager": {}}},
  {"name": "Dev", "components": {"DeveloperKey": {"key": ")" +
         key + R"(", "onKeyDown": [{"target": "Wallet", "call": "UIManager.AddMoney"}]}}}
]})";
}

class DeveloperKeyTest : public test_support::WorldFixture {
 protected:
  static void SetUpTestSuite() {
    engine::reflect::RegisterEngineTypes();
    RegisterGameTypes();
  }

  void SetUp() override { WorldFixture::SetUp(); }

  void Load(const std::string& key) {
    engine::reflect::ReadError error;
    ASSERT_TRUE(engine::reflect::SceneLoader::LoadText(scene(), SceneWithKey(key), "Dev.scene.json", &error))
        << error.Text();
    Frames(1);
  }

  int Money() { return scene().Find("Wallet")->GetComponent<UIManager>()->money; }
  void Press(KeyCode key) { world().input().KeyDown(key); }
  void Release(KeyCode key) { world().input().KeyUp(key); }
};

TEST_F(DeveloperKeyTest, EachPressOfTheKeyRunsTheBoundCallsOnce) {
  Load("M");
  Press(KeyCode::M);
  Frames(1);
  EXPECT_EQ(Money(), 1000);
  Frames(10);  // held down
  EXPECT_EQ(Money(), 1000);
  // The release gets a frame of its own, so the next press counts as a new one and adds another
  // 1000.
  Release(KeyCode::M);
  Frames(1);
  Press(KeyCode::M);
  Frames(1);
  EXPECT_EQ(Money(), 2000);
}

TEST_F(DeveloperKeyTest, OtherKeysDoNothing) {
  Load("M");
  Press(KeyCode::N);
  Press(KeyCode::Space);
  Frames(2);
  EXPECT_EQ(Money(), 0);
}

TEST_F(DeveloperKeyTest, AnUnknownKeyNameIsReportedAndNeverFires) {
  // "Mm" begins with the valid name "M", so pressing M below shows that a partial match is not
  // enough.
  Load("Mm");
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "DeveloperKey on Dev: unknown key name \"Mm\"; it does nothing."));
  Press(KeyCode::M);
  Frames(2);
  EXPECT_EQ(Money(), 0);
}

}  // namespace
