/*
 * Keeps one stored coin total and lets the labels catch up with it. Spending and adding check the
 * amount, write the new total to memory and the store together, and only then start a tween that
 * touches the label alone. The victory payout also stores at once, with its label tweens delayed
 * to match CoinAnimator's flight. Because the total is static, it is shared by all managers and
 * reloaded whenever one wakes.
 */
#include "economy/CoinManager.h"

#include <algorithm>
#include <functional>
#include <string>

#include "economy/CoinAnimator.h"
#include "framework/LevelController.h"
#include "framework/PlayerPrefsKey.h"
#include "platform/core/Log.h"
#include "platform/core/Saturating.h"
#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/TweenTable.h"
#include "platform/ui/Text.h"
#include "services/AdManager.h"

using KORVEL::PlayerPrefsKey;

namespace {

// Drops the fraction, so 499.9 shows as 499. The cast goes through long long because a float near
// the int limit can round up to 2147483648, which a 32-bit int cannot hold.
std::string Whole(float value) { return std::to_string(static_cast<long long>(value)); }

// "+12": built by appending, since the optimiser misjudges the size of a concatenated temporary.
std::string Signed(float value) {
  std::string text = "+";
  text += Whole(value);
  return text;
}

}  // namespace

void CoinManager::Describe(engine::reflect::TypeBuilder<CoinManager>& type) {
  type.Base<KORVEL::Singleton<CoinManager>>();
  type.Field("_coinsText", &CoinManager::_coinsText)
      .Field("_earnedCoinsText", &CoinManager::_earnedCoinsText)
      .Field("extraCoins", &CoinManager::extraCoins)
      .Field("extraCoinsButton", &CoinManager::extraCoinsButton);
  type.Operation("AddCoinsOnVictory", &CoinManager::AddCoinsOnVictory)
      .Operation("AddExtraCoinsWithAd", &CoinManager::AddExtraCoinsWithAd)
      .Operation("AddCoins", &CoinManager::AddCoins)
      .Operation(
          "UseCoins", +[](CoinManager& coins, int amount) { coins.UseCoins(amount); });
}

void CoinManager::OnAwake() {
  coins_ = engine::Prefs::GetInt(PlayerPrefsKey::Coins, 0);
  ShowCoins(static_cast<float>(coins_));
}

// Leaves the label alone: callers read the old total first, so that the label can count up or down
// from it.
void CoinManager::SetCoins(int coins) {
  coins_ = coins;
  engine::Prefs::SetInt(PlayerPrefsKey::Coins, coins_);
}

void CoinManager::ShowCoins(float value) {
  if (engine::Text* label = _coinsText.get()) label->SetText(Whole(value));
}

bool CoinManager::UseCoins(int amountToUse) {
  if (amountToUse < 0) {
    engine::Log::Warning("CoinManager: refused to use a negative amount of coins (" + std::to_string(amountToUse) +
                         ").");
    return false;
  }
  if (coins_ < amountToUse) return false;
  const int before = coins_;
  SetCoins(coins_ - amountToUse);
  UpdateCoinsText(before, coins_);
  return true;
}

void CoinManager::AddCoins(int amountToAdd) {
  if (amountToAdd < 0) {
    engine::Log::Warning("CoinManager: refused to add a negative amount of coins (" + std::to_string(amountToAdd) +
                         ").");
    return;
  }
  const int before = coins_;
  SetCoins(engine::SaturatingAdd(coins_, amountToAdd));
  UpdateCoinsText(before, coins_);
}

void CoinManager::UpdateCoinsText(int from, int to) {
  engine::SceneObject& self = sceneObject();
  // This also cancels a payout count still waiting on the same object. With 100 coins and a
  // payout, the total is already 600, so adding 500 then counts the label from 600 to 1100.
  engine::TweenTable::Stop(self);
  engine::Ref<CoinManager> manager(this);
  engine::TweenTable::ValueTo(self, {{"from", from},
                                     {"to", to},
                                     {"time", kCountTime},
                                     {"easetype", "linear"},
                                     {"onupdate", std::function<void(float)>([manager](float value) {
                                        if (manager) manager->ShowCoins(value);
                                      })}});
}

void CoinManager::AddCoinsOnVictory() {
  CoinAnimator* animator = CoinAnimator::Instance();
  // Without an animator the payout still happens: the count is 0, so the label's time below is 0
  // and no coins fly.
  const int n = animator ? animator->_amount : 0;
  const float d = animator ? animator->_delay : 0.0f;

  // The label of the amount won counts on its own object, so that a count of the counter
  // (UpdateCoinsText) does not cut it short.
  if (engine::Text* earned = _earnedCoinsText.get()) {
    engine::Ref<engine::Text> label(earned);
    engine::TweenTable::ValueTo(earned->sceneObject(), {{"from", 0},
                                                        {"to", kVictoryCoins},
                                                        {"time", n > 0 && d > 0.0f ? static_cast<double>(n) * d : 0.0},
                                                        {"delay", kPayoutDelay},
                                                        {"easetype", "linear"},
                                                        {"onupdate", std::function<void(float)>([label](float value) {
                                                           if (label) label->SetText(Signed(value));
                                                         })}});
  }
  if (animator) animator->AnimateCoins();

  // With the animator's defaults the counter waits 3.2 s for the coins plus 0.2 s, then counts for
  // 1 s.
  const int before = coins_;
  const int after = engine::SaturatingAdd(before, kVictoryCoins);
  engine::Ref<CoinManager> manager(this);
  engine::TweenTable::ValueTo(
      sceneObject(), {{"from", before},
                      {"to", after},
                      {"time", kCountTime},
                      {"delay", std::max(0.0, static_cast<double>(animator ? animator->Delay() : 0.0f)) + kPayoutDelay},
                      {"easetype", "linear"},
                      {"onupdate", std::function<void(float)>([manager](float value) {
                         if (manager) manager->ShowCoins(value);
                       })}});
  // Stored while the tweens are still waiting, so leaving the screen early costs the player
  // nothing.
  SetCoins(after);
  // The real difference is recorded, which is below kVictoryCoins when the sum was capped.
  lastPayout_ = engine::SaturatingAdd(lastPayout_, after - before);
}

int CoinManager::ExtraCoinsForLevel() const {
  // With entries 100 and 200, index 1 gives 200 and index 2 falls back to 500. A negative entry
  // counts as 0, so AddCoins never refuses the result.
  const int index = LevelController::LevelIndex;
  if (index < 0 || static_cast<std::size_t>(index) >= extraCoins.size()) return kExtraCoins;
  return std::max(extraCoins[static_cast<std::size_t>(index)], 0);
}

void CoinManager::AddExtraCoinsWithAd() {
  AdManager::ShowRewarded(RewardType::ExtraCoins, [self = engine::Ref<CoinManager>(this)](RewardType) {
    CoinManager* coins = self.get();
    if (!coins) return;
    // The level index is read when the reward arrives, not when the button is pressed.
    coins->AddCoins(coins->ExtraCoinsForLevel());
    if (engine::SceneObject* button = coins->extraCoinsButton.get()) button->SetActive(false);
  });
}
