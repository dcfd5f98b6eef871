#include "autoplay/SceneReader.h"

#include <gtest/gtest.h>

#include <string>

#include "autoplay/BotView.h"
#include "defense/EnemyFixture.h"
#include "support/AllocationCounter.h"

namespace enemy_test {
namespace {

// How the wave brought a fallen enemy back for another life.
struct ReuseCase {
  const char* name;
  bool readerSawItHidden;  // a frame was read between its vanishing and its return
};

class SceneReaderReuseTest : public EnemyFixture, public ::testing::WithParamInterface<ReuseCase> {
 protected:
  void ReadFrames(int n) {
    for (int i = 0; i < n; ++i) {
      Frames(1);
      reader_.Read(scene(), view_);
    }
  }

  SceneReader reader_;
  BotView view_;
};

// The bot counts every life's fall once, whether or not it saw the enemy hidden in between.
TEST_P(SceneReaderReuseTest, CountsTheFallOfEveryLifeOnce) {
  EnemyRig rig = SpawnChasing(Vec3(0.0f, 0.0f, 10.0f));
  ReadFrames(SceneReader::kRescanFrames + 1);
  ASSERT_EQ(view_.enemies.size(), 1u);

  rig.enemy->FallEnemy(rig.root().position());
  ReadFrames(1);
  EXPECT_EQ(reader_.TakeNewFalls(), 1);
  Seconds(Enemy::kVanishDelay);
  if (GetParam().readerSawItHidden) ReadFrames(1);

  rig.enemy->ReturnToStart();
  rig.root().sceneObject().SetActive(true);
  ReadFrames(SceneReader::kRescanFrames + 1);
  EXPECT_EQ(reader_.TakeNewFalls(), 0) << "the new life has not fallen";
  EXPECT_EQ(view_.enemies.size(), 1u);

  rig.enemy->FallEnemy(rig.root().position());
  ReadFrames(3);
  EXPECT_EQ(reader_.TakeNewFalls(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneReaderReuseTest,
                         ::testing::Values(ReuseCase{"SeenHidden", true}, ReuseCase{"BackBeforeTheNextRead", false}),
                         [](const ::testing::TestParamInfo<ReuseCase>& info) { return std::string(info.param.name); });

class SceneReaderTest : public EnemyFixture {};

// The bot reads the level every frame and looks it up again every kRescanFrames: once its lists
// have grown, neither allocates.
TEST_F(SceneReaderTest, ReadingAndLookingTheLevelUpAgainAllocateNothingOnceWarm) {
  if (!test_support::kAllocationsCounted) GTEST_SKIP() << "the sanitizer owns the allocation functions";
  SpawnChasing(Vec3(0.0f, 0.0f, 10.0f));
  SpawnChasing(Vec3(4.0f, 0.0f, 10.0f), "Other");
  Zone("Fall", Vec3(0.0f, -12.0f, 10.0f), Vec3(200.0f, 2.0f, 200.0f));
  Zone("Outside", Vec3(12.0f, 0.5f, 0.0f), Vec3(1.0f, 2.0f, 30.0f));
  SceneReader reader;
  BotView view;
  for (int frame = 0; frame <= SceneReader::kRescanFrames; ++frame) reader.Read(scene(), view);
  ASSERT_EQ(view.enemies.size(), 2u);
  ASSERT_EQ(view.drops.size(), 1u);
  const long made = test_support::AllocationsDuring([&] {
    for (int frame = 0; frame < 3 * SceneReader::kRescanFrames; ++frame) reader.Read(scene(), view);
  });
  EXPECT_EQ(made, 0);
}

}  // namespace
}  // namespace enemy_test
