#include "workers/Worker.h"

#include <gtest/gtest.h>

#include "defense/UFO.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "support/AllocationCounter.h"
#include "workers/SupplyFixture.h"

namespace workers_test {
namespace {

// A worker that counts its polls at the delivery spot.
class SpyWorker : public Worker {
 public:
  void GotoPickupFromDrop() override {
    ++polls;
    Worker::GotoPickupFromDrop();
  }
  int polls = 0;
};

class WorkerTest : public SupplyFixture {
 protected:
  SpyWorker& MakeWorker(WeaponStacker& station, bool shown = true) {
    SpyWorker& worker = MakeWalker<SpyWorker>("BombSupplier", Vec3(4.0f, 0.0f, -8.0f), CollectibleType::Bomb);
    worker.source = bombShelf_;
    worker.weaponStackers = &station;
    worker.stacker = worker.sceneObject().GetComponent<Stacker>();
    engine::Navigation::Build();
    if (shown) worker.sceneObject().SetActive(true);
    Frames(1);
    return worker;
  }
};

// Hidden until bought; once shown it starts a second later, fills up at its shelf, supplies the
// cannon, keeps what a full cannon cannot take (one poll chain, then a try every second) and
// hands it over once there is room, and goes on doing so with no end.
TEST_F(WorkerTest, AShownWorkerSuppliesItsCannonForGood) {
  SpyWorker& worker = MakeWorker(*cannon_, false);
  Seconds(3.0f);
  EXPECT_EQ(Flat(worker.node().position(), Vec3(4.0f, 0.0f, -8.0f)), 0.0f) << "nothing before it is shown";
  worker.sceneObject().SetActive(true);
  Seconds(Worker::kStartDelay - 0.1f);
  EXPECT_FALSE(worker.IsWalking());
  ASSERT_GT(SecondsUntil([&] { return worker.IsWalking(); }, 0.3f), 0.0f);

  ASSERT_GT(SecondsUntil([&] { return HeldBy(*cannon_) == 4; }, 15.0f), 0.0f);
  ASSERT_GT(SecondsUntil([&] { return HeldBy(*cannon_) == 6; }, 15.0f), 0.0f);
  Seconds(1.0f);
  ASSERT_EQ(Held(*worker.stacker), 2);
  const int polls = worker.polls;
  Seconds(8.0f);
  EXPECT_LE(worker.polls - polls, 3) << "a poll chain at most until it retries the cannon";
  EXPECT_EQ(Held(*worker.stacker), 2);

  Fire(*cannon_, 6);
  ASSERT_GT(SecondsUntil([&] { return worker.stacker->IsEmpty(); }, 3.0f), 0.0f);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Fire(*cannon_, 6);
    ASSERT_GT(SecondsUntil([&] { return HeldBy(*cannon_) == 6; }, 30.0f), 0.0f) << "it keeps going";
    Seconds(1.5f);
    EXPECT_EQ(BombsOut(), HeldBy(*cannon_) + Held(*worker.stacker)) << "no bomb is lost on the way";
  }
}

// At a UFO the worker waits for it to land, then walks to its loading spot and polls there like
// at a cannon, with the UFO written into its stack.
TEST_F(WorkerTest, AtAUfoTheWorkerWaitsForTheLandingAndPollsAtItsSpot) {
  engine::SceneObject& pad = scene().CreateObject("Ufo");
  pad.node().SetPosition(Vec3(6.0f, 0.0f, 7.0f));
  UFO& ufo = pad.AddComponent<UFO>();
  ufo.destination = &Child(pad, "Destination", Vec3(0.0f, 0.0f, -2.0f)).node();
  SpyWorker& worker = MakeWorker(ufo);
  ufo.isLanded = false;
  ASSERT_GT(SecondsUntil([&] { return worker.stacker->IsFull(); }, 10.0f), 0.0f);
  Seconds(4.0f);
  EXPECT_TRUE(InShelf(worker.node(), *bombShelf_)) << "it waits while the UFO is away";
  EXPECT_EQ(worker.polls, 0);
  ufo.isLanded = true;
  ASSERT_GT(SecondsUntil([&] { return worker.polls > 0; }, 10.0f), 0.0f);
  EXPECT_LT(Flat(worker.node().position(), ufo.destination->position()), 0.6f);
  EXPECT_EQ(worker.stacker->_WeaponStacker.get(), &ufo);
}

// Once warmed up, the run makes no allocation, frame after frame, delayed steps and walks
// included; only a frame that grows the tween pool to a new peak may allocate.
TEST_F(WorkerTest, TheRunAllocatesNothingOnceWarmedUp) {
  if (!test_support::kAllocationsCounted) GTEST_SKIP() << "allocations are not counted under this build";
  SpyWorker& worker = MakeWorker(*cannon_);
  for (int round = 0; round < 3; ++round) {
    ASSERT_GT(SecondsUntil([&] { return HeldBy(*cannon_) == 6; }, 30.0f), 0.0f);
    Fire(*cannon_, 6);
  }
  int frames = 0;
  int allocating = 0;
  const int polls = worker.polls;
  const float until = engine::Time::time() + 24.0f;
  while (engine::Time::time() < until) {
    const std::size_t pool = engine::Tweens::PoolSize();
    const long made = test_support::AllocationsDuring([&] { Frames(1); });
    if (made > 0 && engine::Tweens::PoolSize() == pool) ++allocating;
    ++frames;
    if (HeldBy(*cannon_) == 6) Fire(*cannon_, 6);
  }
  EXPECT_GT(worker.polls, polls) << "it was at work";
  EXPECT_EQ(allocating, 0) << "frames that allocated, of " << frames;
}

}  // namespace
}  // namespace workers_test
