#include "workers/MineWorker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "workers/SupplyFixture.h"

namespace workers_test {
namespace {

// The mine worker of the small level, with one laying area ahead (an 8 m by 2 m strip).
class MineWorkerTest : public SupplyFixture {
 protected:
  void SetUp() override {
    SupplyFixture::SetUp();
    area_ = &scene().CreateObject("LayingArea");
    area_->node().SetPosition(Vec3(0.0f, 0.5f, 11.0f));
    areaVolume_ = &Trigger(*area_, Vec3(0.0f), Vec3(8.0f, 1.0f, 2.0f));
  }

  MineWorker& MakeMineWorker(int totalMines, bool withArea = true) {
    MineWorker& worker = MakeWalker<MineWorker>("MineWorker", Vec3(4.0f, 0.0f, -8.0f), CollectibleType::Mines);
    worker._Stacker = worker.sceneObject().GetComponent<Stacker>();
    worker.totalMines = totalMines;
    if (withArea) worker.destinations.emplace_back(areaVolume_);
    engine::Navigation::Build();
    worker.sceneObject().SetActive(true);
    Frames(1);
    return worker;
  }

  // Mines out of the pool and on the ground (not on a shelf's way or in a stack).
  std::vector<MinesCollectible*> Laid() {
    std::vector<MinesCollectible*> laid;
    for (MinesCollectible* mine : scene().FindObjectsOfType<MinesCollectible>())
      if (mine->Layer() != nullptr) laid.push_back(mine);
    return laid;
  }
  void UseUp(MinesCollectible& mine) { pools_->mines.ObjectPool.Release(mine); }

  engine::SceneObject* area_ = nullptr;
  engine::BoxCollider* areaVolume_ = nullptr;
};

// With room for 3 live mines and a stack of 4, the first trip lays all 4, a second apart, each
// jumping to a spot a metre ahead of the worker and armed once it lands; then the worker fills up
// again and waits at the shelf with its full stack. Mines used up lower its count; once fewer than
// 3 of its mines are live, its next look sends it laying again.
TEST_F(MineWorkerTest, LaysUpToItsCapThenWaitsUntilItsMinesAreUsedUp) {
  MineWorker& worker = MakeMineWorker(3);
  std::vector<float> lays;
  for (int count = 1; count <= 4; ++count) {
    ASSERT_GT(SecondsUntil([&] { return worker.mines == count; }, 20.0f), 0.0f) << "mine " << count;
    lays.push_back(engine::Time::time());
  }
  for (std::size_t k = 1; k < lays.size(); ++k)
    EXPECT_GE(lays[k] - lays[k - 1], MineWorker::kLayInterval - kFrame) << "a second, then the walk to a new spot";
  Seconds(1.0f);
  const std::vector<MinesCollectible*> laid = Laid();
  ASSERT_EQ(laid.size(), 4u);
  for (MinesCollectible* mine : laid) {
    EXPECT_TRUE(mine->isReadyToBlast) << "armed as it lands";
    EXPECT_EQ(mine->node().parent(), nullptr);
    const Vec3 p = mine->node().position();
    EXPECT_NEAR(p.z, 11.0f, 2.5f) << "in front of the fence";
  }

  ASSERT_GT(SecondsUntil([&] { return worker._Stacker->IsFull(); }, 15.0f), 0.0f);
  Seconds(10.0f);
  EXPECT_EQ(worker.mines, 4);
  EXPECT_TRUE(worker._Stacker->IsFull());
  EXPECT_TRUE(InShelf(worker.node(), *mineShelf_)) << "it waits at the shelf with its stack full";

  UseUp(*laid[0]);
  EXPECT_EQ(worker.mines, 3);
  Seconds(5.0f);
  EXPECT_EQ(worker.mines, 3) << "3 live mines are still its cap";
  UseUp(*laid[1]);
  EXPECT_EQ(worker.mines, 2);
  ASSERT_GT(SecondsUntil([&] { return worker.mines == 6; }, 20.0f), 0.0f) << "laying again";
  EXPECT_EQ(Laid().size(), 6u);
}

// No mine shelf or no laying area: a word once, nothing laid or counted, another look 2 s later,
// so a shelf or an area the level shows later is used.
TEST_F(MineWorkerTest, EmptyShelfOrAreaListsAreToldOnceAndLookedAtAgain) {
  struct Case {
    const char* name;
    bool shelves;
    bool areas;
    const char* warning;
    bool hiddenLater = false;  // the shelf is hidden once the worker has found it
  };
  const Case cases[] = {
      {"no mine shelf", false, true,
       "MineWorker MineWorker: the level has no mine shelf; it lays nothing and looks again every 2 s."},
      {"no laying area", true, false,
       "MineWorker MineWorker: has no laying area; it lays nothing and looks again every 2 s."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (!c.shelves && !c.hiddenLater) mineShelf_->sceneObject().SetActive(false);
    MineWorker& worker = MakeMineWorker(3, c.areas);
    if (c.hiddenLater) {
      ASSERT_EQ(worker.sources.size(), 1u);
      mineShelf_->sceneObject().SetActive(false);
    }
    Seconds(15.0f);
    EXPECT_EQ(worker.mines, 0);
    EXPECT_TRUE(Laid().empty());
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning, c.warning), 1u);
    if (!c.shelves) mineShelf_->sceneObject().SetActive(true);
    if (!c.areas) worker.destinations.emplace_back(areaVolume_);
    ASSERT_GT(SecondsUntil([&] { return worker.mines > 0; }, 20.0f), 0.0f) << "it looked again";
  }
}

// The stack is emptied on the way: nothing is laid or counted; it goes to fetch again 2 s later.
// A bomb on top of its stack is not laid: it goes back to the bomb pool.
TEST_F(MineWorkerTest, LaysOnlyMinesAndNothingFromAnEmptyStack) {
  MineWorker& worker = MakeMineWorker(10);
  ASSERT_GT(SecondsUntil([&] { return worker._Stacker->IsFull() && !InShelf(worker.node(), *mineShelf_); }, 15.0f),
            0.0f);
  WorkerSteps::ReturnCarried(*worker._Stacker);
  Seconds(8.0f);
  EXPECT_EQ(worker.mines, 0);
  EXPECT_EQ(
      log_.Count(engine::LogLevel::Warning,
                 "MineWorker MineWorker: reached its laying spot with nothing to lay; it fetches mines again in 2 s."),
      1u);

  ASSERT_GT(SecondsUntil([&] { return worker._Stacker->IsFull() && !InShelf(worker.node(), *mineShelf_); }, 15.0f),
            0.0f)
      << "it fetched again";
  EXPECT_EQ(worker.mines, 0);
  Collectible* bomb = pools_->bomb.ObjectPool.Get();
  worker._Stacker->MAX_CAPACITY = 5;
  ASSERT_TRUE(worker._Stacker->AddToStack(*bomb));
  ASSERT_GT(SecondsUntil([&] { return worker._Stacker->IsEmpty(); }, 20.0f), 0.0f);
  EXPECT_EQ(worker.mines, 4);
  EXPECT_EQ(BombsOut(), 0) << "the bomb went back to its pool";
  EXPECT_FALSE(bomb->sceneObject().activeSelf());
  EXPECT_EQ(Laid().size(), 4u);
}

// A laying area the level has since destroyed is dropped from the list with a word naming the
// worker; the worker lays in the areas left.
TEST_F(MineWorkerTest, AnAreaThatIsGoneIsToldAndTheOthersAreUsed) {
  engine::SceneObject& gone = scene().CreateObject("GoneArea");
  gone.node().SetPosition(Vec3(-8.0f, 0.5f, 11.0f));
  engine::BoxCollider& goneVolume = Trigger(gone, Vec3(0.0f), Vec3(2.0f, 1.0f, 2.0f));
  MineWorker& worker = MakeMineWorker(3, false);
  worker.destinations.emplace_back(&goneVolume);
  worker.destinations.emplace_back(areaVolume_);
  scene().Destroy(gone);
  ASSERT_GT(SecondsUntil([&] { return worker.mines == 4; }, 30.0f), 0.0f);
  EXPECT_EQ(worker.destinations.size(), 1u);
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning,
                       "MineWorker MineWorker: some of its laying areas are gone; it uses the others."),
            1u);
  for (MinesCollectible* mine : Laid()) EXPECT_GT(mine->node().position().x, -5.0f) << "none by the area that is gone";
}

}  // namespace
}  // namespace workers_test
