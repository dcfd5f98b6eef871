#pragma once
#include <ostream>

#include "autoplay/SceneReader.h"

// The bot's account of the game: one line per event worth seeing ("wave 2 started",
// "enemy fallen, money 40", "level 1 won") and a summary at the end.
class PlayLog {
 public:
  explicit PlayLog(std::ostream& out) : out_(out) {}

  // A level's scene has loaded; its waves count from the start again.
  void StartLevel(int levelNumber);
  // What the last frame showed: the waves, the enemies seen falling, the wallet.
  void Observe(const SeenWaves& waves, int newFalls, int money);
  // The level being played is won; only the first call per level counts.
  void LevelWon();
  void PrintSummary(double gameSeconds);

  int levelsWon() const { return levelsWon_; }
  int wavesStarted() const { return wavesStarted_; }
  int enemiesFallen() const { return enemiesFallen_; }
  long long moneyEarned() const { return moneyEarned_; }

 private:
  std::ostream& out_;
  int levelNumber_ = 0;
  int lastWave_ = 0;
  bool wonThisLevel_ = false;
  bool moneyKnown_ = false;
  int lastMoney_ = 0;
  int levelsWon_ = 0;
  int wavesStarted_ = 0;
  int enemiesFallen_ = 0;
  long long moneyEarned_ = 0;
};
