// The player walked at full speed into the first level's fence and the cannon's base, at the
// frame rates a window may run at: the solid geometry holds the character, which never sinks into
// it, comes out on its far side or falls out of the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "defense/Canon.h"
#include "defense/WaveManager.h"
#include "framework/PlayerPrefsKey.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "player/PlayerController.h"
#include "support/GameSceneFixture.h"

using engine::Vec3;

namespace {

// The capsule's radius in the player's template. On the step it meets a wall the capsule may
// overlap it by less than one step's walk before the contact pushes it back out; at rest it
// touches the wall.
constexpr float kBodyRadius = 0.35f;
constexpr float kFirstContactOverlap = 0.1f;
constexpr float kRestingGap = 0.01f;

class PlayerHeldByWalls : public test_support::GameSceneFixture {
 protected:
  void StartLevelOne() {
    engine::Prefs::SetInt(KORVEL::PlayerPrefsKey::LevelIndex, 0);
    LoadShippedScene();
    // No enemy comes to push the character about while it walks.
    if (WaveManager* waves = scene().FindObjectOfType<WaveManager>()) waves->sceneObject().SetActive(false);
    input_ = std::make_unique<engine::ScriptedInput>();
    StepAt(1.0f, 60.0f);
  }

  engine::Node& player() { return PlayerController::Instance()->node(); }

  void StepAt(float seconds, float frameRate) { world().StepSeconds(seconds, 1.0f / frameRate); }

  // Places the character at `from`, then holds the joystick along `direction` for `seconds`,
  // tracking the furthest point reached along it.
  float WalkInto(const Vec3& from, const Vec3& direction, float seconds, float frameRate) {
    PlayerController::Instance()->_rb->SetVelocity(Vec3(0.0f));
    player().SetPosition(from);
    input_->SetAxis("Horizontal", direction.x);
    input_->SetAxis("Vertical", direction.z);
    float furthest = -1e9f;
    for (float t = 0.0f; t < seconds; t += 1.0f / frameRate) {
      world().Step(1.0f / frameRate);
      furthest = std::max(furthest, glm::dot(player().position() - from, direction));
    }
    input_->ClearAxes();
    return furthest;
  }

  std::unique_ptr<engine::ScriptedInput> input_;
};

const float kFrameRates[] = {30.0f, 60.0f, 144.0f};

TEST_F(PlayerHeldByWalls, TheFenceStopsThePlayerWalkingNorthAtAnyFrameRate) {
  StartLevelOne();
  const engine::SceneObject* fence = scene().Find("Fence");
  ASSERT_NE(fence, nullptr);
  const engine::Collider* wall = fence->GetComponent<engine::Collider>();
  ASSERT_NE(wall, nullptr);
  const float nearFace = wall->bounds().min().z;
  const Vec3 from(-4.0f, 0.0f, -6.0f);

  for (const float rate : kFrameRates) {
    SCOPED_TRACE(std::to_string(static_cast<int>(rate)) + " frames per second");
    // Long enough to reach the fence and to keep pressing into it for seconds.
    const float reached = WalkInto(from, Vec3(0.0f, 0.0f, 1.0f), 8.0f, rate);
    const float touching = nearFace - kBodyRadius;
    EXPECT_LE(from.z + reached, touching + kFirstContactOverlap) << "the capsule sank into the fence";
    EXPECT_NEAR(player().position().z, touching, kRestingGap) << "the character does not rest against the fence";
    EXPECT_FALSE(PlayerController::Instance()->isFall);
    EXPECT_GT(player().position().y, -0.1f);
  }
}

TEST_F(PlayerHeldByWalls, TheCannonsBaseStopsThePlayerFromEverySide) {
  StartLevelOne();
  const Canon* cannon = scene().FindObjectOfType<Canon>();
  ASSERT_NE(cannon, nullptr);
  const engine::Node* base = cannon->node().Find("Base");
  ASSERT_NE(base, nullptr);
  const engine::Bounds3 box = base->sceneObject().GetComponent<engine::Collider>()->bounds();
  const Vec3 centre{box.center.x, 0.0f, box.center.z};

  const Vec3 sides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const float rate : kFrameRates) {
    for (const Vec3& side : sides) {
      SCOPED_TRACE(std::to_string(static_cast<int>(rate)) + " frames per second, from (" +
                   std::to_string(side.x) + ", " + std::to_string(side.z) + ")");
      const Vec3 from = centre + side * 5.0f;
      const Vec3 towards = -side;
      const float reached = WalkInto(from, towards, 3.0f, rate);
      const float touching = 5.0f - glm::dot(box.extents, glm::abs(side)) - kBodyRadius;
      EXPECT_LE(reached, touching + kFirstContactOverlap) << "the capsule sank into the base";
      EXPECT_NEAR(glm::dot(player().position() - from, towards), touching, kRestingGap)
          << "the character does not rest against the base";
    }
  }
}

}  // namespace
