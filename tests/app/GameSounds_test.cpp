// What the shipped game asks the sound output to play: every purchase, every blast, an enemy's
// fall out of the level and the win each start a sound of their own, with a clip that was made.
// The null output keeps each source's state as a device would, so a source that plays is a sound
// the player would hear.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "defense/BombCollectible.h"
#include "defense/Enemy.h"
#include "defense/MinesCollectible.h"
#include "economy/UIManager.h"
#include "economy/Unlockable.h"
#include "economy/Upgradable.h"
#include "economy/UpgradeManager.h"
#include "framework/SoundConstants.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "player/Collectible.h"
#include "player/PlayerController.h"
#include "player/PoolManager.h"
#include "services/AudioManager.h"
#include "support/GameSceneFixture.h"

using namespace engine;
using KORVEL::SoundConstants;

namespace {

// Sets off game events by calling the scene's own objects, then reads which audio sources are
// playing. A case stops every source with Silence, acts, and calls Playing with no frame between,
// so a sound has to start inside the call under test. SourceOf then gives the source itself, whose
// clip length shows that there is something to hear. AnEnemy is the one helper that steps frames.
// The output and the clips are set up before a test loads the scene, and are taken down before the
// base fixture.
class GameSounds : public test_support::GameSceneFixture {
 protected:
  void SetUp() override {
    GameSceneFixture::SetUp();
    Audio::Init(AudioOutput::Null);
    ASSERT_TRUE(AudioClips::LoadBuiltIn());
  }
  void TearDown() override {
    Audio::Shutdown();
    AudioClips::Clear();
    GameSceneFixture::TearDown();
  }

  // Needed because several cases expect the same clip: a blast still sounding from the case before
  // would otherwise pass for the next one's.
  void Silence() {
    for (const Sound& sound : AudioManager::Instance()->_sounds)
      if (AudioSource* source = sound.source.get()) source->Stop();
  }
  // Gives names, not sources, so that a case can look for its clip by constant; a sound with no
  // source is skipped.
  std::vector<std::string> Playing() {
    std::vector<std::string> playing;
    for (const Sound& sound : AudioManager::Instance()->_sounds)
      if (const AudioSource* source = sound.source.get(); source && source->isPlaying()) playing.push_back(sound.name);
    return playing;
  }
  // Null has two causes here: no sound has the name, or the sound that has it holds no source.
  AudioSource* SourceOf(std::string_view name) {
    for (const Sound& sound : AudioManager::Instance()->_sounds)
      if (sound.name == name) return sound.source.get();
    return nullptr;
  }

  // Plays on until the first wave has put an enemy on the floor.
  Enemy* AnEnemy() {
    // Looks before it steps, so an enemy already on the floor is returned with no frame played;
    // gives up with null after 1800 frames.
    for (int frame = 0; frame < 30 * 60; ++frame) {
      if (Enemy* enemy = FirstShown<Enemy>([](Enemy& e) { return !e.isFall && !e.isClimbing; })) return enemy;
      Frames(1);
    }
    return nullptr;
  }

  // An empty `wanted` accepts the first object found. Callers name T themselves, since it cannot
  // be deduced from a lambda.
  template <class T>
  T* FirstShown(const std::function<bool(T&)>& wanted = {}) {
    for (T* found : scene().FindObjectsOfType<T>())
      if (!wanted || wanted(*found)) return found;
    return nullptr;
  }
};

}  // namespace

TEST_F(GameSounds, EveryPurchaseBlastFallAndTheWinIsHeard) {
  LoadShippedScene();
  ASSERT_NE(AnEnemy(), nullptr) << "the first wave brings enemies";
  UIManager::Instance()->SetMoney(1000000);
  const Vec3 away{0.0f, -30.0f, 0.0f};  // far from every enemy and station

  // The cases share one scene and run in this order, so each meets what the earlier ones left
  // behind. A failed ASSERT inside an `act` leaves only that lambda; the loop still makes its
  // sound checks for the case.
  const struct {
    const char* what;
    std::string_view sound;
    std::function<void()> act;
  } cases[] = {
      {"a zone bought", SoundConstants::Clip_UpgradeSound,
       [&] {
         Unlockable* zone = FirstShown<Unlockable>([](Unlockable& z) { return z.IsOffered(); });
         ASSERT_NE(zone, nullptr);
         zone->OnUnlock();
       }},
      {"a station raised", SoundConstants::Clip_UpgradeSound,
       [&] {
         Upgradable* station = FirstShown<Upgradable>();
         ASSERT_NE(station, nullptr);
         station->OnUnlock();
       }},
      {"a panel row bought", SoundConstants::Clip_StackUp,
       [&] {
         UpgradeManager* panel = UpgradeManager::Instance();
         // Finds the first row that can still be raised: with rows 0 and 1 complete it stops at 2.
         // With all complete it ends at RowCount, and the assertion below stops the case before
         // that index is used.
         std::size_t row = 0;
         while (row < panel->RowCount() && panel->Row(row).complete) ++row;
         ASSERT_LT(row, panel->RowCount());
         // Read before the call, so that a refused purchase shows as an unchanged level and not
         // just as a missing sound.
         const int level = panel->Row(row).level;
         panel->OnUpgrade(static_cast<int>(row));
         ASSERT_EQ(panel->Row(row).level, level + 1) << "the row was bought";
       }},
      {"a cannon's bomb", SoundConstants::Clip_Blast,
       [&] {
         auto* bomb = dynamic_cast<BombCollectible*>(PoolManager::Instance()->bomb.ObjectPool.Get());
         ASSERT_NE(bomb, nullptr);
         bomb->node().SetPosition(away);
         bomb->Blast(false);
       }},
      {"a UFO's bomb", SoundConstants::Clip_Blast,
       [&] {
         auto* bomb = dynamic_cast<BombCollectible*>(PoolManager::Instance()->bomb.ObjectPool.Get());
         ASSERT_NE(bomb, nullptr);
         bomb->node().SetPosition(away);
         // Only the flag differs from the case before; both ways of blasting must start the same
         // clip.
         bomb->Blast(true);
       }},
      {"a mine", SoundConstants::Clip_Blast,
       [&] {
         auto* mine = dynamic_cast<MinesCollectible*>(PoolManager::Instance()->mines.ObjectPool.Get());
         ASSERT_NE(mine, nullptr);
         mine->node().SetPosition(away);
         mine->Blast(false);
       }},
      {"an enemy's fall out of the level", SoundConstants::Clip_EnemyFall,
       [&] {
         // This may step frames after Silence, but the fall itself is called directly, and its
         // flag is checked at once.
         Enemy* enemy = AnEnemy();
         ASSERT_NE(enemy, nullptr);
         enemy->FallEnemy(enemy->node().position());
         ASSERT_TRUE(enemy->isFall);
       }},
      {"the win", SoundConstants::Clip_LevelComplete, [&] { PlayerController::Instance()->DancePlayer(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Silence();
    c.act();
    // Taken before the frame at the end of the loop, so a sound that started only on a later
    // update would count as missing.
    const std::vector<std::string> playing = Playing();
    EXPECT_NE(std::find(playing.begin(), playing.end(), c.sound), playing.end()) << "no " << c.sound;
    const AudioSource* source = SourceOf(c.sound);
    ASSERT_NE(source, nullptr);
    EXPECT_GT(source->clipLength(), 0.0f) << "its clip " << source->clip() << " was made";
    Frames(1);
  }
}

// An enemy that is already down and out is not heard falling again.
TEST_F(GameSounds, AnEnemyFallsAndIsHeardOnlyOnce) {
  LoadShippedScene();
  Enemy* enemy = AnEnemy();
  ASSERT_NE(enemy, nullptr);
  enemy->FallEnemy(enemy->node().position());
  // Stops the sound of the first, genuine fall, so that whatever plays afterwards can only come
  // from the second call.
  Silence();
  enemy->FallEnemy(enemy->node().position());
  const std::vector<std::string> playing = Playing();
  EXPECT_EQ(std::find(playing.begin(), playing.end(), SoundConstants::Clip_EnemyFall), playing.end());
}
