/*
 * Exercises a pool that hands out released objects last in, first out, and calls its create action
 * when it has none to give. Objects come from Get, go back through Release, and pass through the
 * get and release actions on the way. The cases also cover what must not come out again: an object
 * released twice, one released to a full pool, and one destroyed while inside.
 */
#include "platform/scene/ObjectPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/AllocationCounter.h"
#include "support/WorldFixture.h"

using engine::LogLevel;
using engine::Node;
using engine::ObjectPool;
using engine::SceneObject;

namespace {

constexpr const char* kAlreadyReleased = "ObjectPool: the object is already in its pool; release refused";

struct Shell : engine::Component {};

// A pool of shells made on new objects, with every action written down in order.
class ObjectPoolTest : public test_support::WorldFixture {
 protected:
  ObjectPool<Shell> MakePool(int maxSize = 100) {
    return ObjectPool<Shell>({
                                 .create =
                                     [this] {
                                       // The running number tells a new object from a reused one:
                                       // a third create gives "Shell3", while a reused object
                                       // keeps its old name.
                                       SceneObject& object = scene().CreateObject("Shell" + std::to_string(++made_));
                                       events_.push_back("create " + object.name());
                                       return &object.AddComponent<Shell>();
                                     },
                                 .onGet = [this](Shell& shell) { events_.push_back("get " + shell.name()); },
                                 .onRelease = [this](Shell& shell) { events_.push_back("release " + shell.name()); },
                             },
                             10, maxSize);
  }

  int made_ = 0;
  std::vector<std::string> events_;
};

TEST_F(ObjectPoolTest, CreatesOnlyWhenEmptyAndReusesTheLastReleasedFirst) {
  ObjectPool<Shell> pool = MakePool();
  Shell* a = pool.Get();
  Shell* b = pool.Get();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  pool.Release(*a);
  pool.Release(*b);
  EXPECT_EQ(pool.CountInactive(), 2);

  // `b` went in last and comes out first. Both calls are served from the pool, so the total stays
  // at 2 and no third create is logged.
  EXPECT_EQ(pool.Get(), b);
  EXPECT_EQ(pool.Get(), a);
  EXPECT_EQ(pool.CountAll(), 2);
  EXPECT_EQ(events_, (std::vector<std::string>{"create Shell1", "get Shell1", "create Shell2", "get Shell2",
                                               "release Shell1", "release Shell2", "get Shell2", "get Shell1"}));
}

TEST_F(ObjectPoolTest, SecondReleaseIsRefusedWithAnErrorAndChangesNothing) {
  ObjectPool<Shell> pool = MakePool();
  Shell* a = pool.Get();
  Shell* b = pool.Get();
  pool.Release(*a);
  pool.Release(*b);
  events_.clear();

  // `a` lies beneath `b` at this point, so comparing with the object released last would miss the
  // repeat.
  pool.Release(*a);

  EXPECT_EQ(log_.Count(LogLevel::Error, kAlreadyReleased), 1u);
  EXPECT_TRUE(events_.empty()) << "the release action ran for a refused release";
  EXPECT_EQ(pool.CountInactive(), 2);
  // Had `a` gone in twice, it would come out twice.
  EXPECT_EQ(pool.Get(), b);
  EXPECT_EQ(pool.Get(), a);
  // Both objects are out by now, so this call has to create a third one.
  EXPECT_NE(pool.Get(), a);
}

TEST_F(ObjectPoolTest, AFullPoolRunsTheReleaseActionButKeepsNothingMore) {
  // Room for one object: `a` fills it, so `b` gets its release action but is not kept, and the
  // second Get below has to make a new shell.
  ObjectPool<Shell> pool = MakePool(1);
  Shell* a = pool.Get();
  Shell* b = pool.Get();
  pool.Release(*a);
  pool.Release(*b);

  EXPECT_EQ(pool.CountInactive(), 1);
  EXPECT_EQ(events_.back(), "release Shell2");
  EXPECT_TRUE(b->IsAlive()) << "a pool without a destroy action destroys nothing";
  EXPECT_EQ(pool.Get(), a);
  EXPECT_NE(pool.Get(), b);
}

TEST_F(ObjectPoolTest, AnObjectDestroyedWhileInsideIsNeverHandedOut) {
  ObjectPool<Shell> pool = MakePool();
  Shell* a = pool.Get();
  Shell* b = pool.Get();
  pool.Release(*a);
  pool.Release(*b);
  // `b` was released last and would be next out. Get has to pass over it to reach `a`, and with
  // the pool then empty the following call creates "Shell3".
  scene().Destroy(b->sceneObject());

  EXPECT_EQ(pool.Get(), a);
  Shell* fresh = pool.Get();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->name(), "Shell3");
}

TEST_F(ObjectPoolTest, NothingIsHandedOutWhenTheCreateActionMakesNothing) {
  bool got = false;
  ObjectPool<Shell> pool({.create = [] { return nullptr; }, .onGet = [&got](Shell&) { got = true; }, .onRelease = {}},
                         10, 100);
  // A null from the create action is passed on to the caller as it is. The get action takes a
  // reference, so it must not run, and the total must not count an object that was not made.
  EXPECT_EQ(pool.Get(), nullptr);
  EXPECT_FALSE(got);
  EXPECT_EQ(pool.CountAll(), 0);
}

// Nodes are not engine objects of their own: the pool holds them through their scene objects.
TEST_F(ObjectPoolTest, PoolsNodes) {
  ObjectPool<Node> pool({.create = [this] { return &scene().CreateObject("Mark").node(); },
                         .onGet = [](Node& node) { node.sceneObject().SetActive(true); },
                         .onRelease = [](Node& node) { node.sceneObject().SetActive(false); }},
                        10, 100);
  Node* mark = pool.Get();
  ASSERT_NE(mark, nullptr);
  pool.Release(*mark);
  // Being switched off by the release action must not make the pool take the node for a dead one:
  // the second release is still refused, and Get returns the same node.
  EXPECT_FALSE(mark->sceneObject().activeSelf());
  pool.Release(*mark);
  EXPECT_EQ(log_.Count(LogLevel::Error, kAlreadyReleased), 1u);
  EXPECT_EQ(pool.Get(), mark);
  EXPECT_TRUE(mark->sceneObject().activeSelf());

  pool.Release(*mark);
  // The scene object is destroyed, not the node, so the pool has to notice the owner's end and
  // create a replacement.
  scene().Destroy(mark->sceneObject());
  Node* fresh = pool.Get();
  EXPECT_NE(fresh, nullptr);
  EXPECT_NE(fresh, mark);
}

// Once a pool has grown to its peak use, taking and giving back costs no memory, whether the
// peak stayed within the room reserved up front or went past it.
TEST_F(ObjectPoolTest, SteadyUseOfAWarmPoolAllocatesNothing) {
  ObjectPool<Shell> pool({.create = [this] { return &scene().CreateObject("Shell").AddComponent<Shell>(); },
                          .onGet = [](Shell& shell) { shell.sceneObject().SetActive(true); },
                          .onRelease = [](Shell& shell) { shell.sceneObject().SetActive(false); }},
                         4, 100);
  // More than the 4 reserved and well below the limit of 100, so the storage has to grow once and
  // all nine shells are kept.
  constexpr int kPeak = 9;
  Shell* out[kPeak];
  auto round = [&] {
    // Takes all nine before giving any back. Releasing each one straight away would let a single
    // shell serve every turn, and the peak would not be reached.
    for (Shell*& shell : out) shell = pool.Get();
    Frames(1);
    for (Shell* shell : out) pool.Release(*shell);
    Frames(1);
  };
  // The warm-up is left out of the measurement, as it creates the shells and grows the storage.
  // The measured rounds include the frames too, so these must not allocate either.
  round();

  const long allocations = test_support::AllocationsDuring([&] {
    for (int i = 0; i < 10; ++i) round();
  });

  // Where allocations are not counted the number proves nothing, so the check is skipped. The
  // total below still shows that later rounds created no further shells.
  if (test_support::kAllocationsCounted) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_EQ(pool.CountAll(), kPeak);
}

}  // namespace
