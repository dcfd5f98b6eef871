// The shipped game played from start to finish by the bot, headless, at a raised speed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "autoplay/AutoplayBot.h"
#include "defense/WaveManager.h"
#include "framework/LevelController.h"
#include "framework/PlayerPrefsKey.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Prefs.h"
#include "player/PlayerController.h"
#include "player/Shelf.h"
#include "support/GameSceneFixture.h"

namespace {

// Level 1 takes a few waves; a quarter of an hour of game time leaves a wide margin.
constexpr double kGameTimeBound = 15.0 * 60.0;

class Autoplay : public test_support::GameSceneFixture, public ::testing::WithParamInterface<float> {
 protected:
  // Level 1 needs its player, a bomb shelf and waves to be playable at all.
  bool FirstLevelIsPlayable() {
    const WaveManager* waves = scene().FindObjectOfType<WaveManager>();
    return scene().FindObjectOfType<PlayerController>() && scene().FindObjectOfType<Shelf>() && waves &&
           !waves->_LevelWaves.empty() && !waves->_LevelWaves.front()._Waves.empty();
  }

  std::ostringstream out_;
};

TEST_P(Autoplay, TheBotWinsTheFirstLevelAndTheGameMovesOnToTheSecond) {
  engine::Prefs::SetInt(KORVEL::PlayerPrefsKey::LevelIndex, 0);
  LoadShippedScene();
  ASSERT_TRUE(FirstLevelIsPlayable()) << "level 1 lacks its player, its bomb shelf or its waves";

  const AutoplayBot& bot = AutoplayBot::Start(world(), out_);
  engine::Time::SetSpeed(GetParam());
  while (bot.log().levelsWon() == 0 && engine::Time::timeAsDouble() < kGameTimeBound) Frames(60);

  ASSERT_EQ(bot.log().levelsWon(), 1) << "after " << engine::Time::timeAsDouble() << " game seconds:\n" << out_.str();
  EXPECT_EQ(engine::Prefs::GetInt(KORVEL::PlayerPrefsKey::LevelIndex, 0), 1);
  const std::string told = out_.str();
  EXPECT_NE(told.find("wave 1 started\n"), std::string::npos) << told;
  EXPECT_NE(told.find("enemy fallen, money "), std::string::npos) << told;
  EXPECT_NE(told.find("level 1 won\n"), std::string::npos) << told;

  // The bot taps NEXT on the victory screen; the scene reloads with the second level shown.
  const double won = engine::Time::timeAsDouble();
  const auto secondLevelShown = [this] {
    const LevelController* levels = scene().FindObjectOfType<LevelController>();
    return levels && levels->allLevels.size() > 1 && levels->allLevels[1] && levels->allLevels[1]->activeSelf() &&
           !levels->allLevels[0]->activeSelf();
  };
  while (!secondLevelShown() && engine::Time::timeAsDouble() < won + 60.0) Frames(60);
  EXPECT_TRUE(secondLevelShown()) << "still on level 1 " << engine::Time::timeAsDouble() - won << " s after the win";
}

// At 50 one unsplit frame would carry the climbing enemies past the trigger at the top of the
// fence, and they would hang there for good.
INSTANTIATE_TEST_SUITE_P(Speeds, Autoplay, ::testing::Values(4.0f, 50.0f));

}  // namespace
