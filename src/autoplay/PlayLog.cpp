/*
 * Turns what each frame showed into printed lines, running totals and one account per level. The
 * clock set through SetClock stamps the marks and wallet points, so it has to be set before the
 * events it dates. Waves, falls, wins, purchases and machinery raise moved_, which WatchProgress
 * uses up to decide whether play stands still. The newest entry of levels_ is the level being
 * played; before the first StartLevel there is none, and events then reach the totals and the
 * stream but no account.
 */
#include "autoplay/PlayLog.h"

#include <iomanip>
#include <string>
#include <string_view>
#include <utility>

void PlayLog::StartLevel(int levelNumber) {
  levelNumber_ = levelNumber;
  lastWave_ = 0;
  wonThisLevel_ = false;
  // The first balance read in a level is only a starting point: money carried into it counts
  // neither as earned nor as spent.
  moneyKnown_ = false;
  moved_ = true;
  // The previous account is closed at the current clock before the new one is added, because
  // Current() means the last entry.
  if (LevelAccount* last = Current()) last->endSeconds = now_;
  LevelAccount& account = levels_.emplace_back();
  account.level = levelNumber;
  account.startSeconds = account.endSeconds = now_;
  account.money.reserve(kMoneyPointsReserved);
  account.marks.reserve(kMarksReserved);
}

void PlayLog::Mark(LevelAccount::MarkKind kind, std::string label) {
  if (LevelAccount* account = Current()) account->marks.push_back({now_, kind, std::move(label), 0});
}

// The total, the level's own count and the mark are kept in step here, and a purchase counts as
// progress for the stall watch.
void PlayLog::Purchase(std::string label) {
  ++purchases_;
  if (LevelAccount* account = Current()) ++account->purchases;
  Mark(LevelAccount::MarkKind::Purchase, std::move(label));
  moved_ = true;
}

const std::vector<LevelAccount>& PlayLog::levels() {
  // The level being played has no fixed end yet, so its end is moved up to the clock each time the
  // accounts are asked for.
  if (LevelAccount* account = Current()) account->endSeconds = now_;
  return levels_;
}

void PlayLog::Observe(const SeenWaves& waves, int newFalls, int money) {
  LevelAccount* account = Current();
  // The first wave's number is up before its enemies are: it counts once they are on their way.
  const bool spawning = waves.waveNumber > 1 || waves.enemiesLeft > 0;
  // A wave counts once, when its number first passes the last one counted. Number 1 with no
  // enemies left is held back; number 1 with 5 left starts the wave.
  if (waves.present && waves.waveNumber > lastWave_ && spawning) {
    lastWave_ = waves.waveNumber;
    ++wavesStarted_;
    if (account) {
      ++account->waves;
      account->marks.push_back({now_, LevelAccount::MarkKind::WaveStart, {}, waves.waveNumber});
    }
    out_ << "wave " << waves.waveNumber << " started\n" << std::flush;
    moved_ = true;
  }
  // A won level's wallet no longer counts: it empties as the level is left.
  if (wonThisLevel_) {
    moneyKnown_ = false;
  } else {
    CountMoney(money, account);
  }
  for (int i = 0; i < newFalls; ++i) {
    ++enemiesFallen_;
    if (account) ++account->enemiesFallen;
    out_ << "enemy fallen, money " << money << '\n';
  }
  if (newFalls > 0) {
    out_ << std::flush;
    moved_ = true;
  }
}

// Falls are the only income and purchases the only spending, so every rise of the balance is
// money earned and every drop money spent.
void PlayLog::CountMoney(int money, LevelAccount* account) {
  // With 40 known, a reading of 55 adds 15 to the earnings, and a following reading of 30 adds 25
  // to the spending.
  if (moneyKnown_ && money > lastMoney_) {
    moneyEarned_ += money - lastMoney_;
    if (account) account->moneyEarned += money - lastMoney_;
  }
  if (moneyKnown_ && money < lastMoney_) {
    moneySpent_ += lastMoney_ - money;
    if (account) account->moneySpent += lastMoney_ - money;
  }
  // Only the first balance and later changes are stored, so frames with a steady wallet add no
  // points.
  if (account && (!moneyKnown_ || money != lastMoney_)) account->money.push_back({now_, money});
  lastMoney_ = money;
  moneyKnown_ = true;
}

void PlayLog::WatchProgress(double gameSeconds, int enemiesInLevel, std::string_view doing, engine::Vec3 goal) {
  // Progress since the last call, or a level without enemies, restarts the wait from this moment
  // and allows a new stall to be told.
  if (moved_ || enemiesInLevel == 0) {
    moved_ = false;
    stallTold_ = false;
    lastProgress_ = gameSeconds;
    return;
  }
  // With the last progress at 300 s, the first call at 420 s or later reports the stall, and
  // stallTold_ silences the calls after it.
  if (stallTold_ || gameSeconds - lastProgress_ < kStallSeconds) return;
  stallTold_ = true;
  ++stalls_;
  out_ << "error: stalled on level " << levelNumber_ << ", wave " << lastWave_ << ": no enemy has fallen for "
       << static_cast<int>(gameSeconds - lastProgress_) << " s with " << enemiesInLevel
       << (enemiesInLevel == 1 ? " enemy" : " enemies") << " in the level (errand: " << doing << " at "
       << std::fixed << std::setprecision(1) << goal.x << ", " << goal.z << std::defaultfloat << ")\n"
       << std::flush;
}

void PlayLog::ObservePlayer(bool fallen) {
  if (fallen && !playerFallen_) {
    ++playerFalls_;
    out_ << "player fell off the level\n" << std::flush;
  }
  playerFallen_ = fallen;
}

bool PlayLog::LevelWon() {
  // The flag holds until StartLevel clears it, so a win seen over many frames adds one win and one
  // mark.
  if (wonThisLevel_) return false;
  wonThisLevel_ = true;
  moved_ = true;
  ++levelsWon_;
  if (LevelAccount* account = Current()) account->won = true;
  Mark(LevelAccount::MarkKind::Win, "won");
  out_ << "level " << levelNumber_ << " won\n" << std::flush;
  return true;
}

void PlayLog::ZoneUnlocked(std::string_view zone) {
  Purchase("zone " + std::string(zone));
  out_ << "zone " << zone << " unlocked\n" << std::flush;
}

void PlayLog::StationLevel(std::string_view station, int level) {
  Purchase(std::string(station) + " level " + std::to_string(level));
  out_ << station << " level " << level << '\n' << std::flush;
}

void PlayLog::PanelRowLevel(UpgradeEmployeeType row, int level) {
  std::string_view name = "row";
  // The name is looked up by value, and a value without a listed name is told as "row".
  for (const auto& [rowName, value] : engine::reflect::EnumNames<UpgradeEmployeeType>::values)
    if (value == row) name = rowName;
  Purchase("panel " + std::string(name) + " level " + std::to_string(level));
  out_ << "panel " << name << " level " << level << '\n' << std::flush;
}

void PlayLog::Unbought(std::string_view name, int price) {
  if (LevelAccount* account = Current()) account->unbought.push_back({std::string(name), price});
}

void PlayLog::Happened(std::string_view what, std::string_view did) {
  out_ << what << ' ' << did << '\n' << std::flush;
  moved_ = true;
}

void PlayLog::Coins(int coins) { out_ << "coins " << coins << '\n' << std::flush; }

void PlayLog::PrintSummary(double gameSeconds) {
  // The clock goes first because levels() ends the last account with it: a level begun at 100 s
  // and summed up at 160.5 s lasts 60.5 s.
  now_ = gameSeconds;
  for (const LevelAccount& level : levels()) {
    out_ << "summary of level " << level.level << ": " << (level.won ? "won" : "not won") << " in " << std::fixed
         << std::setprecision(1) << level.Duration() << " s of game time, waves " << level.waves << ", enemies fallen "
         << level.enemiesFallen << ", money earned " << level.moneyEarned << ", money spent " << level.moneySpent
         << ", purchases " << level.purchases << '\n'
         << std::defaultfloat;
  }
  out_ << "summary: levels won " << levelsWon_ << ", waves " << wavesStarted_ << ", enemies fallen " << enemiesFallen_
       << ", money earned " << moneyEarned_ << ", money spent " << moneySpent_ << ", purchases " << purchases_
       << ", game time " << std::fixed << std::setprecision(1) << gameSeconds << " s";
  if (playerFalls_ > 0) out_ << ", player falls " << playerFalls_;
  if (stalls_ > 0) out_ << ", stalls " << stalls_;
  out_ << "\n" << std::defaultfloat << std::flush;
}
