#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "economy/IUnlockable.h"
#include "economy/UnlockableData.h"
#include "framework/CachedBehaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Subscription.h"
#include "platform/routine/Routine.h"
#include "platform/scene/CallbackList.h"
#include "platform/scene/NodeRef.h"

namespace engine {
class BoxCollider;
class Collider;
class Text;
class UiImage;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class AudioManager;
class GameController;
class PlayerController;
class UIManager;

// A pay pad on the floor that opens a new part of the level. While the player stands on it the
// wallet pays into its price one step at a time (1, 1, 1, 2, 2, 2, 3, ... at an interval easing
// from `from` to `to`); once the price is paid the item pops up, the pad goes and the unlock
// callbacks run. What is paid stays paid: the zone's record (price left, unlocked) and the
// wallet are stored after every step, so a crash loses at most the step being stored.
class Unlockable : public KORVEL::CachedBehaviour, public IUnlockable {
 public:
  static constexpr float kPopFrom = 0.35f;
  static constexpr float kPopTime = 0.3f;
  static constexpr float kConfettiHeight = 1.0f;
  static constexpr float kNextUnlockTime = 1.0f;

  static void Describe(engine::reflect::TypeBuilder<Unlockable>& type);

  UnlockableData _UnlockableData;

  // IUnlockable.
  bool IsUnlocked() const override { return isUnlocked_; }
  void SetIsUnlocked(bool unlocked) override { isUnlocked_ = unlocked; }
  // The bought look, the unlock callbacks and the record.
  void Unlock() override;

  void LoadData();
  // Stores the record; nothing for a zone whose record name was refused.
  void SaveData();
  void SetPrice();
  // The unlock moment: the pop, the sound, the confetti and the analytics call, then Unlock.
  void OnUnlock();

  // Display states, also bound in the level data. A zone that is unlocked keeps its bought look
  // whatever an earlier zone's callbacks offer.
  void UnlockItem();
  void UnlockableCanvas();
  void LockCanvas();
  // Shows `t` and pops it from nothing: for unlock callbacks that offer the next zone.
  void NextUnlock(engine::SceneObject& t);
  // Puts the pad's trigger volume under the zone's first child.
  void SetCollider();

  // For the bot and the HUD: where the pad is, what is still to pay, whether it takes money now.
  engine::Vec3 PadPosition() const;
  int PriceLeft() const { return price; }
  bool IsOffered() const;
  bool IsPaying() const { return routineId_ != 0; }

  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::UiImage> fill;
  std::string fileName;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 public:
  // Only the player's own collider (tagged "Player") starts and stops a payment.
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  // Steps until the price is paid or the player leaves; one step per run of the loop.
  engine::Routine Unlocking();
  engine::Routine PlayUnlockSound();
  void BeginPaying();
  void StopPaying();
  // One step; true once the zone is unlocked.
  bool PayStep();
  // The wallet first, then the record: a crash between them loses the step, never makes money.
  void SaveProgress();
  // Whether the record name may be used; warns naming the zone when not.
  bool ClaimFileName();
  void ShowPrice(bool abbreviated);

  bool _isTriggered = false;
  engine::CallbackList _onUnlocked;
  engine::NodeRef unlockItem;
  engine::NodeRef unlockableCanvas;
  engine::NodeRef lockCanvas;
  engine::Ref<engine::BoxCollider> bc;
  int price = 0;
  int totalPrice = 0;
  engine::Ref<PlayerController> _player;
  engine::Ref<UIManager> _uiManager;
  engine::Ref<AudioManager> _audioManager;
  engine::Ref<GameController> _gameController;
  bool isUnlocked_ = false;
  int _frameCount = 0;
  int _moneyDeductor = 1;
  float unlockTimer = 0.1f;
  float from = 0.2f;
  float to = 0.05f;
  bool isUnlocking = false;

  bool recordOwned_ = false;
  bool warnedOfTotal_ = false;
  std::uint64_t routineId_ = 0;
  std::uint64_t soundId_ = 0;
  engine::Subscription onSaveData_;
};

// A zone and the props around it, shown or hidden together by level authoring.
struct Building {
  engine::Ref<Unlockable> _Unlockable;
  std::vector<engine::NodeRef> props;

  static void Describe(engine::reflect::TypeBuilder<Building>& type);
  void ShowBuilding();
  void HideBuilding();
};
