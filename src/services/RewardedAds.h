#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "framework/CachedBehaviour.h"
#include "framework/GameStatics.h"
#include "services/RewardType.h"

namespace engine {
class RewardedAd;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// Videos watched on request for a reward. The feature that offers the reward grants it: it hands
// its handler to ShowRewarded, or listens to OnRewardEarned. The success alert shows only after
// the reward has gone out; a video closed early, no fill and no network each show their alert
// and grant nothing.
class RewardedAds : public KORVEL::CachedBehaviour {
 public:
  using RewardHandler = std::function<void(RewardType)>;

  // A close with no reward yet waits this long (real time) for a reward notice that comes after
  // it, as some networks send them, before the video counts as closed early.
  static constexpr float kLateRewardSeconds = 0.5f;
  // A load still under way is given this long (real time) before a request for a video that is
  // not there starts it over: a slow network would otherwise never finish one.
  static constexpr float kLoadPatienceSeconds = 10.0f;
  static constexpr float kAlertDuration = 1.0f;
  static constexpr float kAlertDelay = 0.5f;

  // Raised on the main thread for every reward paid out, after the handler given to ShowRewarded.
  static inline KORVEL::GameEvent<RewardType> OnRewardEarned;
  // A rewarded video has paid out in this run of the program.
  static inline bool IsRewarded = false;

  static void Describe(engine::reflect::TypeBuilder<RewardedAds>& type);

  RewardedAds();
  ~RewardedAds() override;

  void Initialize(const std::string& adUnitId);
  void LoadRewarded();
  // `onReward` runs once if the video is watched to the end (at once with ads off); it is
  // dropped when the video is not shown or closed early. A request while a video is on screen
  // or awaiting its outcome is ignored.
  void ShowRewarded(RewardType rewardType, RewardHandler onReward = {});
  void RewardedAdClosed();

  bool hasAd() const { return _rewardedAd != nullptr; }
  bool awaitingOutcome() const { return _awaitingOutcome; }
  RewardType rewardType() const { return _rewardType; }

  void OnUpdate() override;
  void OnDestroy() override;

 private:
  struct Flags {
    std::atomic<bool> closed{false};
    std::atomic<bool> rewarded{false};
  };
  static void Alert(const char* text);
  void Grant();

  std::string _adUnitId;
  std::unique_ptr<engine::RewardedAd> _rewardedAd;
  RewardType _rewardType = RewardType::ExtraCoins;
  // Set by the network's thread: the reward is stored before the close, and each ad object has
  // flags of its own, so one shown video has exactly one outcome.
  std::shared_ptr<Flags> _flags;
  RewardHandler _onReward;
  bool _awaitingOutcome = false;
  float _closedWithoutRewardAt = -1.0f;
  float _loadStartedAt = 0.0f;
};
