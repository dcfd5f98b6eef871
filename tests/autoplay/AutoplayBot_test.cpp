#include "autoplay/AutoplayBot.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "autoplay/Steering.h"
#include "defense/Enemy.h"
#include "framework/GameController.h"
#include "framework/LevelController.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "player/PlayerController.h"
#include "player/Shelf.h"
#include "player/Stacker.h"
#include "support/WorldFixture.h"

namespace {

// A bare level built in code: the player at the origin with room for three bombs and a bomb
// shelf 4 m to its right. The shelf has no trigger volume, so it is a place to go to and no more.
class AutoplayBotTest : public test_support::WorldFixture {
 protected:
  static constexpr float kShelfX = 4.0f;

  void SetUp() override {
    WorldFixture::SetUp();
    world().RegisterScene("Small", [](engine::Scene& scene) { BuildLevel(scene); });
    ASSERT_TRUE(world().LoadSceneNow("Small"));
    Frames(2);  // the game starts and the player is enabled
  }

  static void BuildLevel(engine::Scene& scene) {
    engine::SceneObject& player = scene.CreateObject("Player");
    auto& body = player.AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    auto& stack = player.AddComponent<Stacker>();
    stack.MAX_CAPACITY = 3;
    auto& controller = player.AddComponent<PlayerController>();
    controller._rb = &body;
    controller._Stacker = &stack;
    engine::SceneObject& shelf = scene.CreateObject("Shelf");
    shelf.node().SetPosition({kShelfX, 0.0f, 0.0f});
    shelf.AddComponent<Shelf>();
  }

  PlayerController& Player() { return *scene().FindObjectOfType<PlayerController>(); }

  // An enemy that has come over the fence and chases the player, right in front of it.
  Enemy& ChasingEnemyAhead() {
    engine::SceneObject& object = scene().CreateObject("Enemy");
    object.node().SetPosition(Player().node().position() + Player().node().forward());
    Enemy& enemy = object.AddComponent<Enemy>();
    Frames(1);
    enemy.isClimbing = false;
    enemy.isFollow = true;
    return enemy;
  }

  std::ostringstream out_;
};

TEST_F(AutoplayBotTest, WalksThePlayerToTheShelfWithTheJoystickAndStandsThere) {
  const AutoplayBot& bot = AutoplayBot::Start(world(), out_);
  Frames(6);
  EXPECT_TRUE(world().input().scripted());
  EXPECT_NEAR(engine::Input::GetAxis("Horizontal"), 1.0f, 1e-4f);
  EXPECT_NEAR(engine::Input::GetAxis("Vertical"), 0.0f, 1e-4f);
  EXPECT_GT(Player().node().position().x, 0.0f) << "the character walks by the axes alone";
  Seconds(2.0f);
  EXPECT_EQ(bot.brain().errand(), BotErrand::Fetch);
  EXPECT_LE(Steering::FlatDistance(Player().node().position(), {kShelfX, 0.0f, 0.0f}), BotBrain::kStandRadius);
  EXPECT_EQ(engine::Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(AutoplayBotTest, StrokesThePusherAtAnEnemyInItsZone) {
  AutoplayBot::Start(world(), out_);
  Enemy& enemy = ChasingEnemyAhead();
  Frames(3);
  EXPECT_FALSE(Player().isReadyToPush) << "no enemy in reach yet";
  enemy.isReadyToPush = true;
  // One frame to see it and press, one for the press to reach the game.
  Frames(3);
  EXPECT_TRUE(Player().isReadyToPush) << "the stroke runs";
  EXPECT_FALSE(enemy.isReadyToPush) << "the stroke reached the enemy";
}

TEST_F(AutoplayBotTest, ReportsFallsAndTheWinAndSummarisesAtTheEnd) {
  LevelController::LevelIndex = 2;
  world().LoadSceneNow("Small");
  AutoplayBot& bot = AutoplayBot::Start(world(), out_);
  Enemy& enemy = ChasingEnemyAhead();
  enemy.isFall = true;
  Frames(2);
  GameController::OnGameFinish.Invoke(true);
  bot.PrintSummary();
  const std::string told = out_.str();
  EXPECT_NE(told.find("enemy fallen, money 0\n"), std::string::npos) << told;
  EXPECT_NE(told.find("level 3 won\n"), std::string::npos) << told;
  EXPECT_NE(told.find("summary: levels won 1, waves 0, enemies fallen 1, money earned 0, money spent 0, purchases 0, game time "),
            std::string::npos)
      << told;
  LevelController::LevelIndex = 0;
}

TEST_F(AutoplayBotTest, StaysAcrossASceneLoadAndHandsTheControlsBackWhenDisabled) {
  AutoplayBot& bot = AutoplayBot::Start(world(), out_);
  world().LoadScene("Small");
  Frames(1);
  ASSERT_EQ(scene().FindObjectOfType<AutoplayBot>(), &bot);
  Seconds(0.5f);
  EXPECT_GT(Player().node().position().x, 0.0f) << "it plays the new scene's player";
  bot.SetEnabled(false);
  EXPECT_FALSE(world().input().scripted());
  bot.SetEnabled(true);
  EXPECT_TRUE(world().input().scripted());
}

}  // namespace
