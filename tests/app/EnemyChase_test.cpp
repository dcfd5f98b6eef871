// The first level's enemies as a player meets them: over the fence they run after the character
// in the run pose; when the character falls off and GET UP brings it back, they chase it again.
#include <gtest/gtest.h>

#include <vector>

#include "defense/Enemy.h"
#include "framework/AnimatorParams.h"
#include "framework/BoolPrefs.h"
#include "framework/GameController.h"
#include "framework/PlayerPrefsKey.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "player/PlayerController.h"
#include "support/GameSceneFixture.h"

using engine::Vec3;

namespace {

class EnemyChase : public test_support::GameSceneFixture {
 protected:
  void SetUp() override { GameSceneFixture::SetUp(); }

  // Not the game's very first start, whose first wave hangs on the fence until it is pushed off.
  void StartLevelOne() {
    engine::Prefs::SetInt(KORVEL::PlayerPrefsKey::LevelIndex, 0);
    KORVEL::BoolPrefs::Set(KORVEL::PlayerPrefsKey::IsFirstTime, false);
    LoadShippedScene();
  }

  std::vector<Enemy*> Chasing() {
    std::vector<Enemy*> chasing;
    for (Enemy* enemy : scene().FindObjectsOfType<Enemy>())
      if (enemy->isFollow && !enemy->isFall && enemy->agent && enemy->agent->enabled()) chasing.push_back(enemy);
    return chasing;
  }

  // Steps until some enemy chases; false when none does within `limit` game seconds.
  bool WaitForChasers(float limit) {
    for (float t = 0.0f; t < limit; t += kFrame) {
      if (!Chasing().empty()) return true;
      Frames(1);
    }
    return false;
  }

  PlayerController& player() { return *PlayerController::Instance(); }

  void PressGetUp() {
    for (engine::Button* button : scene().FindObjectsOfType<engine::Button>())
      if (button->sceneObject().name() == "GetUp") return button->onClick.Invoke();
    ADD_FAILURE() << "no GET UP button";
  }
};

TEST_F(EnemyChase, EnemiesOverTheFenceRunAfterThePlayer) {
  StartLevelOne();
  ASSERT_TRUE(WaitForChasers(30.0f)) << "no enemy came over the fence";
  Seconds(1.0f);
  for (Enemy* enemy : Chasing()) {
    SCOPED_TRACE(enemy->sceneObject().name());
    if (glm::length(enemy->agent->velocity()) < 1.0f) continue;  // held up by another one
    EXPECT_TRUE(enemy->anim->GetBool(KORVEL::AnimatorParams::Move));
    EXPECT_TRUE(enemy->anim->GetCurrentStateInfo(0).IsName("Move")) << "a chasing enemy glides in another pose";
  }
}

TEST_F(EnemyChase, AfterGetUpTheEnemiesChaseThePlayerAgain) {
  StartLevelOne();
  ASSERT_TRUE(WaitForChasers(30.0f)) << "no enemy came over the fence";
  const std::vector<Enemy*> chasers = Chasing();

  // The character walks off the level's open back edge and drops into the fall zone below.
  player().node().SetPosition(Vec3(0.0f, -20.0f, 0.0f));
  for (int frame = 0; frame < 600 && !player().isFall; ++frame) Frames(1);
  ASSERT_TRUE(player().isFall) << "the character never reached a fall zone";
  for (Enemy* enemy : chasers) EXPECT_FALSE(enemy->agent->enabled()) << "enemies stop chasing a fallen player";
  Seconds(2.0f);

  PressGetUp();
  ASSERT_FALSE(player().isFall);
  Seconds(2.0f);
  int walking = 0;
  for (Enemy* enemy : chasers)
    if (!enemy->isFall && enemy->isFollow && enemy->agent->enabled() && glm::length(enemy->agent->velocity()) > 0.5f)
      ++walking;
  EXPECT_GT(walking, 0) << "every enemy that was chasing stands still after GET UP";
}

}  // namespace
