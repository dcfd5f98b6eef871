#include "platform/audio/SoundSynth.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "framework/SoundConstants.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSignal.h"
#include "platform/reflect/Type.h"

using namespace engine;
using audio_test::Peak;
using audio_test::Rms;
using audio_test::ZeroCrossings;

namespace {

constexpr int kRate = AudioClips::kSampleRate;

// The one clip of a one-variant recipe text; fails the test on a fault.
std::vector<float> Synth(const std::string& text) {
  reflect::ReadError fault;
  auto clips = AudioClips::Synthesise("Test", text, "Test.json", fault);
  EXPECT_TRUE(clips) << fault.Text();
  if (!clips || clips->empty()) return {};
  return (*clips)[0]->samples();
}

std::string OnePart(const std::string& part, const std::string& variant = "") {
  return R"({"variants": [{)" + variant + R"("parts": [)" + part + "]}]}";
}

std::span<const float> Slice(const std::vector<float>& samples, float from, float to) {
  const auto first = static_cast<std::size_t>(from * kRate);
  const auto last = std::min(samples.size(), static_cast<std::size_t>(to * kRate));
  return std::span<const float>(samples).subspan(first, last - first);
}

}  // namespace

TEST(SoundSynth, TheClipLastsUntilItsLastPartEndsOrForTheVariantsLength) {
  const struct {
    const char* label;
    std::string recipe;
    float seconds;
  } cases[] = {
      {"one part", OnePart(R"({"duration": 0.2})"), 0.2f},
      {"a late part", OnePart(R"({"duration": 0.2}, {"start": 0.25, "duration": 0.1})"), 0.35f},
      {"the last note", OnePart(R"({"duration": 0.1, "notes": [{"at": 0.3}, {"at": 0.1, "length": 0.4}]})"), 0.5f},
      {"an explicit length cuts", OnePart(R"({"duration": 0.5})", R"("length": 0.25, )"), 0.25f},
      {"an explicit length pads", OnePart(R"({"duration": 0.1})", R"("length": 1.0, )"), 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Synth(c.recipe).size(), static_cast<std::size_t>(std::lround(c.seconds * kRate)));
  }
}

// A steady tone of f Hz crosses zero 2 f times a second; the counts allow a few crossings of
// rounding at the ends.
TEST(SoundSynth, WaveformsSoundAtTheirFrequencyAndNotesTransposeIt) {
  const struct {
    const char* label;
    std::string part;
    int crossings;  // over the whole second
  } cases[] = {
      {"sine", R"({"wave": "sine", "duration": 1, "frequency": {"from": 441}})", 882},
      {"square", R"({"wave": "square", "duration": 1, "frequency": {"from": 441}})", 882},
      {"triangle", R"({"wave": "triangle", "duration": 1, "frequency": {"from": 441}})", 882},
      {"an octave up", R"({"duration": 1, "frequency": {"from": 441}, "notes": [{"key": 12}]})", 1764},
      {"a fifth down", R"({"duration": 1, "frequency": {"from": 441}, "notes": [{"key": -7}]})", 589},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_NEAR(ZeroCrossings(Synth(OnePart(c.part))), c.crossings, 4);
  }
}

TEST(SoundSynth, ASweepRunsFromItsStartToItsEndFrequency) {
  for (const char* curve : {"linear", "exponential", "smooth"}) {
    SCOPED_TRACE(curve);
    const std::string sweep = R"(, "curve": ")" + std::string(curve) + R"("}})";
    const auto rising = Synth(OnePart(R"({"duration": 1, "frequency": {"from": 200, "to": 2000)" + sweep));
    const auto falling = Synth(OnePart(R"({"duration": 1, "frequency": {"from": 2000, "to": 200)" + sweep));
    // Near the ends the sweep is close to its end points (within 20 % over 50 ms).
    EXPECT_NEAR(ZeroCrossings(Slice(rising, 0.0f, 0.05f)), 2 * 200 * 0.05, 8);
    EXPECT_NEAR(ZeroCrossings(Slice(rising, 0.95f, 1.0f)), 2 * 2000 * 0.05, 40);
    EXPECT_NEAR(ZeroCrossings(Slice(falling, 0.0f, 0.05f)), 2 * 2000 * 0.05, 40);
    EXPECT_NEAR(ZeroCrossings(Slice(falling, 0.95f, 1.0f)), 2 * 200 * 0.05, 8);
  }
}

TEST(SoundSynth, TheEnvelopeRisesHoldsAndFadesToSilence) {
  const auto samples = Synth(OnePart(
      R"({"duration": 1, "frequency": {"from": 441},
          "envelope": {"attack": 0.1, "decay": 0.1, "sustain": 0.5, "release": 0.3}})"));
  const float held = Rms(Slice(samples, 0.3f, 0.6f));
  EXPECT_NEAR(held, 0.5f / std::sqrt(2.0f), 0.01f);
  EXPECT_LT(Rms(Slice(samples, 0.0f, 0.01f)), 0.2f * held);  // still rising
  EXPECT_GT(Rms(Slice(samples, 0.1f, 0.12f)), 1.5f * held);  // the peak, decaying
  EXPECT_LT(Rms(Slice(samples, 0.98f, 1.0f)), 0.01f);        // all but gone
  EXPECT_LT(std::fabs(samples.back()), 1e-3f);
}

TEST(SoundSynth, NoiseIsTheSameForASeedAndDiffersBetweenSeeds) {
  // Quiet enough that two layers stay below full scale and are not scaled down.
  const std::string part = R"({"wave": "noise", "duration": 0.2, "gain": 0.25, "frequency": {"from": 0}})";
  const auto first = Synth(OnePart(part, R"("seed": 4, )"));
  EXPECT_GT(Rms(first), 0.1f);
  EXPECT_EQ(first, Synth(OnePart(part, R"("seed": 4, )")));
  EXPECT_NE(first, Synth(OnePart(part, R"("seed": 5, )")));
  // Two noise parts of one variant are not the same noise (that would only be louder).
  const auto twice = Synth(OnePart(part + "," + part, R"("seed": 4, )"));
  EXPECT_LT(Rms(twice), 1.6f * Rms(first));
}

TEST(SoundSynth, LayersThatAddUpPastFullScaleAreScaledDown) {
  const std::string loud = R"({"duration": 0.5, "frequency": {"from": 300}, "envelope": {"attack": 0, "release": 0}})";
  const auto samples = Synth(OnePart(loud + "," + loud + "," + loud));
  EXPECT_LE(Peak(samples), 0.98f + 1e-6f);
  EXPECT_GT(Peak(samples), 0.9f);
}

// Every sound the game plays, with the lengths its uses call for.
TEST(BuiltInSounds, EverySoundTheGamePlaysIsSynthesisedAndAudible) {
  AudioClips::Clear();
  ASSERT_TRUE(AudioClips::LoadBuiltIn());
  using KORVEL::SoundConstants;
  const struct {
    std::string_view sound;
    std::size_t variants;
    float shortest, longest;  // seconds
  } cases[] = {
      {SoundConstants::Clip_Fall, 1, 0.5f, 1.5f},
      {SoundConstants::Clip_UpgradeSound, 1, 0.2f, 1.0f},
      {SoundConstants::Clip_Pusher, 1, 0.05f, 0.4f},
      {SoundConstants::Clip_Confetti, 1, 0.2f, 1.0f},  // played twice per 2.5 s
      {SoundConstants::Clip_Crack, 3, 0.05f, 0.5f},
      {SoundConstants::Clip_LevelComplete, 1, 0.6f, 2.0f},
      {SoundConstants::Clip_DashUp, 1, 0.03f, 0.14f},  // done before the next one, 0.14 s later
      {SoundConstants::Clip_StackUp, 1, 0.03f, 0.2f},
      {SoundConstants::Clip_Break, 1, 0.3f, 1.5f},
      {SoundConstants::Clip_Blast, 1, 0.3f, 1.2f},
      {SoundConstants::Clip_EnemyFall, 1, 0.2f, 0.8f},  // many in a wave: short
      {"Music", 2, 4.0f, 16.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sound));
    const std::vector<AudioClip*> clips = AudioClips::Variants(c.sound);
    EXPECT_EQ(clips.size(), c.variants);
    for (const AudioClip* clip : clips) {
      SCOPED_TRACE(clip->name());
      EXPECT_GE(clip->length(), c.shortest);
      EXPECT_LE(clip->length(), c.longest);
      EXPECT_GT(Rms(clip->samples()), 0.03f);
      EXPECT_LE(Peak(clip->samples()), 1.0f);
    }
  }
  const auto cracks = AudioClips::Variants(SoundConstants::Clip_Crack);
  ASSERT_EQ(cracks.size(), 3u);
  EXPECT_NE(cracks[0]->samples(), cracks[1]->samples());
  EXPECT_NE(cracks[1]->samples(), cracks[2]->samples());
  EXPECT_EQ(AudioClips::Find("Crack.2"), cracks[1]);
  AudioClips::Clear();
}

// A loop that does not return to silence at its end clicks every time round.
TEST(BuiltInSounds, MusicTracksAreWholeBarsAndLoopWithoutAClick) {
  AudioClips::Clear();
  ASSERT_TRUE(AudioClips::LoadBuiltIn());
  for (const AudioClip* track : AudioClips::Variants("Music")) {
    SCOPED_TRACE(track->name());
    EXPECT_FLOAT_EQ(track->length(), 8.0f);  // four bars at 120 beats a minute
    const auto& samples = track->samples();
    EXPECT_LT(std::fabs(samples.front()), 0.02f);
    EXPECT_LT(std::fabs(samples.back()), 0.02f);
  }
  AudioClips::Clear();
}
