// The shipped game played from start to finish by the bot, headless, at a raised speed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "autoplay/AutoplayBot.h"
#include "defense/WaveManager.h"
#include "framework/LevelController.h"
#include "framework/PlayerPrefsKey.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Prefs.h"
#include "player/PlayerController.h"
#include "player/Shelf.h"
#include "support/GameSceneFixture.h"

namespace {

// Level 1 takes a few waves; a quarter of an hour of game time leaves a wide margin.
constexpr double kGameTimeBound = 15.0 * 60.0;

class AutoplayFixture : public test_support::GameSceneFixture {
 protected:
  // Level 1 needs its player, a bomb shelf and waves to be playable at all.
  bool FirstLevelIsPlayable() {
    const WaveManager* waves = scene().FindObjectOfType<WaveManager>();
    return scene().FindObjectOfType<PlayerController>() && scene().FindObjectOfType<Shelf>() && waves &&
           !waves->_LevelWaves.empty() && !waves->_LevelWaves.front()._Waves.empty();
  }

  std::ostringstream out_;
};

class Autoplay : public AutoplayFixture, public ::testing::WithParamInterface<float> {};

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


// Every level from a fresh start, at the speed a person plays, over many seeds: the bot wins each
// without the game ever standing still.
struct LevelSeed {
  int level;
  std::uint32_t seed;
};

class AutoplayEveryLevel : public AutoplayFixture, public ::testing::WithParamInterface<LevelSeed> {};

TEST_P(AutoplayEveryLevel, TheBotWinsTheLevelWithoutAStall) {
  const LevelSeed& c = GetParam();
  engine::Random::InitState(c.seed);
  engine::Prefs::SetInt(KORVEL::PlayerPrefsKey::LevelIndex, c.level);
  LoadShippedScene();
  ASSERT_EQ(LevelController::TotalLevels, LevelController::kShippedLevels);
  const AutoplayBot& bot = AutoplayBot::Start(world(), out_);
  while (bot.log().levelsWon() == 0 && bot.log().stalls() == 0 && engine::Time::timeAsDouble() < kGameTimeBound)
    Frames(60);
  EXPECT_EQ(bot.log().stalls(), 0) << out_.str();
  EXPECT_EQ(bot.log().playerFalls(), 0) << out_.str();
  EXPECT_EQ(bot.log().levelsWon(), 1) << "after " << engine::Time::timeAsDouble() << " game seconds:\n" << out_.str();
  EXPECT_EQ(engine::Prefs::GetInt(KORVEL::PlayerPrefsKey::LevelIndex, 0), (c.level + 1) % LevelController::TotalLevels);
}

std::vector<LevelSeed> EveryLevelOverTwentySeeds() {
  std::vector<LevelSeed> cases;
  for (int level = 0; level < LevelController::kShippedLevels; ++level)
    for (std::uint32_t seed = 1; seed <= 20; ++seed) cases.push_back({level, seed});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplayEveryLevel, ::testing::ValuesIn(EveryLevelOverTwentySeeds()),
                         [](const ::testing::TestParamInfo<LevelSeed>& info) {
                           return "Level" + std::to_string(info.param.level + 1) + "Seed" + std::to_string(info.param.seed);
                         });

}  // namespace
