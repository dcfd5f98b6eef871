#pragma once
#include <ostream>
#include <string_view>
#include <vector>

#include "autoplay/LevelAccount.h"

#include "autoplay/SceneReader.h"
#include "framework/UpgradeEmployeeType.h"

// The bot's account of the game: one line per event worth seeing ("wave 2 started",
// "enemy fallen, money 40", "level 1 won"), an error line when play has stood still, and a
// summary at the end. It keeps an account of each level played (see LevelAccount), for the
// per-level summary and the balance report.
class PlayLog {
 public:
  explicit PlayLog(std::ostream& out) : out_(out) {}

  // The game time of what is told next, in seconds.
  void SetClock(double gameSeconds) { now_ = gameSeconds; }

  // A level's scene has loaded; its waves count from the start again.
  void StartLevel(int levelNumber);
  // What the last frame showed: the waves, the enemies seen falling, the wallet.
  void Observe(const SeenWaves& waves, int newFalls, int money);
  // The level being played is won; only the first call per level counts (and returns true).
  bool LevelWon();
  // Tells of a game that has stood still: no enemy fell, no wave began and no level was won for
  // kStallSeconds of game time while enemies were in the level. Said once until play moves on.
  // `goal` is where the errand leads, told with it.
  void WatchProgress(double gameSeconds, int enemiesInLevel, std::string_view doing, engine::Vec3 goal = engine::Vec3(0.0f));
  // Whether the character is off the level; each fall is told once.
  void ObservePlayer(bool fallen);
  // A line per level played, then the totals.
  void PrintSummary(double gameSeconds);
  // Purchases, as the pads and the panel show them.
  void ZoneUnlocked(std::string_view zone);
  void StationLevel(std::string_view station, int level);
  void PanelRowLevel(UpgradeEmployeeType row, int level);
  // Something of the level's machinery did something: "Ufo took off", "mine went off".
  void Happened(std::string_view what, std::string_view did);
  // The coin counter as the level is left after a win.
  void Coins(int coins);
  // Something the won level still offered, with what it would have cost.
  void Unbought(std::string_view name, int price);
  // Every level played so far, the one being played last (its end is the clock's last reading).
  const std::vector<LevelAccount>& levels();

  static constexpr double kStallSeconds = 120.0;

  int levelsWon() const { return levelsWon_; }
  int stalls() const { return stalls_; }
  int playerFalls() const { return playerFalls_; }
  int wavesStarted() const { return wavesStarted_; }
  int enemiesFallen() const { return enemiesFallen_; }
  long long moneyEarned() const { return moneyEarned_; }
  long long moneySpent() const { return moneySpent_; }
  int purchases() const { return purchases_; }

 private:
  // Room for this many changes of the wallet per level is made when the level begins, so that
  // keeping the account allocates nothing in play.
  static constexpr std::size_t kMoneyPointsReserved = 4096;
  static constexpr std::size_t kMarksReserved = 256;

  LevelAccount* Current() { return levels_.empty() ? nullptr : &levels_.back(); }
  void Mark(LevelAccount::MarkKind kind, std::string label);
  void Purchase(std::string label);
  void CountMoney(int money, LevelAccount* account);

  std::ostream& out_;
  double now_ = 0.0;
  std::vector<LevelAccount> levels_;
  int levelNumber_ = 0;
  int lastWave_ = 0;
  bool wonThisLevel_ = false;
  bool moneyKnown_ = false;
  int lastMoney_ = 0;
  int levelsWon_ = 0;
  int wavesStarted_ = 0;
  int enemiesFallen_ = 0;
  long long moneyEarned_ = 0;
  long long moneySpent_ = 0;
  int purchases_ = 0;
  bool moved_ = true;  // something happened since the last look at the clock
  double lastProgress_ = 0.0;
  bool stallTold_ = false;
  int stalls_ = 0;
  bool playerFallen_ = false;
  int playerFalls_ = 0;
};
