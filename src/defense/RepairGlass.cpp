#include "defense/RepairGlass.h"

#include "defense/Glass.h"
#include "economy/UIManager.h"
#include "framework/Extentions.h"
#include "framework/SoundConstants.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "services/AudioManager.h"

void RepairGlass::Describe(engine::reflect::TypeBuilder<RepairGlass>& type) {
  type.Field("_Glass", &RepairGlass::_Glass)
      .Field("slider", &RepairGlass::slider)
      .Field("priceText", &RepairGlass::priceText)
      .Field("isEnter", &RepairGlass::isEnter)
      .Field("price", &RepairGlass::price, {0, 1e9});
  type.Operation("Repair", &RepairGlass::Repair);
}

void RepairGlass::OnStart() {
  _uiManager = UIManager::Instance();
  _audioManager = AudioManager::Instance();
  if (const Glass* glass = _Glass.get()) price = glass->price;
  if (engine::Text* label = priceText.get()) label->SetText(KORVEL::Extentions::Abbreviate(price));
}

bool RepairGlass::Affordable() {
  const UIManager* wallet = _uiManager.get();
  if (wallet && wallet->money >= price) return true;
  if (UIManager* notice = _uiManager.get()) notice->ShowNotification(kNotEnoughMoney);
  return false;
}

void RepairGlass::OnTriggerEnter(engine::Collider& other) {
  if (isEnter || !other.sceneObject().CompareTag("Player")) return;
  isEnter = true;
  if (const Glass* glass = _Glass.get()) price = glass->price;
  if (!Affordable()) return;
  const engine::Ref<RepairGlass> self(this);
  ring_.Start(*this, slider.get(), kRepairTime, ChargeRing::Direction::Fills, sceneObject().name(), [self] {
    RepairGlass* zone = self.get();
    if (!zone) return;
    // A full ring rests empty again, whatever the payment finds.
    if (engine::UiImage* ring = zone->slider.get()) ring->SetFillAmount(0.0f);
    zone->Repair();
  });
}

void RepairGlass::OnTriggerExit(engine::Collider& other) {
  if (!other.sceneObject().CompareTag("Player")) return;
  ring_.Stop();
  isEnter = false;
}

// Hidden with the player inside (the repair done): the ring rests, the next visit starts afresh.
void RepairGlass::OnDisable() {
  ring_.Stop();
  isEnter = false;
}

// The money may have gone elsewhere while the ring filled: it is looked at again before the
// payment, and the wallet is stored with it, as every other purchase stores it.
void RepairGlass::Repair() {
  Glass* glass = _Glass.get();
  if (!glass) return;
  price = glass->price;
  if (!Affordable()) return;
  UIManager* wallet = _uiManager.get();
  wallet->SetMoney(-price);
  wallet->SaveMoney();
  isEnter = false;
  glass->RepairGlass();
  if (AudioManager* audio = _audioManager.get()) audio->Play(KORVEL::SoundConstants::Clip_UpgradeSound);
}
