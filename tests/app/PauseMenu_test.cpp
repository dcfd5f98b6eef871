// The pause menu of the shipped game: the pause key and the menu's buttons, the frozen level
// behind it, and the ways out (go on, settings, play the level again, leave).
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "framework/PauseMenu.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "support/GameSceneFixture.h"

using namespace engine;

namespace {

// Plays the shipped level with scripted keys and clicks, and checks that pausing stops the world's
// clock while the menu still answers. SetUp loads the scene, then creates the scripted input and
// lets a second pass before a test acts. Press and Tap feed input and run frames so the game can
// react to it. Menu, Find and Shown look their objects up afresh on each call, so they still work
// after Restart has loaded the level again.
class PauseMenuTest : public test_support::GameSceneFixture {
 protected:
  void SetUp() override {
    GameSceneFixture::SetUp();
    LoadShippedScene();
    input_ = std::make_unique<ScriptedInput>();
    Seconds(1.0f);
  }

  PauseMenu& Menu() { return *scene().FindObjectOfType<PauseMenu>(); }
  // "Root/Child/...": the root by name, then the path below it.
  SceneObject& Find(std::string_view path) {
    // "PauseScreen/Panel/Quit" splits into the root "PauseScreen" and the path "Panel/Quit" below
    // it. Without a slash, npos makes substr take the whole text, and the root's own node is the
    // result.
    const std::size_t slash = path.find('/');
    SceneObject* root = nullptr;
    for (SceneObject* candidate : scene().RootObjects())
      if (candidate->name() == path.substr(0, slash)) root = candidate;
    Node* node = root && slash != std::string_view::npos ? root->node().Find(path.substr(slash + 1))
                                                         : (root ? &root->node() : nullptr);
    EXPECT_NE(node, nullptr) << path;
    return node->sceneObject();
  }
  bool Shown(const char* path) { return Find(path).activeInHierarchy(); }

  void Press(KeyCode key) {
    // The key is down for one frame and up for the next, so a second Press of the same key counts
    // as a new press.
    input_->KeyDown(key);
    Frames(1);
    input_->KeyUp(key);
    Frames(1);
  }

  void Tap(const char* path) {
    const PixelRect area = Find(path).GetComponent<RectTransform>()->worldRect();
    input_->Click(Vec2(area.x + 0.5f * area.width, area.y + 0.5f * area.height));
    Frames(2);
  }

  std::unique_ptr<ScriptedInput> input_;
};

TEST_F(PauseMenuTest, TheKeyStopsTheGameUnderTheMenuAndTheSameKeyGoesOn) {
  // Each round must end unpaused, because the next key is expected to pause again.
  for (const KeyCode key : {KeyCode::Escape, KeyCode::P}) {
    Press(key);
    ASSERT_TRUE(Menu().IsPaused());
    EXPECT_TRUE(world().paused());
    EXPECT_TRUE(Shown("PauseScreen/Panel"));
    const double frozenAt = Time::timeAsDouble();
    Seconds(2.0f);
    EXPECT_EQ(Time::timeAsDouble(), frozenAt) << "the level stands still behind the menu";

    Press(key);
    EXPECT_FALSE(world().paused());
    EXPECT_FALSE(Shown("PauseScreen/Panel"));
    Seconds(0.5f);
    EXPECT_GT(Time::timeAsDouble(), frozenAt);
  }
}

TEST_F(PauseMenuTest, TheButtonsPauseGoOnAndOpenTheSettingsOverTheMenu) {
  Tap("PauseScreen/PauseButton");
  ASSERT_TRUE(world().paused());
  Tap("PauseScreen/Panel/Settings");
  EXPECT_TRUE(Shown("SettingsScreen/Panel")) << "the settings answer while the game stands still";
  EXPECT_TRUE(world().paused());
  Find("SettingsScreen/Panel").SetActive(false);
  Tap("PauseScreen/Panel/Resume");
  EXPECT_FALSE(world().paused());
  EXPECT_FALSE(Shown("PauseScreen/Panel"));
}

TEST_F(PauseMenuTest, RestartPlaysTheLevelAgainAndQuitEndsTheGame) {
  // The id is kept rather than a reference, since the reload replaces the menu object.
  const ObjectId menuBefore = Menu().GetInstanceID();
  Press(KeyCode::Escape);
  Tap("PauseScreen/Panel/Restart");
  EXPECT_FALSE(world().paused()) << "the level is played again, not paused";
  Seconds(3.0f);
  EXPECT_NE(Menu().GetInstanceID(), menuBefore) << "the level was loaded again";
  EXPECT_FALSE(Menu().IsPaused());

  // Quit is pressed in the reloaded level, so the new menu has to work too.
  Press(KeyCode::Escape);
  Tap("PauseScreen/Panel/Quit");
  EXPECT_TRUE(world().quitRequested());
}

}  // namespace
