#include "autoplay/SceneReader.h"

#include <gtest/gtest.h>

#include <string>

#include "autoplay/BotView.h"
#include "defense/EnemyFixture.h"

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

}  // namespace
}  // namespace enemy_test
