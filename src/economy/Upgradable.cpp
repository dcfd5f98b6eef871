/*
 * Sells pusher levels to the player for money taken in small ticks. Entering the trigger schedules
 * BeginPaying, which starts the Upgrading loop; the loop calls PayTick until a tick pays the level
 * off, and OnUnlock then moves to the next level. SetProperties reads that level's prices from the
 * record, redraws the station, applies the pusher and stores the record. The member price is a
 * working copy of the record's entry at level, so PayTick writes both. Delays and easing share one
 * tween id per station, so leaving the pad cancels them together.
 */
#include "economy/Upgradable.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "economy/PayPad.h"
#include "economy/UIManager.h"
#include "framework/Extentions.h"
#include "framework/GameController.h"
#include "framework/SoundConstants.h"
#include "framework/Tags.h"
#include "platform/physics/BoxCollider.h"
#include "platform/reflect/Type.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "player/PlayerController.h"
#include "player/PusherUpgrade.h"
#include "services/AudioManager.h"

using engine::Vec3;
using KORVEL::Extentions;

namespace {

// Entry `index` of `table`, or nothing outside it.
const int* Entry(const std::vector<int>& table, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return nullptr;
  // Points into the table itself, so the result must not be kept across a resize or a reload of
  // the record.
  return &table[static_cast<std::size_t>(index)];
}

}  // namespace

void Upgradable::Describe(engine::reflect::TypeBuilder<Upgradable>& type) {
  type.Field("_UpgradableData", &Upgradable::_UpgradableData)
      .Field("_onUnlocked", &Upgradable::_onUnlocked)
      .Field("bc", &Upgradable::bc)
      .Field("price", &Upgradable::price, {0, 1e9})
      .Field("totalPrice", &Upgradable::totalPrice, {0, 1e9})
      .Field("level", &Upgradable::level, {0, 1000})
      .Field("maxLevel", &Upgradable::maxLevel, {0, 1000})
      .Field("priceText", &Upgradable::priceText)
      .Field("levelText", &Upgradable::levelText)
      .Field("fill", &Upgradable::fill)
      .Field("unlockTimer", &Upgradable::unlockTimer, {0, 60})
      .Field("from", &Upgradable::from, {0, 60})
      .Field("to", &Upgradable::to, {0, 60})
      .Field("_FileName", &Upgradable::_FileName)
      .Field("_UpgradeType", &Upgradable::_UpgradeType);
  type.Operation("SetProperties", &Upgradable::SetProperties)
      .Operation("OnUnlock", &Upgradable::OnUnlock)
      .Operation("SaveData", &Upgradable::SaveData)
      .Operation("LoadData", &Upgradable::LoadData);
}

void Upgradable::OnCreate() {
  CachedBehaviour::OnCreate();
  _isTriggered = false;
}

void Upgradable::OnStart() {
  _player = PlayerController::Instance();
  _uiManager = UIManager::Instance();
  _audioManager = AudioManager::Instance();
  _gameController = GameController::Instance();
  // Has to come before LoadData, because SetProperties tests maxLevel through AtMaximum. A
  // GamePlayCount of 4 keeps the scene's maxLevel; 5 or more replaces it with 9.
  if (GameController::GamePlayCount > kLateFromPlayCount) maxLevel = kLateLevelMaximum;
  if (GameController* controller = _gameController.get())
    onSaveData_ = controller->_SaveData.Subscribe(this, &Upgradable::SaveData);
  LoadData();
  playSound = PlayUpgradeSound();
}

// Without a stored record the scene's tables and level stay in place. The level is copied out of
// the record before SetProperties, which writes the member back into it.
void Upgradable::LoadData() {
  std::optional<UpgradableData> stored;
  if (KORVEL::SaveSystem::LoadFromJSON(KORVEL::ToString(_FileName), stored)) _UpgradableData = std::move(*stored);
  level = _UpgradableData.level;
  SetProperties();
}

// Levels count from 0: with maxLevel 5 the levels 0 to 4 can be bought and 5 is the maximum. A
// negative level finds no entry and counts as the maximum too. A false result promises an entry at
// level in both tables, which SetProperties relies on when it dereferences them.
bool Upgradable::AtMaximum() const {
  if (level >= maxLevel) return true;
  const int* left = Entry(_UpgradableData.price, level);
  return !left || !Entry(_UpgradableData.totalPrice, level) || *left <= 0;
}

void Upgradable::SetProperties() {
  _UpgradableData.level = level;
  if (AtMaximum()) {
    ShowMaximum();
  } else {
    price = *Entry(_UpgradableData.price, level);
    totalPrice = *Entry(_UpgradableData.totalPrice, level);
    if (engine::UiImage* ring = fill.get())
      ring->SetFillAmount(PayPad::Fill(totalPrice, price, "Upgradable", name(), warnedOfTotal_));
    if (engine::Text* label = priceText.get()) label->SetText(Extentions::Abbreviate(price));
    // Shown counting from 1, so level 0 reads "1".
    if (engine::Text* label = levelText.get()) label->SetText(std::to_string(level + 1));
    ApplyPusher(level);
  }
  // Also reached while loading, so a first start already leaves a record behind.
  SaveData();
}

void Upgradable::ShowMaximum() {
  price = 0;
  if (engine::Text* label = levelText.get()) {
    label->SetText("MAX");
    if (engine::Node* holder = label->node().parent()) {
      Vec3 at = holder->localPosition();
      at.y = kMaxLabelY;
      holder->SetLocalPosition(at);
    }
  }
  if (engine::Text* label = priceText.get())
    if (engine::Node* holder = label->node().parent()) Extentions::Hide(holder->sceneObject());
  if (engine::UiImage* ring = fill.get()) ring->SetFillAmount(1.0f);
  // The pusher keeps the best of the levels bought, also when the tables end before the maximum.
  PlayerController* player = _player ? _player.get() : PlayerController::Instance();
  PusherUpgrade* pusher = player ? player->_PusherUpgrade.get() : nullptr;
  // HighestOwned picks the level to apply, since level itself may lie past the tables here. A
  // negative result, also used when there is no pusher, leaves the pusher as it is.
  const int best = pusher ? pusher->HighestOwned(_UpgradeType, level) : -1;
  if (best >= 0) ApplyPusher(best);
}

void Upgradable::ApplyPusher(int atLevel) {
  // The fallback covers a call made before OnStart has filled _player.
  PlayerController* player = _player ? _player.get() : PlayerController::Instance();
  if (player) player->UpgradePusher(_UpgradeType, atLevel);
}

void Upgradable::SaveData() {
  _UpgradableData.level = level;
  KORVEL::SaveSystem::SaveAsJSON(_UpgradableData, KORVEL::ToString(_FileName));
}

void Upgradable::SaveProgress() {
  if (UIManager* wallet = _uiManager.get()) wallet->SaveMoney();
  SaveData();
}

void Upgradable::OnTriggerEnter(engine::Collider& other) {
  if (!other.sceneObject().CompareTag(KORVEL::Tags::PLAYER) || _isTriggered || AtMaximum()) return;
  // Marked at once and not after the delay, so a second enter during the delay schedules nothing.
  // The step size starts over at 1 with each visit.
  _isTriggered = true;
  _frameCount = 0;
  _moneyDeductor = 1;
  const engine::Ref<Upgradable> self(this);
  engine::Tweens::DelayedCall(PayPad::kStartDelay, [self] {
    if (Upgradable* station = self.get()) station->BeginPaying();
  }).SetId(engine::TweenId(*this));
}

void Upgradable::BeginPaying() {
  // One payment per station: a second start while one runs would pay twice per interval.
  if (!_isTriggered || AtMaximum() || routineId_ != 0) return;
  routineId_ = StartRoutine(Upgrading());
  if (AudioManager* audio = _audioManager.get()) audio->ResetPitch();
  StartRoutine(playSound);
  // Upgrading reads unlockTimer afresh for each wait, so easing it from 0.2 s to 0.05 s (the
  // defaults) speeds up the ticks of a loop that is already running.
  unlockTimer = from;
  engine::Tweens::To(unlockTimer, to, PayPad::kEaseTime, this).SetId(engine::TweenId(*this));
}

void Upgradable::OnTriggerExit(engine::Collider& other) {
  if (!other.sceneObject().CompareTag(KORVEL::Tags::PLAYER)) return;
  // The cleanup below runs even when the flag is already down: after a gained level it is false
  // while the restart call is still pending, and leaving the pad must cancel that call.
  const bool wasVisiting = _isTriggered;
  _isTriggered = false;
  unlockTimer = from;
  engine::Tweens::Kill(engine::TweenId(*this));
  StopPaying();
  if (wasVisiting) SaveProgress();
}

void Upgradable::StopPaying() {
  // The id is zeroed as it is handed over, so IsPaying turns false and a later BeginPaying is not
  // refused.
  if (routineId_ != 0) StopRoutine(std::exchange(routineId_, 0));
  StopRoutine(playSound);
}

bool Upgradable::PayTick() {
  UIManager* wallet = _uiManager.get();
  // An empty wallet is not the end of the payment: false keeps the loop waiting, and ticks go on
  // once money arrives while the player stands there.
  if (!wallet || wallet->money < 1) return false;
  // With 10 left and a step of 3, price and the record's entry both become 7; totalPrice stays,
  // and the ring is drawn from the two.
  const int amount = PayPad::StepAmount(_moneyDeductor, wallet->money, price);
  wallet->money -= amount;
  price -= amount;
  // What is left of the level is kept, so a paid part survives a restart of the game.
  _UpgradableData.price[static_cast<std::size_t>(level)] = price;
  PayPad::Advance(_frameCount, _moneyDeductor);
  if (engine::Text* label = priceText.get()) label->SetText(Extentions::Abbreviate(price));
  if (engine::UiImage* ring = fill.get())
    ring->SetFillAmount(PayPad::Fill(totalPrice, price, "Upgradable", name(), warnedOfTotal_));
  if (engine::Text* counter = wallet->moneyText.get()) counter->SetText(Extentions::Abbreviate(wallet->money));
  // The wallet before the record, the last tick too: a record that shows the level gained beside
  // a wallet that still holds the tick would make money.
  wallet->SaveMoney();
  // The record is not stored with a 0 at the current level, because AtMaximum would take that for
  // the maximum after a restart. OnUnlock raises the level first and stores it through
  // SetProperties.
  if (price <= 0) return true;
  SaveData();
  return false;
}

engine::Routine Upgradable::Upgrading() {
  for (;;) {
    // A station at its maximum takes nothing, whatever started the tick.
    if (AtMaximum()) break;
    if (PayTick()) {
      // Cleared before OnUnlock, as this loop is over and BeginPaying refuses to start while the
      // id is set.
      routineId_ = 0;
      OnUnlock();
      co_return;
    }
    co_await engine::WaitForSeconds(unlockTimer);
    if (!_isTriggered) break;
  }
  routineId_ = 0;
}

void Upgradable::OnUnlock() {
  if (AudioManager* audio = _audioManager.get()) audio->Play(KORVEL::SoundConstants::Clip_UpgradeSound);
  GameController* controller = _gameController.get();
  if (engine::ParticleEffect* confetti = controller ? controller->confetti.get() : nullptr) {
    confetti->node().SetPosition(node().position() + Vec3(0.0f, kConfettiHeight, 0.0f));
    confetti->Play();
  }
  // Must precede SetProperties: until the level rises, its paid entry is 0 and AtMaximum answers
  // true. Going from level 0 to 1 reports the file name followed by "_1".
  ++level;
  if (controller) controller->UpgradeEvent(KORVEL::ToString(_FileName) + "_" + std::to_string(level));
  SetProperties();
  if (UIManager* wallet = _uiManager.get()) wallet->SaveMoney();
  StopRoutine(playSound);
  if (AtMaximum()) return;
  playSound = PlayUpgradeSound();
  // Lowered although the player may still stand here, since RestartIfStillInside gives up when it
  // is set.
  _isTriggered = false;
  unlockTimer = from;
  // Kills the easing of unlockTimer, and has to come before the delayed call below, which carries
  // the same id and would be killed with it.
  engine::Tweens::Kill(engine::TweenId(*this));
  _frameCount = 0;
  _moneyDeductor = 1;
  const engine::Ref<Upgradable> self(this);
  engine::Tweens::DelayedCall(kRestartDelay, [self] {
    if (Upgradable* station = self.get()) station->RestartIfStillInside();
  }).SetId(engine::TweenId(*this));
}

void Upgradable::RestartIfStillInside() {
  // A set flag means that a new enter has already begun a visit of its own, so the restart stays
  // out of its way.
  if (_isTriggered || !PlayerInside()) return;
  _isTriggered = true;
  BeginPaying();
}

// Compares the bounds of the two colliders at this moment, without relying on trigger events; a
// missing player, body or zone counts as outside.
bool Upgradable::PlayerInside() const {
  const PlayerController* player = _player.get();
  const engine::Collider* body = player ? player->_Collider.get() : nullptr;
  const engine::BoxCollider* zone = bc.get();
  return body && zone && body->bounds().Intersects(zone->bounds());
}

engine::Routine Upgradable::PlayUpgradeSound() {
  // Tested again after each interval, so the sound ends by itself when the wallet is empty or the
  // visit is over. BeginPaying starts it again.
  while (_uiManager && _uiManager->money > 0 && _isTriggered) {
    if (AudioManager* audio = _audioManager.get()) {
      audio->Play(KORVEL::SoundConstants::Clip_DashUp);
      audio->Enigine();
    }
    co_await engine::WaitForSeconds(PayPad::kSoundInterval);
  }
}

Vec3 Upgradable::PadPosition() const {
  // The collider may sit away from the station's own node, so its centre is preferred.
  if (const engine::BoxCollider* collider = bc.get()) return collider->bounds().center;
  return node().position();
}
