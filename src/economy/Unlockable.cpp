/*
 * Sells an item for the wallet's money while the player stands on a pad. Entering schedules a
 * delayed start; BeginPaying then runs two routines, one moving money from the wallet into the
 * price step by step, the other repeating a sound, until the price is paid or the player leaves.
 * The handlers and routines share _isTriggered, isUnlocked_ and the routine ids to decide whether
 * a payment may start or go on. Progress lives in a record under fileName, which a zone uses only
 * if it claimed the name on start.
 */
#include "economy/Unlockable.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "economy/PayPad.h"
#include "economy/UIManager.h"
#include "framework/Extentions.h"
#include "framework/GameController.h"
#include "framework/SaveSystem.h"
#include "framework/SoundConstants.h"
#include "framework/Tags.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/reflect/Type.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "player/PlayerController.h"
#include "services/AudioManager.h"

using engine::Vec3;
using KORVEL::Extentions;

namespace {

// The zones that hold a record name, so that no two zones of a scene share one record.
std::vector<engine::Ref<Unlockable>>& Claimants() {
  // Lives as long as the program and so outlasts scenes; entries whose zone is gone are dropped in
  // ClaimFileName and OnDestroy.
  static std::vector<engine::Ref<Unlockable>> claimants;
  return claimants;
}

void SetScale(const engine::NodeRef& ref, float scale) {
  if (engine::Node* node = ref.get()) node->SetLocalScale(Vec3(scale));
}

void SetShown(const engine::NodeRef& ref, bool shown) {
  if (engine::Node* node = ref.get()) node->sceneObject().SetActive(shown);
}

}  // namespace

void Unlockable::Describe(engine::reflect::TypeBuilder<Unlockable>& type) {
  type.Field("_UnlockableData", &Unlockable::_UnlockableData)
      .Field("_onUnlocked", &Unlockable::_onUnlocked)
      .Field("unlockItem", &Unlockable::unlockItem).Required()
      .Field("unlockableCanvas", &Unlockable::unlockableCanvas)
      .Field("lockCanvas", &Unlockable::lockCanvas)
      .Field("bc", &Unlockable::bc)
      .Field("price", &Unlockable::price, {0, 1e9})
      .Field("totalPrice", &Unlockable::totalPrice, {0, 1e9})
      .Field("priceText", &Unlockable::priceText)
      .Field("fill", &Unlockable::fill)
      .Field("from", &Unlockable::from, {0, 60})
      .Field("to", &Unlockable::to, {0, 60})
      .Field("fileName", &Unlockable::fileName).Required();
  type.Property("IsUnlocked", &Unlockable::isUnlocked_);
  type.Operation("Unlock", &Unlockable::Unlock)
      .Operation("SaveData", &Unlockable::SaveData)
      .Operation("LoadData", &Unlockable::LoadData)
      .Operation("SetPrice", &Unlockable::SetPrice)
      .Operation("OnUnlock", &Unlockable::OnUnlock)
      .Operation("UnlockItem", &Unlockable::UnlockItem)
      .Operation("UnlockableCanvas", &Unlockable::UnlockableCanvas)
      .Operation("LockCanvas", &Unlockable::LockCanvas)
      .Operation("NextUnlock", &Unlockable::NextUnlock)
      .Operation("SetCollider", &Unlockable::SetCollider);
}

void Building::Describe(engine::reflect::TypeBuilder<Building>& type) {
  type.Field("_Unlockable", &Building::_Unlockable).Field("props", &Building::props);
}

// Gives the zone its bought look without buying it: the price, isUnlocked_ and the record stay as
// they are.
void Building::ShowBuilding() {
  Unlockable* zone = _Unlockable.get();
  if (zone) {
    Extentions::Show(zone->sceneObject());
    zone->UnlockItem();
  }
  for (const engine::NodeRef& prop : props) SetShown(prop, true);
}

void Building::HideBuilding() {
  if (Unlockable* zone = _Unlockable.get()) {
    // Puts the zone back to its offered look before hiding it; one already unlocked keeps the
    // bought look.
    zone->UnlockableCanvas();
    Extentions::Hide(zone->sceneObject());
  }
  for (const engine::NodeRef& prop : props) SetShown(prop, false);
}

void Unlockable::OnCreate() {
  CachedBehaviour::OnCreate();
  _isTriggered = false;
}

void Unlockable::OnStart() {
  _player = PlayerController::Instance();
  _uiManager = UIManager::Instance();
  _audioManager = AudioManager::Instance();
  _gameController = GameController::Instance();
  if (GameController* controller = _gameController.get())
    onSaveData_ = controller->_SaveData.Subscribe(this, &Unlockable::SaveData);
  // The claim must come before LoadData, which reads and writes the record only when recordOwned_
  // is set.
  recordOwned_ = ClaimFileName();
  LoadData();
}

// Gives up the name, so that a zone started later can claim it.
void Unlockable::OnDestroy() {
  std::erase_if(Claimants(), [this](const engine::Ref<Unlockable>& zone) { return !zone || zone.get() == this; });
}

// The first zone to start with a name gets it. Only zones of the same scene compete, so a new
// scene's zone can claim a name that one from another scene still holds. A refusal is not fatal:
// the zone works, but its record is neither read nor written.
bool Unlockable::ClaimFileName() {
  const auto refuse = [this](const std::string& why) {
    engine::Log::Warning("Unlockable " + name() + ": the record name \"" + fileName + "\" " + why +
                         "; the zone keeps its progress for this scene only.");
    return false;
  };
  if (fileName.empty()) return refuse("is empty");
  if (!KORVEL::SaveSystem::IsSafeFileName(fileName)) return refuse("is not a plain file name");
  if (PayPad::IsNameOfAnotherOwner(fileName)) return refuse("belongs to another record or stored key");
  std::vector<engine::Ref<Unlockable>>& claimants = Claimants();
  // The loop below dereferences every entry, so dead ones have to go first.
  std::erase_if(claimants, [](const engine::Ref<Unlockable>& zone) { return !zone; });
  for (const engine::Ref<Unlockable>& zone : claimants) {
    if (zone.get() != this && &zone->scene() == &scene() && zone->fileName == fileName)
      return refuse("is already used by " + zone->name());
  }
  claimants.emplace_back(this);
  return true;
}

void Unlockable::LoadData() {
  std::optional<UnlockableData> stored;
  if (recordOwned_ && KORVEL::SaveSystem::LoadFromJSON(fileName, stored)) {
    _UnlockableData = *stored;
    // Price and flag are restored before Unlock, because Unlock ends in SaveData and would
    // otherwise write the scene's values over the record. A negative stored price becomes 0.
    price = std::max(0, stored->price);
    isUnlocked_ = stored->isUnlock;
    if (isUnlocked_) Unlock();
  } else {
    // No record could be used, so the values set in the scene become the first one, if the name is
    // owned.
    SaveData();
  }
  SetPrice();
}

void Unlockable::SaveData() {
  _UnlockableData = UnlockableData{price, isUnlocked_};
  if (recordOwned_) KORVEL::SaveSystem::SaveAsJSON(_UnlockableData, fileName);
}

void Unlockable::SaveProgress() {
  if (UIManager* wallet = _uiManager.get()) wallet->SaveMoney();
  SaveData();
}

void Unlockable::ShowPrice(bool abbreviated) {
  if (engine::UiImage* ring = fill.get()) ring->SetFillAmount(PayPad::Fill(totalPrice, price, "Unlockable", name(), warnedOfTotal_));
  if (engine::Text* label = priceText.get())
    label->SetText(abbreviated ? Extentions::Abbreviate(price) : std::to_string(price));
}

void Unlockable::SetPrice() {
  ShowPrice(true);
  unlockTimer = from;
}

void Unlockable::OnTriggerEnter(engine::Collider& other) {
  if (!other.sceneObject().CompareTag(KORVEL::Tags::PLAYER) || _isTriggered || isUnlocked_) return;
  _isTriggered = true;
  // Every visit starts again with steps of 1, whatever size the last visit reached.
  _frameCount = 0;
  _moneyDeductor = 1;
  const engine::Ref<Unlockable> self(this);
  // Waits under the zone's own tween id, so leaving within the delay cancels the start and nothing
  // is paid.
  engine::Tweens::DelayedCall(PayPad::kStartDelay, [self] {
    if (Unlockable* zone = self.get()) zone->BeginPaying();
  }).SetId(engine::TweenId(*this));
}

void Unlockable::BeginPaying() {
  // A visit has one payment: a second start while one runs would pay twice per interval.
  if (!_isTriggered || isUnlocked_ || routineId_ != 0) return;
  // Has to be set before the sound routine starts, whose loop ends as soon as this is false.
  isUnlocking = true;
  routineId_ = StartRoutine(Unlocking());
  if (AudioManager* audio = _audioManager.get()) audio->ResetPitch();
  soundId_ = StartRoutine(PlayUnlockSound());
  unlockTimer = from;
  // Unlocking reads unlockTimer anew at each wait, so the pace changes while it pays: with from at
  // 0.2 and to at 0.05, the steps come faster over the first second. Sharing the id with the
  // delayed start lets one Kill stop either.
  engine::Tweens::To(unlockTimer, to, PayPad::kEaseTime, this).SetId(engine::TweenId(*this));
}

void Unlockable::OnTriggerExit(engine::Collider& other) {
  if (!other.sceneObject().CompareTag(KORVEL::Tags::PLAYER)) return;
  // Read before the flag is cleared: an exit without a counted entry, or one after the unlock,
  // stores nothing.
  const bool wasVisiting = _isTriggered;
  _isTriggered = false;
  unlockTimer = from;
  isUnlocking = false;
  engine::Tweens::Kill(engine::TweenId(*this));
  StopPaying();
  if (wasVisiting && !isUnlocked_) SaveProgress();
}

// An id of 0 means that no routine runs. The exchange clears the id before the stop, so a second
// call does nothing.
void Unlockable::StopPaying() {
  if (routineId_ != 0) StopRoutine(std::exchange(routineId_, 0));
  if (soundId_ != 0) StopRoutine(std::exchange(soundId_, 0));
}

// True only for the step that finishes the price; false means wait and try again, whether
// something was paid or the wallet was empty. With a price of 5 and enough money the steps are 1,
// 1, 1 and 2, and the fourth returns true.
bool Unlockable::PayStep() {
  UIManager* wallet = _uiManager.get();
  if (!wallet || wallet->money <= 0) return false;  // an empty wallet waits for income
  const int amount = PayPad::StepAmount(_moneyDeductor, wallet->money, price);
  // Taken straight from the field and not through SetMoney, so the wallet's label has to be
  // refreshed below. StepAmount is capped by both values, so neither drops below 0 here.
  wallet->money -= amount;
  price -= amount;
  PayPad::Advance(_frameCount, _moneyDeductor);
  ShowPrice(false);
  if (engine::Text* counter = wallet->moneyText.get()) counter->SetText(Extentions::Abbreviate(wallet->money));
  // The wallet before the record, the last step too: a record that shows the zone paid beside a
  // wallet that still holds the step would make money.
  wallet->SaveMoney();
  // The last step leaves the record to OnUnlock: stored here, it would show a price of 0 on a zone
  // still marked locked.
  if (price <= 0) return true;
  SaveData();
  return false;
}

engine::Routine Unlockable::Unlocking() {
  for (;;) {
    // Pays before it waits, so the first step comes as soon as the routine runs.
    if (PayStep()) {
      // The routine ends here; nothing may stop it from outside any more.
      routineId_ = 0;
      OnUnlock();
      co_return;
    }
    co_await engine::WaitForSeconds(unlockTimer);
    // The player may have left during the wait, so the visit is checked again before more money
    // moves.
    if (!_isTriggered) {
      routineId_ = 0;
      co_return;
    }
  }
}

// The conditions are tested again before every play, so the unlock, the exit or an empty wallet
// ends the loop within one interval.
engine::Routine Unlockable::PlayUnlockSound() {
  while (isUnlocking && _isTriggered && !isUnlocked_ && _uiManager && _uiManager->money > 0) {
    if (AudioManager* audio = _audioManager.get()) {
      audio->Play(KORVEL::SoundConstants::Clip_DashUp);
      audio->Enigine();
    }
    co_await engine::WaitForSeconds(PayPad::kSoundInterval);
  }
  // Cleared on the way out, so StopPaying does not try to stop a routine that has ended.
  soundId_ = 0;
}

// The path of a purchase: sound, confetti and event, then Unlock, then the save. LoadData calls
// Unlock directly, so a zone restored from its record gets none of these effects.
void Unlockable::OnUnlock() {
  if (AudioManager* audio = _audioManager.get()) audio->Play(KORVEL::SoundConstants::Clip_UpgradeSound);
  GameController* controller = _gameController.get();
  engine::Node* item = unlockItem.get();
  if (engine::ParticleEffect* confetti = controller ? controller->confetti.get() : nullptr) {
    const Vec3 at = item ? item->position() : node().position();
    confetti->node().SetPosition(at + Vec3(0.0f, kConfettiHeight, 0.0f));
    confetti->Play();
  }
  if (controller)
    controller->UnlockEvent("Level_" + std::to_string(GameController::GamePlayCount) + "_" + fileName);
  isUnlocked_ = true;
  Unlock();
  SaveProgress();
  // The pop runs after the bought look, which sets the item's full scale at once.
  if (item) {
    item->SetLocalScale(Vec3(kPopFrom));
    engine::Tweens::Scale(*item, Vec3(1.0f), kPopTime).SetEase(engine::Ease::OutBack);
  }
}

// Shared by purchase and restore, so _onUnlocked fires again each time an unlocked zone is loaded,
// and its listeners have to cope with that. The flag is set first, so that listeners and the
// closing SaveData both see the zone as unlocked.
void Unlockable::Unlock() {
  isUnlocked_ = true;
  _isTriggered = false;
  isUnlocking = false;
  engine::Tweens::Kill(engine::TweenId(*this));
  if (engine::BoxCollider* collider = bc.get()) collider->SetEnabled(false);
  if (engine::UiImage* ring = fill.get()) Extentions::Hide(*ring);
  SetShown(lockCanvas, false);
  SetShown(unlockableCanvas, false);
  SetShown(unlockItem, true);
  UnlockItem();
  _onUnlocked.Invoke();
  // Only the record: a zone restored unlocked on start must not store a wallet that may not have
  // loaded its balance yet. A paid unlock stores the wallet with it (OnUnlock).
  SaveData();
}

// Activates nothing: an inactive unlockItem stays hidden even at full scale, which is why Unlock
// shows it first.
void Unlockable::UnlockItem() {
  SetScale(unlockableCanvas, 0.0f);
  SetScale(unlockItem, 1.0f);
  SetShown(lockCanvas, false);
  if (engine::BoxCollider* collider = bc.get()) collider->SetEnabled(false);
}

void Unlockable::UnlockableCanvas() {
  // Without this check a bought zone would get its collider back and be offered again.
  if (isUnlocked_) return UnlockItem();
  SetScale(unlockableCanvas, 1.0f);
  SetScale(unlockItem, 0.0f);
  SetShown(lockCanvas, false);
  SetShown(unlockableCanvas, true);
  if (engine::BoxCollider* collider = bc.get()) collider->SetEnabled(true);
}

// Hides the offer and the item by scale alone, leaving both objects active; UnlockableCanvas
// brings the offer back by restoring its scale.
void Unlockable::LockCanvas() {
  if (isUnlocked_) return UnlockItem();
  if (engine::BoxCollider* collider = bc.get()) collider->SetEnabled(false);
  SetScale(unlockableCanvas, 0.0f);
  SetScale(unlockItem, 0.0f);
  SetShown(lockCanvas, true);
}

void Unlockable::NextUnlock(engine::SceneObject& t) {
  Extentions::Show(t);
  // Zeroed before the tween starts, so that the object grows from nothing.
  t.node().SetLocalScale(Vec3(0.0f));
  engine::Tweens::Scale(t.node(), Vec3(1.0f), kNextUnlockTime).SetEase(engine::Ease::OutBack);
}

void Unlockable::SetCollider() {
  engine::BoxCollider* collider = bc.get();
  // The child check also protects front(), which must not be called on an empty list.
  if (!collider || node().childCount() == 0) return;
  collider->SetCenter(node().children().front()->localPosition());
}

Vec3 Unlockable::PadPosition() const {
  // SetCollider can move the collider's centre away from the node, so the node's position is only
  // the fallback.
  if (const engine::BoxCollider* collider = bc.get()) return collider->bounds().center;
  return node().position();
}

// LockCanvas switches the collider off and HideBuilding deactivates the object, so locked and
// hidden zones both give false, as does a zone without a collider.
bool Unlockable::IsOffered() const {
  const engine::BoxCollider* collider = bc.get();
  return !isUnlocked_ && sceneObject().activeInHierarchy() && collider && collider->enabled();
}
