// Without a sound device the game plays on silently. A program of its own: OpenAL reads its
// driver list once, at the first call, so the list is set before main runs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {
const bool kNoDriver = [] { return setenv("ALSOFT_DRIVERS", "no-such-driver", 1) == 0; }();

class AudioDeviceFallbackTest : public test_support::WorldFixture {
 protected:
  void TearDown() override {
    WorldFixture::TearDown();
    Audio::Shutdown();
    AudioClips::Clear();
  }
};
}  // namespace

// One frame of slack after the clip's end.
TEST_F(AudioDeviceFallbackTest, WithoutADeviceTheNullOutputTakesOver) {
  ASSERT_TRUE(kNoDriver);
  EXPECT_EQ(Audio::Init(AudioOutput::Device), AudioOutput::Null);
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "Audio: no audio device could be opened."));
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "Audio: the game goes on without sound."));

  AudioClips::Add(std::make_unique<AudioClip>("beep", std::vector<float>(4410, 0.25f), 44100));
  AudioSource& source = scene().CreateObject("speaker").AddComponent<AudioSource>();
  source.SetClip("beep");
  source.Play();
  Frames(1);
  EXPECT_TRUE(source.hasVoice());
  Seconds(0.1f);
  EXPECT_FALSE(source.isPlaying());
}
