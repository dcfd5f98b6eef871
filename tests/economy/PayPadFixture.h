/*
 * Builds the surroundings that pay pad tests share: a stored wallet with its label, a tagged
 * player body, an untagged stranger and a small table of sounds. SetUp registers the types and
 * chooses the save mode before it creates objects; the pads themselves come from the derived
 * fixture. Tests then change the balance through SetWallet or Earn and compare it with what
 * StoredWallet reads back from the preferences.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "GameTypes.h"
#include "economy/UIManager.h"
#include "framework/PlayerPrefsKey.h"
#include "framework/SaveSystem.h"
#include "platform/app/EngineTypes.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"
#include "support/Fields.h"
#include "support/WorldFixture.h"

namespace pay_test {

using test_support::FieldOf;

// A wallet with its counter, the sounds (the pay pads' "DashUp" second in the table, where the
// pitch rises) and the player's body (tagged "Player") beside the pads under test.
class PayPadFixture : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::reflect::RegisterEngineTypes();
    RegisterGameTypes();
    KORVEL::SaveSystem::Init(KORVEL::SaveMode::JSON);
    engine::SceneObject& hud = scene().CreateObject("Hud");
    counter_ = &scene().CreateObject("Counter", &hud.node()).AddComponent<engine::Text>();
    wallet_ = &hud.AddComponent<UIManager>();
    wallet_->moneyText = counter_;
    // With a factor of 1 at each of the five level indexes, Earn pays exactly the amount it is
    // given.
    wallet_->multipliers = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    player_ = &scene().CreateObject("Player");
    player_->SetTag("Player");
    body_ = &player_->AddComponent<engine::BoxCollider>();
    stranger_ = &scene().CreateObject("Enemy").AddComponent<engine::BoxCollider>();
    engine::SceneObject& audio = scene().CreateObject("Audio");
    sounds_ = &audio.AddComponent<AudioManager>();
    for (const char* name : {"Fall", "DashUp", "UpgradeSound"}) {
      auto& source = scene().CreateObject(name, &audio.node()).AddComponent<engine::AudioSource>();
      sounds_->_sounds.push_back(Sound{});
      sounds_->_sounds.back().name = name;
      sounds_->_sounds.back().source = &source;
    }
  }
  // Index 1 is "DashUp" because SetUp pushes the names in that order; reordering the list there
  // would make this read another sound.
  float Pitch() const { return sounds_->_sounds[1].source->pitch(); }

  // Stores the balance as well, so that StoredWallet agrees with the wallet before a visit begins.
  void SetWallet(int money) {
    wallet_->money = money;
    wallet_->SaveMoney();
  }
  // The default of -1 tells a missing entry from a stored balance of 0.
  static int StoredWallet() { return engine::Prefs::GetInt(KORVEL::PlayerPrefsKey::Money, -1); }
  // Income as an enemy's fall pays it: added and stored at once.
  void Earn(int amount) { wallet_->OnGetMoney(engine::Vec3(0.0f), amount, false); }

  engine::Text* counter_ = nullptr;
  UIManager* wallet_ = nullptr;
  engine::SceneObject* player_ = nullptr;
  engine::BoxCollider* body_ = nullptr;
  engine::BoxCollider* stranger_ = nullptr;
  AudioManager* sounds_ = nullptr;
};

}  // namespace pay_test
