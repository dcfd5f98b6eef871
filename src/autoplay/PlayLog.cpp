#include "autoplay/PlayLog.h"

#include <iomanip>
#include <string_view>

void PlayLog::StartLevel(int levelNumber) {
  levelNumber_ = levelNumber;
  lastWave_ = 0;
  wonThisLevel_ = false;
  moneyKnown_ = false;
  moved_ = true;
}

void PlayLog::Observe(const SeenWaves& waves, int newFalls, int money) {
  // The first wave's number is up before its enemies are: it counts once they are on their way.
  const bool spawning = waves.waveNumber > 1 || waves.enemiesLeft > 0;
  if (waves.present && waves.waveNumber > lastWave_ && spawning) {
    lastWave_ = waves.waveNumber;
    ++wavesStarted_;
    out_ << "wave " << waves.waveNumber << " started\n" << std::flush;
    moved_ = true;
  }
  // Falls are the only income and purchases the only spending, so every rise of the balance is
  // money earned and every drop money spent.
  if (moneyKnown_ && money > lastMoney_) moneyEarned_ += money - lastMoney_;
  if (moneyKnown_ && money < lastMoney_) moneySpent_ += lastMoney_ - money;
  lastMoney_ = money;
  moneyKnown_ = true;
  for (int i = 0; i < newFalls; ++i) {
    ++enemiesFallen_;
    out_ << "enemy fallen, money " << money << '\n';
  }
  if (newFalls > 0) {
    out_ << std::flush;
    moved_ = true;
  }
}

void PlayLog::WatchProgress(double gameSeconds, int enemiesInLevel, std::string_view doing) {
  if (moved_ || enemiesInLevel == 0) {
    moved_ = false;
    stallTold_ = false;
    lastProgress_ = gameSeconds;
    return;
  }
  if (stallTold_ || gameSeconds - lastProgress_ < kStallSeconds) return;
  stallTold_ = true;
  ++stalls_;
  out_ << "error: stalled on level " << levelNumber_ << ", wave " << lastWave_ << ": no enemy has fallen for "
       << static_cast<int>(gameSeconds - lastProgress_) << " s with " << enemiesInLevel
       << (enemiesInLevel == 1 ? " enemy" : " enemies") << " in the level (errand: " << doing << ")\n"
       << std::flush;
}

void PlayLog::ObservePlayer(bool fallen) {
  if (fallen && !playerFallen_) {
    ++playerFalls_;
    out_ << "player fell off the level\n" << std::flush;
  }
  playerFallen_ = fallen;
}

void PlayLog::LevelWon() {
  if (wonThisLevel_) return;
  wonThisLevel_ = true;
  moved_ = true;
  ++levelsWon_;
  out_ << "level " << levelNumber_ << " won\n" << std::flush;
}

void PlayLog::ZoneUnlocked(std::string_view zone) {
  ++purchases_;
  out_ << "zone " << zone << " unlocked\n" << std::flush;
  moved_ = true;
}

void PlayLog::StationLevel(std::string_view station, int level) {
  ++purchases_;
  out_ << station << " level " << level << '\n' << std::flush;
  moved_ = true;
}

void PlayLog::PanelRowLevel(UpgradeEmployeeType row, int level) {
  ++purchases_;
  std::string_view name = "row";
  for (const auto& [rowName, value] : engine::reflect::EnumNames<UpgradeEmployeeType>::values)
    if (value == row) name = rowName;
  out_ << "panel " << name << " level " << level << '\n' << std::flush;
  moved_ = true;
}

void PlayLog::Coins(int coins) { out_ << "coins " << coins << '\n' << std::flush; }

void PlayLog::PrintSummary(double gameSeconds) {
  out_ << "summary: levels won " << levelsWon_ << ", waves " << wavesStarted_ << ", enemies fallen " << enemiesFallen_
       << ", money earned " << moneyEarned_ << ", money spent " << moneySpent_ << ", purchases " << purchases_
       << ", game time " << std::fixed << std::setprecision(1) << gameSeconds << " s";
  if (playerFalls_ > 0) out_ << ", player falls " << playerFalls_;
  if (stalls_ > 0) out_ << ", stalls " << stalls_;
  out_ << "\n" << std::defaultfloat << std::flush;
}
