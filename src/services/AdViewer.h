#pragma once
#include "platform/scene/Component.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

// What the buttons of the scene call to show ads; it holds no state.
class AdViewer : public engine::Component {
 public:
  static void Describe(engine::reflect::TypeBuilder<AdViewer>& type);

  // An interstitial between two levels: only once the level's result is decided, never while
  // its waves run.
  void ShowInterstitial();
  // A rewarded video for `rewardType` (a RewardType value); whoever listens to OnRewardEarned
  // grants the reward.
  void ShowRewarded(int rewardType);
  void ToggleBanner(bool state);
};
