#pragma once
#include <cstdint>

#include "economy/UpgradableData.h"
#include "framework/CachedBehaviour.h"
#include "framework/SaveSystem.h"
#include "framework/UpgradeType.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Subscription.h"
#include "platform/routine/Routine.h"
#include "platform/scene/CallbackList.h"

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

// A pay pad that raises the player's pusher one level at a time: its stroke length or its width.
// While the player stands in it the wallet pays into the current level's price in growing steps;
// a paid level is applied at once and the next one starts paying 2 s later if the player stays.
// The record keeps the level and what is left to pay of it, and the wallet is stored with it
// after every step. A level outside the tables, a price of 0, or `maxLevel` is the maximum:
// "MAX" is shown and no more money is taken.
class Upgradable : public KORVEL::CachedBehaviour {
 public:
  static constexpr int kLateLevelMaximum = 9;  // levels a station allows from the fifth level played on
  static constexpr int kLateFromPlayCount = 4;
  static constexpr float kRestartDelay = 2.0f;
  static constexpr float kConfettiHeight = 2.0f;
  static constexpr float kMaxLabelY = -0.15f;

  static void Describe(engine::reflect::TypeBuilder<Upgradable>& type);

  void SetProperties();
  void OnUnlock();
  engine::Routine PlayUpgradeSound();
  void SaveData();
  void LoadData();

  // For the bot and the HUD.
  engine::Vec3 PadPosition() const;
  int PriceLeft() const { return AtMaximum() ? 0 : price; }
  bool AtMaximum() const;
  int Level() const { return level; }
  bool IsPaying() const { return routineId_ != 0; }

  UpgradableData _UpgradableData;
  engine::Ref<engine::BoxCollider> bc;
  int price = 0;
  int totalPrice = 0;
  int level = 0;
  int maxLevel = 5;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::UiImage> fill;
  float unlockTimer = 0.1f;
  float from = 0.2f;
  float to = 0.05f;
  KORVEL::FileName _FileName = KORVEL::FileName::PusherDistance;
  UpgradeType _UpgradeType = UpgradeType::PusherDistance;

 protected:
  void OnCreate() override;
  void OnStart() override;

 public:
  // Only the player's own collider (tagged "Player") starts and stops a payment.
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  engine::Routine Upgrading();
  void BeginPaying();
  void StopPaying();
  // One tick; true once the level is paid.
  bool PayTick();
  // The wallet first, then the record: a crash between them loses the tick, never makes money.
  void SaveProgress();
  void ApplyPusher(int atLevel);
  void ShowMaximum();
  void RestartIfStillInside();
  bool PlayerInside() const;

  bool _isTriggered = false;
  engine::CallbackList _onUnlocked;
  int _frameCount = 0;
  int _moneyDeductor = 1;
  engine::Ref<UIManager> _uiManager;
  engine::Ref<AudioManager> _audioManager;
  engine::Ref<PlayerController> _player;
  engine::Ref<GameController> _gameController;
  engine::Routine playSound;

  bool warnedOfTotal_ = false;
  std::uint64_t routineId_ = 0;
  engine::Subscription onSaveData_;
};
