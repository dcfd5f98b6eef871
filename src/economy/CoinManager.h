#pragma once
#include <vector>

#include "framework/Singleton.h"
#include "platform/core/Ref.h"

namespace engine {
class SceneObject;
class Text;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// The persistent coin counter ("Coins" in the store), which outlives levels, and its two labels:
// the counter and the amount just won. The victory payout flies coins to the counter
// (CoinAnimator) while both labels count up.
class CoinManager : public KORVEL::Singleton<CoinManager> {
 public:
  static constexpr int kVictoryCoins = 500;
  static constexpr int kExtraCoins = 500;
  static constexpr float kCountTime = 1.0f;
  // The payout's labels start this long after the victory screen asks for it.
  static constexpr float kPayoutDelay = 0.2f;

  static void Describe(engine::reflect::TypeBuilder<CoinManager>& type);

  // The counter as last loaded or changed; every change is stored at once.
  static int Coins() { return coins_; }

  // False, changing nothing, when the counter holds fewer coins or the amount is negative (which
  // would add coins).
  bool UseCoins(int amountToUse);
  // A negative amount is refused with a warning: spending goes through UseCoins.
  void AddCoins(int amountToAdd);
  // Adds kVictoryCoins: the counter is stored at once, the labels count up as the coins fly.
  void AddCoinsOnVictory();
  // The victory screen's extra-coins button: a rewarded video, then the level's extra coins
  // (ExtraCoinsForLevel) once it was watched to the end, and the button goes.
  void AddExtraCoinsWithAd();
  // The level's entry of `extraCoins`, or kExtraCoins when the list has none for it.
  int ExtraCoinsForLevel() const;
  // Counts the counter label from `from` to `to`, replacing any count running on it.
  void UpdateCoinsText(int from, int to);

  // The coins the last victory payout of this scene added (0 before one), for whoever reports
  // on the level.
  int lastPayout() const { return lastPayout_; }

  engine::Ref<engine::Text> _coinsText;
  engine::Ref<engine::Text> _earnedCoinsText;
  // Coins an ad on the victory screen adds, one entry per level index.
  std::vector<int> extraCoins;
  engine::Ref<engine::SceneObject> extraCoinsButton;

 protected:
  void OnAwake() override;

 private:
  static void SetCoins(int coins);
  void ShowCoins(float value);

  static inline int coins_ = 0;
  int lastPayout_ = 0;
};
