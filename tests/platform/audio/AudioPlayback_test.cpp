// Playback through the loopback output: what the tests hear is what OpenAL mixed.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSignal.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

using namespace engine;
using audio_test::Rms;
using audio_test::ToneAmplitude;
using audio_test::ZeroCrossings;

namespace {

constexpr int kRate = 44100;
constexpr float kAmplitude = 0.5f;
// OpenAL ramps gains, and fades in a source started past its beginning, over the first mix
// after the change; measures skip that mix.
constexpr int kSettle = 1024;

// Opens the loopback output for each test with voices_ voices. Tests make sources with Tone, start
// them, and measure the samples that Hear returns.
class AudioPlaybackTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    ASSERT_EQ(Audio::Init(AudioOutput::Loopback, {.voices = voices_, .sampleRate = kRate}), AudioOutput::Loopback);
  }
  void TearDown() override {
    // The world goes first, so its sources are done before the output closes and the clips are
    // cleared.
    WorldFixture::TearDown();
    Audio::Shutdown();
    AudioClips::Clear();
  }

  // A source playing a sine clip of `frequency` made for it.
  AudioSource& Tone(float frequency, float seconds = 1.0f, bool loop = true) {
    const std::string name = "tone" + std::to_string(static_cast<int>(frequency));
    AudioClip& clip = AudioClips::Add(
        std::make_unique<AudioClip>(name, audio_test::Sine(frequency, seconds, kAmplitude, kRate), kRate));
    AudioSource& source = scene().CreateObject(name).AddComponent<AudioSource>();
    source.SetClip(clip);
    source.SetLoop(loop);
    // Returned without being started, so that a test can set pitch, volume or priority before
    // Play.
    return source;
  }

  // Lets the mixer take up changes (one frame), then mixes `seconds` and drops the settling.
  std::vector<float> Hear(float seconds) {
    Frames(1);
    Audio::Render(kSettle);
    return Audio::Render(static_cast<int>(seconds * kRate));
  }

  // Level 1 means a tone at full volume: a sine of amplitude A has an RMS of A / sqrt(2), here 0.5
  // / 1.414 = 0.354. It suits a mix with one tone; with several, Sounds picks out a single
  // frequency.
  static float Level(std::span<const float> mixed) { return Rms(mixed) / (kAmplitude / std::sqrt(2.0f)); }
  static bool Sounds(std::span<const float> mixed, float frequency) {
    // The threshold is 0.125, a quarter of the clip's amplitude, well above what another tone
    // leaves at this frequency.
    return ToneAmplitude(mixed, frequency, kRate) > 0.25f * kAmplitude;
  }

  int voices_ = 8;
};

class AudioVoiceLimitTest : public AudioPlaybackTest {
 protected:
  // The constructor runs before SetUp, which passes voices_ to Audio::Init; setting it later would
  // have no effect.
  AudioVoiceLimitTest() { voices_ = 2; }
};

}  // namespace

// A tone of f Hz crosses zero 2 f times a second; a few crossings of slack at the ends.
TEST_F(AudioPlaybackTest, PitchScalesTheFrequencyHeard) {
  for (const float pitch : {1.0f, 2.0f, 0.5f, 3.0f}) {
    SCOPED_TRACE(pitch);
    AudioSource& source = Tone(441.0f);
    source.SetPitch(pitch);
    source.Play();
    // Half a second gives 2 * 441 * pitch * 0.5 crossings, so 441 * pitch. At pitch 3 the clip of
    // one second lasts a third of a second, and looping keeps it sounding through the measurement.
    EXPECT_NEAR(ZeroCrossings(Hear(0.5f)), 441.0f * pitch, 4.0f);
    source.Stop();
  }
}

TEST_F(AudioPlaybackTest, APitchChangeWhilePlayingIsHeardAtOnce) {
  AudioSource& source = Tone(441.0f);
  source.Play();
  // A quarter of a second holds 2 * 441 * 0.25 = 220.5 crossings, and twice that once the pitch is
  // doubled.
  EXPECT_NEAR(ZeroCrossings(Hear(0.25f)), 220.5f, 4.0f);
  source.SetPitch(2.0f);
  EXPECT_NEAR(ZeroCrossings(Hear(0.25f)), 441.0f, 4.0f);
}

TEST_F(AudioPlaybackTest, VolumeMuteAndTheMasterVolumeScaleTheOutput) {
  // The expected level is volume times master, or 0 when muted: "both" gives 0.5 * 0.5 = 0.25.
  const struct {
    const char* label;
    float volume;
    bool mute;
    float master;
    float level;
  } cases[] = {
      {"full", 1.0f, false, 1.0f, 1.0f},  {"half volume", 0.5f, false, 1.0f, 0.5f},
      {"muted", 1.0f, true, 1.0f, 0.0f},  {"quarter master", 1.0f, false, 0.25f, 0.25f},
      {"both", 0.5f, false, 0.5f, 0.25f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    AudioSource& source = Tone(441.0f);
    source.SetVolume(c.volume);
    source.SetMute(c.mute);
    // Set anew in each row, because the master volume outlasts the source of the row before.
    Audio::SetMasterVolume(c.master);
    source.Play();
    EXPECT_NEAR(Level(Hear(0.2f)), c.level, 0.02f);
    source.Stop();
  }
}

TEST_F(AudioPlaybackTest, AOneShotFallsSilentAtItsEndAndALoopGoesOn) {
  // The two tones differ in frequency so that each can be found in the common mix.
  AudioSource& once = Tone(300.0f, 0.1f, false);
  AudioSource& looped = Tone(700.0f, 0.1f, true);
  once.Play();
  looped.Play();
  const std::vector<float> mixed = Hear(0.3f);
  // The tail starts 0.15 s into the mix, past the end of the 0.1 s clip, when the loop has already
  // begun again.
  const std::span<const float> tail = std::span<const float>(mixed).subspan(static_cast<std::size_t>(0.15f * kRate));
  EXPECT_FALSE(Sounds(tail, 300.0f));
  EXPECT_TRUE(Sounds(tail, 700.0f));
  looped.Stop();
  EXPECT_LT(Rms(Hear(0.1f)), 1e-4f);
}

TEST_F(AudioPlaybackTest, TheGlobalPauseSilencesEverySourceAndResumesWhereTheyWere) {
  AudioSource& source = Tone(441.0f);
  source.Play();
  EXPECT_GT(Level(Hear(0.1f)), 0.9f);

  Audio::SetPaused(true);
  const float heldAt = source.time();
  AudioSource& startedWhilePaused = Tone(900.0f);
  // Play during the pause isn't lost: the source stays silent now and must be heard after the
  // resume.
  startedWhilePaused.Play();
  EXPECT_LT(Rms(Hear(0.2f)), 1e-4f);
  // Game time goes on for 30 frames, yet the source must neither end nor move on from heldAt.
  Frames(30);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.time(), heldAt);

  Audio::SetPaused(false);
  const std::vector<float> resumed = Hear(0.2f);
  EXPECT_TRUE(Sounds(resumed, 441.0f));
  EXPECT_TRUE(Sounds(resumed, 900.0f));
  EXPECT_GT(source.time(), heldAt);
}

TEST_F(AudioVoiceLimitTest, TheLeastImportantSourceLosesItsVoiceAndGetsItBackWhenOneFrees) {
  AudioSource& important = Tone(300.0f);
  AudioSource& background = Tone(500.0f);
  AudioSource& effect = Tone(800.0f);
  // A lower number is more important. With two voices for three sources, 10 and 50 keep theirs and
  // 200 goes silent.
  important.SetPriority(10);
  background.SetPriority(200);
  effect.SetPriority(50);
  important.Play();
  background.Play();
  std::vector<float> mixed = Hear(0.2f);
  EXPECT_TRUE(Sounds(mixed, 300.0f));
  EXPECT_TRUE(Sounds(mixed, 500.0f));

  effect.Play();
  mixed = Hear(0.2f);
  EXPECT_TRUE(Sounds(mixed, 300.0f));
  EXPECT_FALSE(Sounds(mixed, 500.0f));
  EXPECT_TRUE(Sounds(mixed, 800.0f));
  // Silenced, not stopped: it keeps its place in the clip.
  EXPECT_TRUE(background.isPlaying());
  EXPECT_FALSE(background.hasVoice());
  const float silencedAt = background.time();

  // Frees a voice, which must go to the waiting background source without another call to Play.
  important.Stop();
  mixed = Hear(0.2f);
  EXPECT_FALSE(Sounds(mixed, 300.0f));
  EXPECT_TRUE(Sounds(mixed, 500.0f));
  EXPECT_TRUE(Sounds(mixed, 800.0f));
  // Playback went on from the kept position rather than from the start of the clip.
  EXPECT_GT(background.time(), silencedAt);
}

TEST_F(AudioVoiceLimitTest, BetweenEqualPrioritiesTheFirstStartedKeepsItsVoice) {
  AudioSource& first = Tone(300.0f);
  AudioSource& second = Tone(500.0f);
  AudioSource& third = Tone(800.0f);
  for (AudioSource* source : {&first, &second, &third}) {
    source->Play();
    // A frame after each Play sets the starts apart, so their order is plain when priorities are
    // equal.
    Frames(1);
  }
  const std::vector<float> mixed = Hear(0.2f);
  EXPECT_TRUE(Sounds(mixed, 300.0f));
  EXPECT_TRUE(Sounds(mixed, 500.0f));
  EXPECT_FALSE(Sounds(mixed, 800.0f));
  // Playing again starts a new playback, which now counts as the latest.
  first.Play();
  // The order of starts is now second, third, first; the two voices go to the earlier two.
  const std::vector<float> after = Hear(0.2f);
  EXPECT_FALSE(Sounds(after, 300.0f));
  EXPECT_TRUE(Sounds(after, 800.0f));
}

// Spatial sources fade with distance from the listener (full within 1 m, 1/d beyond); others
// are heard at full volume wherever they are.
TEST_F(AudioPlaybackTest, SpatialSourcesFadeWithDistanceFromTheListener) {
  // Rows without a listener are heard from the world origin. The row 40 m out shows that a
  // listener takes over: measured from the origin, its level would be 1/40 instead of 1.
  const struct {
    const char* label;
    bool spatial;
    Vec3 source;
    bool listener;
    Vec3 ears;
    float level;
  } cases[] = {
      {"beside the world origin", true, {0.0f, 0.0f, 0.5f}, false, {}, 1.0f},
      {"4 m from the world origin", true, {0.0f, 0.0f, 4.0f}, false, {}, 0.25f},
      {"2 m to the side", true, {2.0f, 0.0f, 0.0f}, false, {}, 0.5f},
      {"not spatial, far away", false, {0.0f, 0.0f, 40.0f}, false, {}, 1.0f},
      {"at a listener 40 m out", true, {0.0f, 0.0f, 40.0f}, true, {0.0f, 0.0f, 40.0f}, 1.0f},
      {"4 m from a listener", true, {0.0f, 0.0f, 4.0f}, true, {0.0f, 0.0f, 8.0f}, 0.25f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SceneObject* ears = nullptr;
    if (c.listener) {
      ears = &scene().CreateObject("camera");
      ears->node().SetPosition(c.ears);
      ears->AddComponent<AudioListener>();
    }
    AudioSource& source = Tone(441.0f);
    source.SetSpatial(c.spatial);
    source.node().SetPosition(c.source);
    source.Play();
    EXPECT_NEAR(Level(Hear(0.2f)), c.level, 0.03f);
    source.Stop();
    // Switches the listener off so that the next row isn't heard from its position.
    if (ears) ears->SetActive(false);
  }
}
