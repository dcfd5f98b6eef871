#include "autoplay/PlayLog.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Sets present, unlike the plain SeenWaves{} that stands for a level without a wave manager.
SeenWaves Waves(int number, int left) {
  SeenWaves waves;
  waves.present = true;
  waves.waveNumber = number;
  waves.enemiesLeft = left;
  return waves;
}

class PlayLogTest : public ::testing::Test {
 protected:
  // Declared before the log, which writes into it, so that it is built first and destroyed last.
  std::ostringstream out_;
  PlayLog log_{out_};
};

TEST_F(PlayLogTest, TellsTheCourseOfALevelOneLinePerEvent) {
  log_.StartLevel(1);
  // The label shows wave 1 from the start; the wave counts once its enemies are on their way.
  log_.Observe(Waves(1, 0), 0, 0);
  log_.Observe(Waves(1, 3), 0, 0);
  log_.Observe(Waves(1, 3), 0, 0);
  log_.Observe(Waves(1, 2), 1, 10);
  // Two falls in one call give two lines, both with the balance of that call.
  log_.Observe(Waves(1, 0), 2, 30);
  log_.Observe(Waves(2, 4), 0, 30);
  log_.LevelWon();
  // A second win in the same level adds no line.
  log_.LevelWon();
  EXPECT_EQ(out_.str(),
            "wave 1 started\n"
            "enemy fallen, money 10\n"
            "enemy fallen, money 30\n"
            "enemy fallen, money 30\n"
            "wave 2 started\n"
            "level 1 won\n");
}

TEST_F(PlayLogTest, CountsEarningsButNotSpendingNorTheStartingBalance) {
  log_.StartLevel(1);
  // The first balance is only a starting point. Then 10 is earned (100 to 110), 50 is spent, and
  // 15 is earned (60 to 75), which makes 25.
  log_.Observe(Waves(1, 2), 0, 100);  // money kept from an earlier run
  log_.Observe(Waves(1, 1), 1, 110);
  log_.Observe(Waves(1, 1), 0, 60);  // paid into a zone
  log_.Observe(Waves(1, 0), 1, 75);
  EXPECT_EQ(log_.moneyEarned(), 25);
  EXPECT_EQ(log_.enemiesFallen(), 2);
  // The next level's scene starts with an emptied wallet and its own first wave.
  log_.StartLevel(2);
  // Falling from 75 to 0 costs nothing, and the later 12 brings the total to 37. Wave 1 counts
  // again, as it belongs to a new level.
  log_.Observe(Waves(1, 0), 0, 0);
  log_.Observe(Waves(1, 5), 0, 0);
  log_.Observe(Waves(1, 4), 1, 12);
  log_.LevelWon();
  EXPECT_EQ(log_.moneyEarned(), 37);
  EXPECT_EQ(log_.wavesStarted(), 2);
  EXPECT_EQ(log_.levelsWon(), 1);
  EXPECT_NE(out_.str().find("level 2 won\n"), std::string::npos);
}

TEST_F(PlayLogTest, RepeatedWavesKeepCountingAndAMissingManagerCountsNone) {
  log_.StartLevel(1);
  log_.Observe(SeenWaves{}, 0, 0);
  for (int number = 1; number <= 5; ++number) log_.Observe(Waves(number, 2), 0, 0);
  EXPECT_EQ(log_.wavesStarted(), 5);
  EXPECT_NE(out_.str().find("wave 5 started\n"), std::string::npos);
}

TEST_F(PlayLogTest, SummaryNamesEveryFigure) {
  log_.StartLevel(1);
  log_.Observe(Waves(1, 1), 0, 0);
  log_.Observe(Waves(1, 0), 1, 20);
  log_.Observe(Waves(1, 0), 0, 5);  // a zone took 15
  log_.ZoneUnlocked("Shelf2Zone");
  log_.LevelWon();
  out_.str("");
  log_.PrintSummary(312.46);
  EXPECT_EQ(out_.str(),
            "summary of level 1: won in 312.5 s of game time, waves 1, enemies fallen 1, money earned 20, money spent "
            "15, purchases 1\n"
            "summary: levels won 1, waves 1, enemies fallen 1, money earned 20, money spent 15, purchases 1, game "
            "time 312.5 s\n");
}

TEST_F(PlayLogTest, TellsEachPurchaseOnALineOfItsOwn) {
  log_.ZoneUnlocked("Cannon2Zone");
  log_.StationLevel("WidthStation", 3);
  log_.PanelRowLevel(UpgradeEmployeeType::CannonOperator, 2);
  log_.Coins(1500);
  EXPECT_EQ(out_.str(), "zone Cannon2Zone unlocked\nWidthStation level 3\npanel CannonOperator level 2\ncoins 1500\n");
  EXPECT_EQ(log_.purchases(), 3);
}

// Play that stands still with enemies in the level is told once as an error line, and again only
// after it has moved on and stood still once more; a level with no enemy in it is not a stall.
// The character falling off is told too, and both reach the summary.
TEST_F(PlayLogTest, AGameThatStandsStillIsToldOnceAsAnErrorAndAFallOnce) {
  log_.StartLevel(2);
  log_.Observe(Waves(3, 1), 0, 0);
  out_.str("");
  double t = 0.0;
  const auto standStill = [&](double seconds, int enemies) {
    for (const double end = t + seconds; t < end; t += 0.5) {
      log_.Observe(Waves(3, 1), 0, 0);
      log_.WatchProgress(t, enemies, "hunt");
    }
  };
  standStill(PlayLog::kStallSeconds - 1.0, 1);
  EXPECT_EQ(log_.stalls(), 0);
  standStill(60.0, 1);
  EXPECT_EQ(out_.str(),
            "error: stalled on level 2, wave 3: no enemy has fallen for 120 s with 1 enemy in the level "
            "(errand: hunt at 0.0, 0.0)\n");
  EXPECT_EQ(log_.stalls(), 1);

  log_.Observe(Waves(3, 1), 1, 10);  // one falls: play moves on
  log_.WatchProgress(t, 1, "hunt");
  standStill(PlayLog::kStallSeconds + 1.0, 2);
  EXPECT_EQ(log_.stalls(), 2);
  // Waiting for the next wave with nobody in the level is no stall.
  standStill(3 * PlayLog::kStallSeconds, 0);
  EXPECT_EQ(log_.stalls(), 2);
  log_.ObservePlayer(true);
  log_.ObservePlayer(true);
  log_.ObservePlayer(false);
  EXPECT_EQ(log_.playerFalls(), 1) << "a fall is told once";
  out_.str("");
  log_.PrintSummary(t);
  EXPECT_NE(out_.str().find(", player falls 1, stalls 2\n"), std::string::npos) << out_.str();
}

}  // namespace

// The account of each level the balance report is drawn from.
TEST_F(PlayLogTest, KeepsAnAccountPerLevelThatIgnoresTheWalletEmptiedAfterTheWin) {
  log_.SetClock(10.0);
  log_.StartLevel(1);
  log_.Observe(Waves(1, 3), 0, 0);
  log_.SetClock(20.0);
  log_.Observe(Waves(1, 2), 1, 50);
  log_.SetClock(25.0);
  log_.ZoneUnlocked("Shelf2Zone");
  log_.Observe(Waves(1, 2), 0, 10);
  log_.SetClock(40.0);
  log_.Observe(Waves(2, 4), 0, 10);
  EXPECT_TRUE(log_.LevelWon());
  EXPECT_FALSE(log_.LevelWon());
  log_.Unbought("Cannon2Zone", 150);
  // Leaving the won level empties the wallet: not money spent.
  log_.Observe(Waves(2, 0), 0, 0);
  log_.SetClock(45.0);
  log_.StartLevel(2);
  log_.Observe(Waves(1, 1), 0, 0);
  log_.SetClock(50.0);

  const std::vector<LevelAccount>& levels = log_.levels();
  ASSERT_EQ(levels.size(), 2u);
  const LevelAccount& first = levels[0];
  EXPECT_EQ(first.level, 1);
  EXPECT_TRUE(first.won);
  EXPECT_DOUBLE_EQ(first.Duration(), 35.0);
  EXPECT_EQ(first.waves, 2);
  EXPECT_EQ(first.enemiesFallen, 1);
  EXPECT_EQ(first.moneyEarned, 50);
  EXPECT_EQ(first.moneySpent, 40);
  EXPECT_EQ(first.purchases, 1);
  ASSERT_EQ(first.money.size(), 3u);
  EXPECT_EQ(first.money[1].money, 50);
  EXPECT_DOUBLE_EQ(first.money[1].seconds, 20.0);
  std::vector<LevelAccount::MarkKind> kinds;
  for (const LevelAccount::Mark& mark : first.marks) kinds.push_back(mark.kind);
  using Kind = LevelAccount::MarkKind;
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::WaveStart, Kind::Purchase, Kind::WaveStart, Kind::Win}));
  ASSERT_EQ(first.unbought.size(), 1u);
  EXPECT_EQ(first.unbought[0].name, "Cannon2Zone");
  EXPECT_EQ(first.unbought[0].price, 150);
  EXPECT_FALSE(levels[1].won);
  EXPECT_DOUBLE_EQ(levels[1].Duration(), 5.0);
  EXPECT_EQ(log_.moneySpent(), 40);
}
