/*
 * Drives one collectible through its jump to a slot and its release from a holder, and checks the
 * node's position and the object's active flag as frames pass. The fixture parents the item to a
 * turned, raised holder, so that mixing up local and world coordinates gives a wrong result. A
 * jump needs two calls in order: SetLocalPosition gives the slot, then TweenCollectible starts the
 * motion that the frames carry out.
 */
#include "player/Collectible.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/Singleton.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "player/FloatVariable.h"
#include "support/VectorExpectations.h"
#include "support/WorldFixture.h"

using engine::Node;
using engine::Vec3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

using test_support::ExpectNear;

// One item under a turned, raised holder, its jump height set as a level sets it.
class CollectibleTest : public test_support::WorldFixture {
 protected:
  static constexpr float kJumpHeight = 1.5f;

  void SetUp() override {
    WorldFixture::SetUp();
    jumpPower_.Value = kJumpHeight;
    holder_ = &scene().CreateObject("Holder").node();
    holder_->SetPosition(Vec3(2.0f, 1.0f, -3.0f));
    holder_->SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
    engine::SceneObject& object = scene().CreateObject("Item", holder_);
    // The holder's 90 degree yaw turns local +z into world +x, so this item stands at world (4, 1,
    // -3).
    object.node().SetLocalPosition(Vec3(0.0f, 0.0f, 2.0f));
    item_ = &object.AddComponent<Collectible>();
    SetJumpPower(*item_, jumpPower_);
    Frames(1);
  }

  // The time scale is global and would carry a slowed test's 0.25 into the next one.
  void TearDown() override {
    engine::Time::SetTimeScale(1.0f);
    WorldFixture::TearDown();
  }

  // Writes through the field's reflected address. The cast relies on the field called jumpPower
  // being a Ref to a FloatVariable; other names are passed over.
  static void SetJumpPower(Collectible& item, FloatVariable& power) {
    for (const auto& field : engine::reflect::TypeOf<Collectible>().fields)
      if (field.name == "jumpPower") *static_cast<engine::Ref<FloatVariable>*>(field.address(&item)) = &power;
  }

  // The highest the item rises above the straight line from `start` to `end` while it jumps.
  float HighestAboveLine(const Vec3& start, const Vec3& end, int frames) {
    float highest = 0.0f;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      const Vec3 at = item_->node().localPosition();
      // Share of the horizontal way covered, so `start` and `end` must differ in x or z. Half-way
      // from (0, 0, 2) to (1, 0.5, -1) the line is at 0.25, and an item at y 1.75 counts as 1.5
      // above it.
      const float along = glm::length(Vec3(at.x - start.x, 0.0f, at.z - start.z)) /
                          glm::length(Vec3(end.x - start.x, 0.0f, end.z - start.z));
      highest = std::max(highest, at.y - (start.y + (end.y - start.y) * along));
    }
    return highest;
  }

  FloatVariable jumpPower_;
  Node* holder_ = nullptr;
  Collectible* item_ = nullptr;
};

TEST_F(CollectibleTest, JumpsInAnArcOfItsJumpPowerAndLandsOnItsSlot) {
  const Vec3 start = item_->node().localPosition();
  const Vec3 slot(1.0f, 0.5f, -1.0f);
  item_->SetLocalPosition(slot);
  item_->TweenCollectible(false);

  // 0.35 s of frames and one frame of slack.
  const int frames = static_cast<int>(Collectible::kJumpDuration / kFrame) + 1;
  EXPECT_NEAR(HighestAboveLine(start, slot, frames), kJumpHeight, 0.05f);
  ExpectNear(item_->node().localPosition(), slot);
  EXPECT_TRUE(item_->sceneObject().activeSelf());
}

TEST_F(CollectibleTest, TheJumpIsKnownByTheItem) {
  item_->SetLocalPosition(Vec3(1.0f, 0.0f, 0.0f));
  item_->TweenCollectible(false);
  Frames(5);
  EXPECT_TRUE(engine::Tweens::IsTweening(*item_));

  engine::Tweens::Kill(*item_);
  const Vec3 stopped = item_->node().localPosition();
  Frames(30);
  ExpectNear(item_->node().localPosition(), stopped);
}

TEST_F(CollectibleTest, HidesAfterTheJumpTimeInRealSeconds) {
  // At a quarter of normal speed, 0.35 real seconds move the jump on by about 0.09 s, so the item
  // is hidden well short of its slot.
  engine::Time::SetTimeScale(0.25f);
  const Vec3 slot(1.0f, 0.0f, 0.0f);
  item_->SetLocalPosition(slot);
  item_->TweenCollectible(true);

  // One frame of slack either side of 0.35 s.
  Seconds(Collectible::kJumpDuration - kFrame);
  EXPECT_TRUE(item_->sceneObject().activeSelf());
  Seconds(2.0f * kFrame);
  EXPECT_FALSE(item_->sceneObject().activeSelf());
  EXPECT_GT(glm::length(item_->node().localPosition() - slot), 0.1f) << "the jump runs on scaled time";
}

TEST_F(CollectibleTest, LeavesItsHolderWhereItStands) {
  const Vec3 position = item_->node().position();
  const engine::Quat rotation = item_->node().rotation();
  item_->RemoveMeFromStack();

  EXPECT_EQ(item_->node().parent(), nullptr);
  ExpectNear(item_->node().position(), position);
  // A quaternion and its negative are the same rotation, hence the absolute value.
  EXPECT_GT(std::abs(glm::dot(item_->node().rotation(), rotation)), 0.9999f);
}

}  // namespace
