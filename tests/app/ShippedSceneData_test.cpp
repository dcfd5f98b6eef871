// The data of the shipped game scene, checked where a fault would only show in play: the sound
// table, the animators' controllers, the bindings' targets, the references the services need,
// and a quiet log while every level loads, plays a few seconds and is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/CoinAnimator.h"
#include "economy/CoinManager.h"
#include "economy/ItemManager.h"
#include "framework/GameController.h"
#include "framework/LevelController.h"
#include "framework/LevelManager.h"
#include "framework/PlayerPrefsKey.h"
#include "framework/SoundConstants.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/TextureLibrary.h"
#include "platform/scene/CallbackList.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"
#include "support/GameSceneFixture.h"

using namespace engine;
using KORVEL::SoundConstants;

namespace {

class ShippedSceneData : public test_support::GameSceneFixture {
 protected:
  // "object/child: Type.field" for every call of every callback list in the scene whose target
  // is gone or that is bound to nothing.
  std::vector<std::string> BrokenBindings() {
    std::vector<std::string> broken;
    for (const auto& object : scene().objects()) {
      for (const auto& component : object->components()) {
        const reflect::ComponentType* type = reflect::TypeRegistry::TypeOf(*component);
        if (!type) continue;
        void* self = type->cast(*component);
        for (const reflect::Field& field : type->type.fields) {
          std::vector<const CallbackList*> lists;
          if (field.type->kind == reflect::Kind::Callbacks) {
            lists.push_back(static_cast<const CallbackList*>(field.address(self)));
          } else if (field.type->kind == reflect::Kind::List && field.type->element->kind == reflect::Kind::Callbacks) {
            for (const CallbackList& list : *static_cast<const std::vector<CallbackList>*>(field.address(self)))
              lists.push_back(&list);
          }
          for (const CallbackList* list : lists)
            for (std::size_t i = 0; i < list->Count(); ++i) {
              const CallbackList::Call& call = (*list)[i];
              if (!call.target || !call.run || call.name.empty())
                broken.push_back(object->name() + ": " + type->name + "." + field.name + " " + call.name);
            }
        }
      }
    }
    return broken;
  }

  std::vector<std::string> Complaints() const {
    std::vector<std::string> lines;
    for (const LogLine& line : log_.Lines())
      if (line.level == LogLevel::Warning || line.level == LogLevel::Error) lines.push_back(line.text);
    return lines;
  }
};

// Every level loads, plays and is left without a warning or an error: a missing animator
// parameter, a reference the scene forgot or a set-up fault would each say so here.
TEST_F(ShippedSceneData, EveryLevelPlaysAndIsLeftQuietly) {
  for (int level = 0; level < LevelController::kShippedLevels; ++level) {
    SCOPED_TRACE("level index " + std::to_string(level));
    log_.Clear();
    Prefs::SetInt(KORVEL::PlayerPrefsKey::LevelIndex, level);
    LoadShippedScene();
    Seconds(3.0f);
    LevelManager::Instance()->RestartLevel();
    Seconds(1.5f);
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
  }
}

TEST_F(ShippedSceneData, TheSoundTableNamesEverySoundOnceWithTheRampingOneSecond) {
  LoadShippedScene();
  const AudioManager* audio = AudioManager::Instance();
  ASSERT_NE(audio, nullptr);
  std::vector<std::string> names;
  for (const Sound& sound : audio->_sounds) {
    names.push_back(sound.name);
    ASSERT_TRUE(sound.source) << sound.name << " has no source";
    if (sound.name == SoundConstants::Clip_Crack) {
      EXPECT_FALSE(audio->cracks.empty());
      EXPECT_NE(std::find(audio->cracks.begin(), audio->cracks.end(), sound.source->clip()), audio->cracks.end());
    } else {
      EXPECT_EQ(sound.source->clip(), sound.name) << "the source plays its own entry's clip";
    }
  }
  // The pay pads raise the pitch of the second entry while "DashUp" plays.
  const std::vector<std::string> expected = {
      std::string(SoundConstants::Clip_Fall),          std::string(SoundConstants::Clip_DashUp),
      std::string(SoundConstants::Clip_UpgradeSound),  std::string(SoundConstants::Clip_Pusher),
      std::string(SoundConstants::Clip_Confetti),      std::string(SoundConstants::Clip_Crack),
      std::string(SoundConstants::Clip_LevelComplete), std::string(SoundConstants::Clip_StackUp),
      std::string(SoundConstants::Clip_Break),         std::string(SoundConstants::Clip_Blast),
      std::string(SoundConstants::Clip_EnemyFall),
  };
  EXPECT_EQ(names, expected);
}

TEST_F(ShippedSceneData, EveryAnimatorHasItsControllerAndEveryBindingItsTarget) {
  LoadShippedScene();
  Seconds(1.0f);
  int animators = 0;
  for (const auto& object : scene().objects())
    for (const Animator* animator : object->GetComponents<Animator>()) {
      ++animators;
      EXPECT_NE(animator->controller(), nullptr) << object->name();
    }
  EXPECT_GT(animators, 0);
  EXPECT_EQ(BrokenBindings(), std::vector<std::string>{});
}

TEST_F(ShippedSceneData, TheServicesHaveWhatTheSceneMustGiveThem) {
  LoadShippedScene();
  const GameController* game = GameController::Instance();
  EXPECT_TRUE(game->confetti) << "zones and stations celebrate with it";
  EXPECT_TRUE(game->victoryPanel);
  EXPECT_TRUE(game->gameOverPanel);
  EXPECT_TRUE(game->levelText);
  const CoinManager* coins = CoinManager::Instance();
  EXPECT_TRUE(coins->_coinsText);
  EXPECT_TRUE(coins->_earnedCoinsText);
  EXPECT_TRUE(CoinAnimator::Instance()->ready());
  const ItemManager* items = ItemManager::Instance();
  EXPECT_FALSE(items->items().empty());
  for (const ItemManager::Item& item : items->items())
    EXPECT_NE(TextureLibrary::Find(item.itemImage), 0u) << item.name << " has a picture to fill";
  EXPECT_TRUE(items->_itemSlider);
  EXPECT_TRUE(items->_titleText);
  EXPECT_TRUE(items->_progressText);
  EXPECT_TRUE(items->_starExplosion);
  EXPECT_TRUE(items->_backgroundParticles);
}

}  // namespace
