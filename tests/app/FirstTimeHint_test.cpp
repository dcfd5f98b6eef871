// The first play's guide in the shipped game: it points the arrow at the shelf, then the cannon,
// then the first zone once there is money, and its line says what to do; each step ends as the
// player does it, and once all are done the guide is gone, also after the next start. It only
// draws: no collider, nothing that catches a click.
#include <gtest/gtest.h>

#include <string>

#include "defense/Canon.h"
#include "defense/FirstTimeHint.h"
#include "defense/WeaponManager.h"
#include "economy/UIManager.h"
#include "economy/Unlockable.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"
#include "player/ResourceManager.h"
#include "player/Stacker.h"
#include "support/GameSceneFixture.h"

using namespace engine;
using Step = FirstTimeHint::Step;

namespace {

class FirstTimeHintInGame : public test_support::GameSceneFixture {
 protected:
  FirstTimeHint& Hint() {
    FirstTimeHint* hint = scene().FindObjectOfType<FirstTimeHint>();
    if (!hint) ADD_FAILURE() << "the scene has no guide";
    return *hint;
  }
  SceneObject& Arrow() { return Hint().arrow->sceneObject(); }
  SceneObject& LineBox() { return Hint().lineBox->sceneObject(); }
  bool LineShown() { return LineBox().activeInHierarchy(); }
  std::string Line() { return Hint().line->text(); }

  // Walks the player onto the floor point under `target` until within 0.3 m or time runs out.
  void WalkTo(ScriptedInput& input, Vec3 target, float maxSeconds) {
    for (float t = 0.0f; t < maxSeconds; t += kFrame) {
      Vec3 d = target - PlayerController::Instance()->node().position();
      d.y = 0.0f;
      if (glm::length(d) < 0.3f) break;
      d = glm::normalize(d);
      input.SetAxis("Horizontal", d.x);
      input.SetAxis("Vertical", d.z);
      Frames(1);
    }
    input.ClearAxes();
  }
  // The arrow hovers over the hint's target, bobbing within its height band.
  void ExpectArrowOver(const Vec3& where) {
    FirstTimeHint& hint = Hint();
    ASSERT_TRUE(hint.pointing());
    ASSERT_TRUE(Arrow().activeInHierarchy());
    const Vec3 at = hint.arrow->position();
    EXPECT_NEAR(at.x, where.x, 1e-3f);
    EXPECT_NEAR(at.z, where.z, 1e-3f);
    EXPECT_GE(at.y, where.y + hint.arrowHeight - 1e-3f);
    EXPECT_LE(at.y, where.y + hint.arrowHeight + FirstTimeHint::kBobHeight + 1e-3f);
  }
};

}  // namespace

TEST_F(FirstTimeHintInGame, AFirstPlayIsLedFromShelfToCannonToZoneAndThenLeftAlone) {
  LoadShippedScene();
  ScriptedInput input;
  Frames(2);
  FirstTimeHint& hint = Hint();
  ASSERT_TRUE(hint.arrow && hint.line && hint.lineBox);
  EXPECT_TRUE(Arrow().GetComponentsInChildren<Collider>(true).empty()) << "the arrow stands in nobody's way";
  for (Graphic* graphic : LineBox().GetComponentsInChildren<Graphic>(true))
    EXPECT_FALSE(graphic->raycastTarget()) << graphic->sceneObject().name() << " would catch the joystick's touch";

  // The shelf.
  ASSERT_EQ(hint.step(), Step::Shelf);
  EXPECT_TRUE(LineShown());
  EXPECT_EQ(Line(), "WALK TO THE SHELF");
  const ResourceManager* shelf = scene().FindObjectOfType<ResourceManager>();
  ASSERT_NE(shelf, nullptr);
  ExpectArrowOver(hint.target());
  EXPECT_LT(glm::length(Vec3(hint.target().x - shelf->node().position().x, 0.0f,
                             hint.target().z - shelf->node().position().z)),
            2.0f)
      << "the arrow is at the bomb shelf";
  Seconds(0.5f);
  EXPECT_EQ(hint.step(), Step::Shelf) << "waiting does not end a step";

  Stacker& stack = *PlayerController::Instance()->_Stacker;
  WalkTo(input, hint.target(), 8.0f);
  for (int frame = 0; frame < 180 && stack.IsEmpty(); ++frame) Frames(1);
  ASSERT_FALSE(stack.IsEmpty()) << "the shelf hands a bomb";
  Frames(1);

  // The cannon, once the stack holds a bomb.
  ASSERT_EQ(hint.step(), Step::Cannon);
  EXPECT_EQ(Line(), "CARRY THE BOMBS TO THE CANNON");
  const Canon* cannon = WeaponManager::Instance()->_Canons[0].get();
  ASSERT_NE(cannon, nullptr);
  ExpectArrowOver(hint.target());
  EXPECT_TRUE(cannon->puttingTrigger->bounds().Contains(hint.target() + Vec3(0.0f, 0.1f, 0.0f)))
      << "the arrow is over the cannon's loading spot";
  Seconds(2.0f);  // the stack fills up by the shelf
  ASSERT_EQ(hint.step(), Step::Cannon);
  WalkTo(input, hint.target(), 8.0f);
  for (int frame = 0; frame < 180 && cannon->_BombCollectibles.empty(); ++frame) Frames(1);
  ASSERT_FALSE(cannon->_BombCollectibles.empty()) << "the cannon takes the bombs";
  Frames(1);

  // The zone waits for money to buy with.
  ASSERT_EQ(hint.step(), Step::Zone);
  UIManager* wallet = UIManager::Instance();
  ASSERT_EQ(wallet->money, 0);
  Frames(2);
  EXPECT_FALSE(hint.pointing());
  EXPECT_FALSE(Arrow().activeInHierarchy());
  EXPECT_FALSE(LineShown()) << "nothing to buy with yet";
  wallet->SetMoney(1000);
  Frames(1);
  ASSERT_TRUE(LineShown());
  EXPECT_EQ(Line(), "STAND ON THE ZONE TO BUY IT");
  Unlockable* zone = nullptr;
  for (Unlockable* candidate : scene().FindObjectsOfType<Unlockable>())
    if (candidate->IsOffered()) {
      zone = candidate;
      break;
    }
  ASSERT_NE(zone, nullptr) << "level one offers a zone";
  ExpectArrowOver(hint.target());
  EXPECT_NEAR(hint.target().x, zone->PadPosition().x, 1e-3f) << "the first zone on offer";
  EXPECT_NEAR(hint.target().z, zone->PadPosition().z, 1e-3f);
  const int price = zone->PriceLeft();
  WalkTo(input, hint.target(), 8.0f);
  for (int frame = 0; frame < 300 && zone->PriceLeft() == price; ++frame) Frames(1);
  ASSERT_LT(zone->PriceLeft(), price) << "standing on the zone pays into it";
  Frames(1);

  // Done: gone now and on the next start.
  EXPECT_EQ(hint.step(), Step::Done);
  EXPECT_FALSE(Arrow().activeInHierarchy());
  EXPECT_FALSE(LineShown());
  EXPECT_EQ(Prefs::GetInt(FirstTimeHint::kStepKey, 0), static_cast<int>(Step::Done));
  LoadShippedScene();
  Frames(2);
  EXPECT_EQ(Hint().step(), Step::Done);
  EXPECT_FALSE(Arrow().activeInHierarchy());
  EXPECT_FALSE(LineShown());
}

// The step reached is kept: a game closed half way through the guide goes on where it stopped, and
// a stored value out of range is taken as the nearest step.
TEST_F(FirstTimeHintInGame, TheNextStartGoesOnFromTheStepReached) {
  const struct {
    int stored;
    Step step;
    const char* line;  // nullptr: no line shows at the start
  } cases[] = {
      {0, Step::Shelf, "WALK TO THE SHELF"},
      {1, Step::Cannon, "CARRY THE BOMBS TO THE CANNON"},
      {2, Step::Zone, nullptr},  // no money yet
      {3, Step::Done, nullptr},
      {-4, Step::Shelf, "WALK TO THE SHELF"},
      {17, Step::Done, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << c.stored);
    Prefs::SetInt(FirstTimeHint::kStepKey, c.stored);
    LoadShippedScene();
    Frames(2);
    EXPECT_EQ(Hint().step(), c.step);
    EXPECT_EQ(LineShown(), c.line != nullptr);
    if (c.line) {
      EXPECT_EQ(Line(), c.line);
    }
    EXPECT_EQ(Arrow().activeInHierarchy(), c.line != nullptr);
  }
}
