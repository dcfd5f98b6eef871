#include <gtest/gtest.h>

#include <vector>

#include "TweenFixture.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {
class TweenRecyclingTest : public tween_test::TweenFixture {
 protected:
  // One round of what a level does with tweens: values, node moves, delayed calls, a sequence,
  // kills by id, all run to their end.
  void Round() {
    for (float& v : values) Tweens::To(v, v + 1.0f, 0.1f).OnComplete([this] { ++done; });
    for (int i = 0; i < 4; ++i) Tweens::Move(objects[i]->node(), Vec3(static_cast<float>(i)), 0.1f).SetId(i);
    for (int i = 0; i < 4; ++i) Tweens::DelayedCall(0.05f, [this] { ++done; }).SetId("combo");
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::PunchScale(objects[0]->node(), Vec3(0.2f), 0.1f))
        .AppendCallback([this] { ++done; })
        .Join(Tweens::Jump(objects[1]->node(), Vec3(1.0f), 1.0f, 1, 0.1f));
    Tweens::Kill(2);
    Tweens::Kill("combo", true);
    for (int frame = 0; frame < 20; ++frame) {
      Tweens::Update(UpdateKind::Physics, kFrame, kFrame);
      Tweens::Update(UpdateKind::Normal, kFrame, kFrame);
      Tweens::Update(UpdateKind::Late, kFrame, kFrame);
    }
  }

  float values[64] = {};
  SceneObject* objects[4] = {};
  int done = 0;
};
}  // namespace

TEST_F(TweenRecyclingTest, SteadyUseAllocatesNothingOnceThePoolIsWarm) {
  for (auto*& o : objects) o = &MakeObject("mover");
  Round();
  Round();
  const std::size_t pool = Tweens::PoolSize();
  done = 0;
  const long allocations = test_support::AllocationsDuring([&] {
    for (int round = 0; round < 5; ++round) Round();
  });
  if (test_support::kAllocationsCounted) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_EQ(Tweens::PoolSize(), pool) << "records are reused";
  EXPECT_EQ(done, 5 * (64 + 4 + 1));
  EXPECT_EQ(Tweens::Count(), 0u);
}

TEST_F(TweenRecyclingTest, NamedIdsCopyAndCompareWithoutAllocating) {
  const TweenId name(std::string("CannonRotate") + "1234567890");  // longer than a short string
  bool same = true;
  const long allocations = test_support::AllocationsDuring([&] {
    for (int i = 0; i < 100; ++i) {
      const TweenId copy = name;
      same = same && copy == name && TweenId("CannonRotate1234567890") == copy;
    }
  });
  if (test_support::kAllocationsCounted) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_TRUE(same);
  EXPECT_NE(TweenId("CannonRotate1234567890"), TweenId("CannonRotate1234567891"));
  EXPECT_NE(TweenId("7"), TweenId(7)) << "a name is not a number";
}

TEST_F(TweenRecyclingTest, TheFirstTimeMoreTweensEndTogetherThanEverBeforeAllocatesNothing) {
  // The pool and the update lists grow while tweens start (more of them than any other case here
  // runs); the frame they all end in takes every record back.
  std::vector<float> many(500, 0.0f);
  for (float& v : many) Tweens::To(v, v + 1.0f, 0.1f).OnComplete([this] { ++done; });
  Tweens::Update(UpdateKind::Normal, kFrame, kFrame);
  const long allocations = test_support::AllocationsDuring([&] {
    for (int frame = 0; frame < 10; ++frame) Tweens::Update(UpdateKind::Normal, kFrame, kFrame);
  });
  if (test_support::kAllocationsCounted) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_EQ(done, 500);
  EXPECT_EQ(Tweens::Count(), 0u);
}
