#pragma once
#include "economy/ChargeRing.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/NodeRef.h"
#include "platform/tween/Tween.h"
#include "workers/BombCarrier.h"

namespace engine {
class CapsuleCollider;
class Collider;
class Text;
class UiImage;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class CameraFollow;
class PlayerController;
class UIManager;

// A helper for hire. It waits on its stand beside its hire zone, waving under a hire-now bubble
// every few seconds. A player who stands in the zone for a second with the price in the wallet
// hires it: the price is paid, and for helpTime seconds, counted down above its head, it carries
// bombs from its shelf to its station on its own. When the time is up it finishes the leg it is
// on, walks back to its stand, puts down what it still carries (back into the pools) and can be
// hired again.
class BombWorker : public BombCarrier {
 public:
  static constexpr float kHireSeconds = 1.0f;
  static constexpr float kBubbleDelay = 5.0f;
  static constexpr float kBubblePopTime = 1.0f;
  static constexpr float kBubbleHold = 0.75f;
  static constexpr float kWaveTime = 0.2f;
  static constexpr float kStandHeight = 0.18f;
  static constexpr const char* kNotEnoughMoney = "NOT ENOUGH MONEY";

  static void Describe(engine::reflect::TypeBuilder<BombWorker>& type);

  // "MM:SS" of whole minutes and the seconds within the minute: 90 s is "01:30".
  static std::string CountdownText(float seconds);

  // A hire: the stand goes, the countdown starts and the run begins. Hiring a helper that is
  // already hired does nothing.
  void Unlock();
  // A hire for scene bindings: nothing is paid.
  void UnlockHelper();
  // The hire a watched ad grants goes through UnlockHelper once the ad service reports the
  // reward; pressing the ad button alone hires nothing.
  void AdUnlock();
  // Ends a hire: back on the stand, nothing carried, nothing pending, ready to be hired again.
  void ResetHelper();
  // The bubble over the helper's head: pops up after a few seconds, holds, shrinks, again.
  void TweenHireNow();
  // Authoring aid: the shelf and the station beside the helper, and its own stack.
  void GetRoutes();

  // The hire zone's volume (see HireZone): only the player's own collider counts.
  void EnterHireZone(engine::Collider& other);
  void LeaveHireZone(engine::Collider& other);

  void GotoPickup() override;

  bool IsHired() const { return isUnlock; }
  bool IsHiring() const { return ring_.Running(); }

  int price = 0;
  engine::Ref<ResourceManager> source;
  engine::Ref<WeaponStacker> _WeaponStackers;
  engine::Ref<Stacker> _Stacker;
  engine::Vec3 initialPosition{0.0f};
  engine::Quat initialRotation = engine::IdentityQuat();
  bool isHolding = false;
  engine::Ref<engine::CapsuleCollider> _CapsuleCollider;
  float helpTime = 60.0f;
  engine::Ref<engine::UiImage> adTimer;
  engine::NodeRef timerTextBg;
  engine::Ref<engine::Text> timerText;
  engine::Ref<engine::Text> priceText;
  bool isTimeOut = false;
  bool isReset = false;
  bool isUnlock = false;
  engine::NodeRef hireNow;
  engine::NodeRef stand;
  engine::Ref<PlayerController> _playerController;
  engine::Ref<CameraFollow> _cameraFollow;
  engine::Ref<UIManager> _uiManager;
  // The next hire through the zone is free (level data may offer the first one so).
  bool IsFirstTime = false;
  engine::NodeRef freeText;
  engine::NodeRef adText;
  bool isEnter = false;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  ResourceManager* Shelf() const override;
  WeaponStacker* Station() const override;
  Stacker* Carried() const override;
  bool IsTimedOut() const override { return isTimeOut; }
  void GoHome() override;
  void WaitAtShelf() override;
  bool UfoTakesOver() const override { return true; }

 private:
  void Hire();
  void StartCountdown();
  void ShowCountdown(float seconds);
  void SetCarrying(float weight) const;
  void SetWave(bool waving) const;

  ChargeRing ring_;
  engine::Tween countdown_;
  WorkerSteps::Step bubbleStep_;
  float hireLength_ = 0.0f;
  int shownSeconds_ = -1;
};
