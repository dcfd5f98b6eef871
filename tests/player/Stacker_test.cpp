#include "player/Stacker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "platform/core/Math.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/AxisLayoutGroup3D.h"
#include "player/Collectible.h"
#include "player/FloatVariable.h"
#include "support/VectorExpectations.h"
#include "support/WorldFixture.h"

using engine::Node;
using engine::Vec3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// 0.35 s of frames and one frame of slack.
const int kJumpFrames = static_cast<int>(Collectible::kJumpDuration / kFrame) + 1;

using test_support::ExpectNear;

// An item of another kind than the plain one.
class Marked : public Collectible {};

// A carrier turned to face +X with a stack point on its back whose row goes up 0.5 m a slot,
// and loose items on the ground.
class StackerTest : public test_support::WorldFixture {
 protected:
  static constexpr float kSpacing = 0.5f;

  void SetUp() override {
    WorldFixture::SetUp();
    jumpPower_.Value = 1.0f;
    engine::SceneObject& carrier = scene().CreateObject("Carrier");
    carrier.node().SetPosition(Vec3(3.0f, 0.0f, 1.0f));
    carrier.node().SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
    engine::SceneObject& point = scene().CreateObject("StackPoint", &carrier.node());
    point.node().SetLocalPosition(Vec3(0.0f, 1.0f, -0.4f));
    auto& row = point.AddComponent<engine::AxisLayoutGroup3D>();
    row.SetItemsPlaceThemselves(true);
    row.SetAxis(engine::LayoutAxis::Y);
    row.SetSpacing(kSpacing);
    stacker_ = &carrier.AddComponent<Stacker>();
    stacker_->_stackPoint = &point.node();
    stacker_->_layoutGroup3D = &row;
    stacker_->MAX_CAPACITY = 3;
    Frames(1);
  }

  template <class Kind = Collectible>
  Kind& Item(const std::string& name, const Vec3& at = Vec3(0.0f, 0.0f, 5.0f)) {
    engine::SceneObject& object = scene().CreateObject(name);
    object.node().SetPosition(at);
    auto& item = object.AddComponent<Kind>();
    for (const auto& field : engine::reflect::TypeOf<Collectible>().fields)
      if (field.name == "jumpPower") *static_cast<engine::Ref<FloatVariable>*>(field.address(&item)) = &jumpPower_;
    return item;
  }

  template <class Kind = Collectible>
  Kind& Carried(const std::string& name) {
    Kind& item = Item<Kind>(name);
    stacker_->AddToStack(item);
    return item;
  }

  static Vec3 Slot(int index) { return Vec3(0.0f, kSpacing * static_cast<float>(index), 0.0f); }
  Node& stackPoint() { return *stacker_->_stackPoint; }

  std::vector<Collectible*> Held() const {
    std::vector<Collectible*> held;
    for (const auto& item : stacker_->_collectibles) held.push_back(item.get());
    return held;
  }

  FloatVariable jumpPower_;
  Stacker* stacker_ = nullptr;
};

TEST_F(StackerTest, AnAddedItemJoinsTheStackWhereItIsAndJumpsToTheNextSlot) {
  Collectible& first = Carried("First");
  Frames(kJumpFrames);
  const Vec3 ground(-2.0f, 0.0f, 4.0f);
  Collectible& second = Item("Second", ground);

  EXPECT_TRUE(stacker_->AddToStack(second));

  EXPECT_EQ(Held(), (std::vector<Collectible*>{&first, &second}));
  EXPECT_EQ(second.node().parent(), &stackPoint());
  ExpectNear(second.node().position(), ground);
  ExpectNear(second.LocalPosition, Slot(1));
  EXPECT_TRUE(engine::Tweens::IsTweening(second));
  Frames(kJumpFrames);
  ExpectNear(second.node().localPosition(), Slot(1));
  ExpectNear(first.node().localPosition(), Slot(0));
}

struct Refusal {
  const char* name;
  int capacity;
  int carried;
  bool again;  // offer an item already carried instead of a new one
};

class StackerRefusalTest : public StackerTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(StackerRefusalTest, TakesNothingAndStartsNoJump) {
  const Refusal& c = GetParam();
  stacker_->MAX_CAPACITY = c.capacity;
  for (int i = 0; i < c.carried; ++i) Carried("Held" + std::to_string(i));
  Frames(kJumpFrames);
  const std::vector<Collectible*> before = Held();
  Collectible& offered = c.again ? *before.front() : Item("Offered");
  Node* parent = offered.node().parent();
  const Vec3 local = offered.node().localPosition();
  const Vec3 slot = offered.LocalPosition;

  EXPECT_FALSE(stacker_->AddToStack(offered));

  EXPECT_EQ(Held(), before);
  EXPECT_EQ(offered.node().parent(), parent);
  ExpectNear(offered.LocalPosition, slot);
  EXPECT_FALSE(engine::Tweens::IsTweening(offered));
  Frames(5);
  ExpectNear(offered.node().localPosition(), local);
}

INSTANTIATE_TEST_SUITE_P(Cases, StackerRefusalTest,
                         ::testing::Values(Refusal{"NoCapacity", 0, 0, false}, Refusal{"Full", 2, 2, false},
                                           Refusal{"AlreadyCarried", 3, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A worker may take an item off the stack point without the stack's removal: the next add then
// moves every later item's slot down, but an item still jumping keeps the slot it set out for,
// and only the next removal snaps it to its new one.
TEST_F(StackerTest, AJumpKeepsItsTargetWhenTheSlotsMoveUnderIt) {
  Collectible& taken = Carried("Taken");
  Frames(kJumpFrames);
  Collectible& jumping = Carried("Jumping");
  Frames(5);
  taken.RemoveMeFromStack();
  std::erase(stacker_->_collectibles, engine::Ref<Collectible>(taken));

  Collectible& last = Carried("Last");

  ExpectNear(jumping.LocalPosition, Slot(0));
  ExpectNear(last.LocalPosition, Slot(1));
  Frames(kJumpFrames);
  ExpectNear(jumping.node().localPosition(), Slot(1));

  stacker_->RemoveFromStack(last);
  ExpectNear(jumping.node().localPosition(), Slot(0));
}

TEST_F(StackerTest, RemovingTheBottomItemSnapsTheOthersDownAtOnce) {
  Collectible& bottom = Carried("Bottom");
  Collectible& middle = Carried("Middle");
  Collectible& top = Carried("Top");
  Frames(kJumpFrames);
  const Vec3 where = bottom.node().position();

  stacker_->RemoveFromStack(bottom);

  EXPECT_EQ(Held(), (std::vector<Collectible*>{&middle, &top}));
  EXPECT_EQ(bottom.node().parent(), nullptr);
  ExpectNear(bottom.node().position(), where);
  ExpectNear(middle.node().localPosition(), Slot(0));
  ExpectNear(top.node().localPosition(), Slot(1));
  EXPECT_FALSE(engine::Tweens::IsTweening(middle));
  EXPECT_FALSE(engine::Tweens::IsTweening(top));
}

// A station may pull the bottom item while later ones are still in the air: their jumps would
// carry them on to the slots they set out for, one above the gap.
TEST_F(StackerTest, ItemsStillJumpingStayOnTheSlotsTheSnapGivesThem) {
  Collectible& bottom = Carried("Bottom");
  Frames(kJumpFrames);
  Collectible& middle = Carried("Middle");
  Collectible& top = Carried("Top");
  Frames(3);

  stacker_->RemoveFromStack(bottom);
  Frames(kJumpFrames);

  ExpectNear(middle.node().localPosition(), Slot(0));
  ExpectNear(top.node().localPosition(), Slot(1));
}

TEST_F(StackerTest, TakeTopHandsOverTheLastItemAndSnapsNothingElse) {
  Collectible& bottom = Carried("Bottom");
  Collectible& top = Carried("Top");
  Frames(kJumpFrames);
  const Vec3 where = top.node().position();

  EXPECT_EQ(stacker_->TakeTop(), &top);

  EXPECT_EQ(Held(), std::vector<Collectible*>{&bottom});
  EXPECT_EQ(top.node().parent(), nullptr);
  ExpectNear(top.node().position(), where);
  ExpectNear(bottom.node().localPosition(), Slot(0));
}

struct TopCase {
  const char* name;
  bool markedBelow;  // a marked item under the top one
  bool markedOnTop;
  bool handedOver;
};

class StackerTopTest : public StackerTest, public ::testing::WithParamInterface<TopCase> {};

// Only a top item of the asked kind leaves; one of the kind further down does not count.
TEST_P(StackerTopTest, TakeTopOfAKindLooksAtTheTopItemOnly) {
  const TopCase& c = GetParam();
  if (c.markedBelow) Carried<Marked>("Below");
  Collectible* top = nullptr;
  if (c.markedOnTop) {
    top = &Carried<Marked>("Top");
  } else if (c.markedBelow) {
    top = &Carried("Top");
  }
  const std::vector<Collectible*> before = Held();

  Marked* taken = stacker_->TakeTop<Marked>();

  EXPECT_EQ(taken, c.handedOver ? top : nullptr);
  std::vector<Collectible*> left = before;
  if (c.handedOver) left.pop_back();
  EXPECT_EQ(Held(), left);
}

INSTANTIATE_TEST_SUITE_P(Cases, StackerTopTest,
                         ::testing::Values(TopCase{"Empty", false, false, false},
                                           TopCase{"OtherKindOnTop", true, false, false},
                                           TopCase{"KindOnTop", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
