/*
 * Checks how AudioManager starts, stops and pitches the entries of its sound table, using
 * AudioSource components loaded from a JSON scene. SetUp brings up audio on the null output, loads
 * the built-in clips and registers the component types, and only then loads the scene, which names
 * both. The tests call the manager and read the outcome back from the sources on the child
 * objects, so they judge source state and not audible sound.
 */
#include "services/AudioManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "framework/SoundConstants.h"
#include "platform/app/EngineTypes.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

using engine::AudioSource;
using KORVEL::SoundConstants;

namespace {

// The table as a level sets it up: the pay pads' "DashUp" second, each entry with its own source.
constexpr const char* kScene = R"({"objects": [
  {"name": "Audio",
   "components": {"AudioManager": {
     "_sounds": [
       {"name": "StackUp", "clip": "StackUp", "source": "Audio/StackUp"},
       {"name": "DashUp", "clip": "DashUp", "source": "Audio/DashUp"},
       {"name": "Crack", "clip": "Crack.1", "source": "Audio/Crack"},
       {"name": "Break", "clip": "Break", "volume": 0.8, "source": "Audio/Break"}
     ],
     "cracks": ["Crack.1", "Crack.2", "Crack.3"]}},
   "children": [
     {"name": "StackUp", "components": {"AudioSource": {"clip": "StackUp"}}},
     {"name": "DashUp", "components": {"AudioSource": {"clip": "DashUp"}}},
     {"name": "Crack", "components": {"AudioSource": {"clip": "Crack.1"}}},
     {"name": "Break", "components": {"AudioSource": {"clip": "Break", "volume": 0.8}}}
   ]}
]})";

class AudioManagerTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::Audio::Init(engine::AudioOutput::Null);
    ASSERT_TRUE(engine::AudioClips::LoadBuiltIn());
    engine::reflect::RegisterEngineTypes();
    RegisterGameTypes();
    engine::reflect::ReadError error;
    ASSERT_TRUE(engine::reflect::SceneLoader::LoadText(scene(), kScene, "Audio.scene.json", &error)) << error.Text();
    audio_ = AudioManager::Instance();
  }
  void TearDown() override {
    // The base teardown runs while audio and the clips are still there, for whatever it does to
    // the scene's sources.
    WorldFixture::TearDown();
    engine::Audio::Shutdown();
    engine::AudioClips::Clear();
  }

  // No step of this lookup is checked, so `entry` has to be the name of a child of "Audio" in
  // kScene.
  AudioSource& Source(const char* entry) {
    return *scene().Find("Audio")->node().Find(entry)->sceneObject().GetComponent<AudioSource>();
  }
  std::vector<std::string> Playing() {
    std::vector<std::string> playing;
    // The names keep a fixed order, so comparing with an exact vector also shows that no other
    // entry is playing.
    for (const char* entry : {"StackUp", "DashUp", "Crack", "Break"})
      if (Source(entry).isPlaying()) playing.emplace_back(entry);
    return playing;
  }

  AudioManager* audio_ = nullptr;
};

}  // namespace

TEST_F(AudioManagerTest, PlayStartsTheNamedEntryOnlyAndRestartsOneAlreadyPlaying) {
  audio_->Play(SoundConstants::Clip_StackUp);
  EXPECT_EQ(Playing(), std::vector<std::string>{"StackUp"});
  // Playback has to move off zero first; otherwise a time of 0 after the second Play would not
  // prove a restart.
  Seconds(0.05f);
  ASSERT_GT(Source("StackUp").time(), 0.0f);
  audio_->Play(SoundConstants::Clip_StackUp);
  EXPECT_EQ(Source("StackUp").time(), 0.0f) << "from the start again";
  EXPECT_TRUE(Source("StackUp").isPlaying());

  audio_->Stop(SoundConstants::Clip_StackUp);
  EXPECT_TRUE(Playing().empty());
}

TEST_F(AudioManagerTest, NamesNoEntryHasDoNothing) {
  log_.Clear();
  // "stackup" differs from a table entry only in case, so names have to match exactly.
  for (const char* name : {"Nope", "stackup", "", "Pusher"}) {
    audio_->Play(name);
    audio_->Stop(name);
    EXPECT_TRUE(Playing().empty()) << '"' << name << '"';
  }
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(AudioManagerTest, EachCrackPlaysARandomClipOfTheList) {
  std::vector<std::string> picked;
  // With three equally likely clips, the chance that a given one is missed in 30 picks is
  // (2/3)^30, about 5 in a million.
  for (int i = 0; i < 30; ++i) {
    audio_->Play(SoundConstants::Clip_Crack);
    EXPECT_TRUE(Source("Crack").isPlaying());
    picked.push_back(Source("Crack").clip());
  }
  const std::set<std::string> distinct(picked.begin(), picked.end());
  EXPECT_EQ(distinct, (std::set<std::string>{"Crack.1", "Crack.2", "Crack.3"}));
  bool changedInARow = false;
  for (std::size_t i = 1; i < picked.size(); ++i) changedInARow |= picked[i] != picked[i - 1];
  EXPECT_TRUE(changedInARow);
}

TEST_F(AudioManagerTest, ThePitchOfTheSecondEntryRampsToItsTopOnTheTwentySeventhRaise) {
  AudioSource& ramp = Source("DashUp");
  // Starts away from 1.0 so that the effect of ResetPitch shows.
  ramp.SetPitch(2.0f);
  audio_->ResetPitch();
  EXPECT_FLOAT_EQ(ramp.pitch(), 1.0f);
  for (int raise = 1; raise <= 26; ++raise) {
    audio_->Enigine();
    ASSERT_LT(ramp.pitch(), AudioManager::kPitchTop) << "raise " << raise;
  }
  // From 1.0 to 2.95 in 26 raises is 1.95 / 26 = 0.075 a raise. The tolerance covers the rounding
  // that adds up over the raises.
  EXPECT_NEAR(ramp.pitch(), 2.95f, 1e-4f);
  audio_->Enigine();
  EXPECT_FLOAT_EQ(ramp.pitch(), AudioManager::kPitchTop);
  // Raises past the top leave the pitch where it is, and the other entries' pitches are untouched
  // throughout.
  for (int extra = 0; extra < 5; ++extra) audio_->Enigine();
  EXPECT_FLOAT_EQ(ramp.pitch(), AudioManager::kPitchTop);
  for (const char* other : {"StackUp", "Crack", "Break"}) EXPECT_FLOAT_EQ(Source(other).pitch(), 1.0f) << other;

  audio_->ResetPitch();
  EXPECT_FLOAT_EQ(ramp.pitch(), 1.0f);
}
