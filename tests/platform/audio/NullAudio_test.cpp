// The null output of headless runs: nothing is heard, and the game sees the same source state
// and time as with a device.
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class NullAudioTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    ASSERT_EQ(Audio::Init(AudioOutput::Null, {.voices = 2}), AudioOutput::Null);
    AudioClips::Add(std::make_unique<AudioClip>("half", std::vector<float>(22050, 0.25f), 44100));
  }
  void TearDown() override {
    WorldFixture::TearDown();
    Audio::Shutdown();
    AudioClips::Clear();
  }

  AudioSource& Source(int priority = 128) {
    AudioSource& source = scene().CreateObject("speaker").AddComponent<AudioSource>();
    source.SetClip("half");
    source.SetPriority(priority);
    return source;
  }
};

}  // namespace

// One frame of slack either side of the clip's end.
TEST_F(NullAudioTest, AClipPlaysForItsLengthAndThenStops) {
  AudioSource& source = Source();
  EXPECT_FLOAT_EQ(source.clipLength(), 0.5f);  // from the loaded clip
  source.Play();
  Seconds(0.5f - kFrame);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_TRUE(source.hasVoice());
  Seconds(2 * kFrame);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_FALSE(source.hasVoice());
  EXPECT_TRUE(Audio::Render(100).empty());
}

TEST_F(NullAudioTest, TheGlobalPauseHoldsTimeAsOnADevice) {
  AudioSource& source = Source();
  source.Play();
  Seconds(0.25f);
  Audio::SetPaused(true);
  const float heldAt = source.time();
  Seconds(1.0f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.time(), heldAt);
  Audio::SetPaused(false);
  Seconds(0.25f + kFrame);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(NullAudioTest, VoicesAreHandedOutByPriorityAsOnADevice) {
  AudioSource& low = Source(200);
  AudioSource& high = Source(10);
  AudioSource& middle = Source(50);
  for (AudioSource* source : {&low, &high, &middle}) source->Play();
  Frames(1);
  EXPECT_TRUE(high.hasVoice());
  EXPECT_TRUE(middle.hasVoice());
  EXPECT_FALSE(low.hasVoice());
  EXPECT_TRUE(low.isPlaying());
  // A source that is destroyed gives its voice back.
  scene().Destroy(high.sceneObject());
  Frames(2);
  EXPECT_TRUE(low.hasVoice());
}

TEST_F(NullAudioTest, ASourceWhoseClipIsNotLoadedPlaysSilently) {
  AudioSource& source = scene().CreateObject("speaker").AddComponent<AudioSource>();
  source.SetClip("nowhere");
  source.SetClipLength(0.2f);
  source.Play();
  Frames(1);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FALSE(source.hasVoice());
  // Loading the clip later lets it be heard.
  AudioClips::Add(std::make_unique<AudioClip>("nowhere", std::vector<float>(44100, 0.25f), 44100));
  Frames(1);
  EXPECT_TRUE(source.hasVoice());
}
