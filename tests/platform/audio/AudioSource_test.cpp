/*
 * Checks how a source's play state, position and settings respond to calls and to passing time.
 * The tests build sources through one fixture helper, start them, step the fixture's clock and
 * read the state back. No test here loads a clip, so a source plays for the length passed to the
 * helper, where 0 means unknown.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {
class AudioSourceTest : public test_support::WorldFixture {
 protected:
  AudioSource& Source(float clipLength) {
    AudioSource& source = scene().CreateObject("speaker").AddComponent<AudioSource>();
    source.SetClip("StackUp");
    source.SetClipLength(clipLength);
    return source;
  }
};
}  // namespace

// Each check allows one frame of slack around the clip's end.
TEST_F(AudioSourceTest, ANonLoopingClipStopsWhenItsLengthHasPlayed) {
  // Playing time is length divided by pitch: 0.5 s at pitch 2 ends after 0.25 s, so that row looks
  // one frame later. The row with time scale 0 still ends after 0.5 s, as playback runs on
  // unscaled time.
  const struct {
    const char* label;
    float length;
    bool loop;
    float pitch;
    float timeScale;
    float playFor;
    bool playing;
  } cases[] = {
      {"before the end", 0.5f, false, 1.0f, 1.0f, 0.5f - kFrame, true},
      {"after the end", 0.5f, false, 1.0f, 1.0f, 0.5f + kFrame, false},
      {"looping", 0.5f, true, 1.0f, 1.0f, 2.0f, true},
      {"unknown length", 0.0f, false, 1.0f, 1.0f, 10.0f, true},
      {"double pitch", 0.5f, false, 2.0f, 1.0f, 0.25f + kFrame, false},
      {"time scale ignored", 0.5f, false, 1.0f, 0.0f, 0.5f + kFrame, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    AudioSource& source = Source(c.length);
    source.SetLoop(c.loop);
    source.SetPitch(c.pitch);
    Time::SetTimeScale(c.timeScale);
    source.Play();
    Seconds(c.playFor);
    EXPECT_EQ(source.isPlaying(), c.playing);
    // The scale is global state, so a row's 0 must not reach the next row or test.
    Time::SetTimeScale(1.0f);
  }
}

TEST_F(AudioSourceTest, PauseKeepsThePositionAndPlayResumesIt) {
  AudioSource& source = Source(1.0f);
  source.Play();
  Seconds(0.5f);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  const float position = source.time();
  Seconds(1.0f);
  // Only half of the 1 s clip was left, so a position that ran on through the pause would have
  // reached the end.
  EXPECT_FLOAT_EQ(source.time(), position);
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.time(), position);
  source.Play();  // a playing source restarts
  EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST_F(AudioSourceTest, StopsWhenDisabledDeactivatedOrGivenANewClip) {
  // Length 0 does not run out, so only the three changes below can stop these.
  AudioSource& disabled = Source(0.0f);
  AudioSource& hidden = Source(0.0f);
  AudioSource& reclipped = Source(0.0f);
  for (AudioSource* source : {&disabled, &hidden, &reclipped}) source->Play();
  disabled.SetEnabled(false);
  hidden.sceneObject().SetActive(false);
  reclipped.SetClip("Crack");
  EXPECT_FALSE(disabled.isPlaying());
  EXPECT_FALSE(hidden.isPlaying());
  EXPECT_FALSE(reclipped.isPlaying());
  EXPECT_EQ(reclipped.clip(), "Crack");
}

TEST_F(AudioSourceTest, SettingsStayInTheirRanges) {
  AudioSource& source = Source(0.0f);
  source.SetPitch(3.025f);  // a pitch ramp overshoots its top by one step
  EXPECT_FLOAT_EQ(source.pitch(), AudioSource::kMaxPitch);
  source.SetVolume(1.5f);
  EXPECT_FLOAT_EQ(source.volume(), 1.0f);
  // Larger numbers mean lower priority, so 300 is held at the lowest.
  source.SetPriority(300);
  EXPECT_EQ(source.priority(), AudioSource::kLowestPriority);
}
