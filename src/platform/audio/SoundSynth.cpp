/*
 * Renders a recipe variant into mono float samples. Each part is expanded into voicings, one per
 * note or a single one without notes, and each voicing runs its own oscillator, filter and
 * envelope and is added to a shared buffer sized by Length. The finished mix gets the variant's
 * gain and is scaled down if its peak is too high. Noise comes from seeds derived from the
 * variant, part and note, so the same recipe gives the same noise again.
 */
#include "platform/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine {

namespace {

// The peak a mix is scaled down to when its layers add up past full scale.
constexpr float kPeakLimit = 0.98f;

// One playing of a part: where it starts, how long it lasts, how far it is transposed.
struct Voicing {
  float start;
  float length;
  float pitchRatio;
  float gain;
  std::uint32_t seed;
};

// splitmix32: a small, well-mixed generator, so the noise of a seed is fixed forever.
class NoiseSource {
 public:
  explicit NoiseSource(std::uint32_t seed) : state_(seed) {}
  float Next() {  // [-1, 1)
    std::uint32_t z = (state_ += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    z ^= z >> 16;
    // The top 24 bits fit a float exactly: 0 gives -1, 8388608 gives 0 and 16777215 gives just
    // under 1.
    return static_cast<float>(z >> 8) * (2.0f / 16777216.0f) - 1.0f;
  }

 private:
  std::uint32_t state_;
};

// Gives the notes of a part different noise. Adding 1 makes index 0 change the hash as well, and
// multiplying by an odd number keeps different values different.
std::uint32_t MixSeed(std::uint32_t seed, std::size_t part, std::size_t note) {
  std::uint32_t h = seed * 0x01000193u;
  h = (h ^ static_cast<std::uint32_t>(part + 1)) * 0x01000193u;
  return (h ^ static_cast<std::uint32_t>(note + 1)) * 0x01000193u;
}

// `u` runs from 0 to 1 over the voicing, and `ratio` scales both ends, so a transposed sweep keeps
// its interval. Halfway from 440 to 880 Hz the exponential curve gives about 622 Hz, an even step
// in pitch, and the linear one 660 Hz. An end at 0 Hz has no usable ratio, so that sweep falls
// back to linear.
float SweepAt(const FrequencySweep& sweep, float ratio, float u) {
  const float from = sweep.from * ratio;
  const float to = sweep.to.value_or(sweep.from) * ratio;
  switch (sweep.curve) {
    case SweepCurve::Exponential:
      if (from > 0.0f && to > 0.0f) return from * std::pow(to / from, u);
      return from + (to - from) * u;
    case SweepCurve::Smooth:
      return from + (to - from) * u * u * (3.0f - 2.0f * u);
    case SweepCurve::Linear:
      break;
  }
  return from + (to - from) * u;
}

// Decay and release fall along a quadratic curve, which sounds like a natural fade; the attack
// rises in a straight line.
float EnvelopeAt(const Envelope& e, float t, float length) {
  const float releaseStart = length - e.release;
  float level = e.sustain;
  if (t < e.attack) {
    level = t / e.attack;
  } else if (t < e.attack + e.decay) {
    const float left = 1.0f - (t - e.attack) / e.decay;
    level = e.sustain + (1.0f - e.sustain) * left * left;
  }
  if (t >= releaseStart && e.release > 0.0f) {
    const float left = std::max(0.0f, (length - t) / e.release);
    level *= left * left;
  }
  return level;
}

// The band-limiting correction of a step at phase 0 (polyBLEP), so square and saw waves do not
// alias into a harsh buzz at high pitches.
float Blep(float phase, float step) {
  if (phase < step) {
    const float x = phase / step;
    return x + x - x * x - 1.0f;
  }
  if (phase > 1.0f - step) {
    const float x = (phase - 1.0f) / step;
    return x * x + x + x + 1.0f;
  }
  return 0.0f;
}

class Oscillator {
 public:
  // held_ draws from noise_, which works because noise_ is declared, and so initialised, before
  // it.
  Oscillator(Waveform wave, std::uint32_t seed) : wave_(wave), noise_(seed), held_(noise_.Next()) {}

  float Next(float frequency, float sampleRate) {
    // The phase counts periods, so 440 Hz at 48000 advances it by about 0.0092 per sample. The cap
    // of 0.5 stands for half the sample rate.
    const float step = std::min(frequency / sampleRate, 0.5f);
    const float value = Value(step);
    phase_ += step;
    if (phase_ >= 1.0f) {
      phase_ -= std::floor(phase_);
      held_ = noise_.Next();
    }
    return value;
  }

 private:
  float Value(float step) {
    switch (wave_) {
      case Waveform::Sine:
        return std::sin(2.0f * std::numbers::pi_v<float> * phase_);
      case Waveform::Square: {
        float v = phase_ < 0.5f ? 1.0f : -1.0f;
        // The wave jumps up at phase 0 and down at 0.5, so the second correction is shifted by
        // half a period and subtracted.
        if (step > 0.0f) v += Blep(phase_, step) - Blep(std::fmod(phase_ + 0.5f, 1.0f), step);
        return v;
      }
      case Waveform::Triangle:
        return 1.0f - 4.0f * std::fabs(phase_ - 0.5f);
      case Waveform::Saw:
        return 2.0f * phase_ - 1.0f - (step > 0.0f ? Blep(phase_, step) : 0.0f);
      case Waveform::Noise:
        // At 0 Hz a fresh value every sample (white); otherwise one held per period.
        return step > 0.0f ? held_ : noise_.Next();
    }
    return 0.0f;
  }

  Waveform wave_;
  NoiseSource noise_;
  float held_;
  float phase_ = 0.0f;
};

// One-pole filters: gentle slopes, stable at every cut-off below half the rate.
class Filter {
 public:
  Filter(float lowpass, float highpass, float sampleRate)
      : low_(Coefficient(lowpass, sampleRate)), high_(Coefficient(highpass, sampleRate)) {}

  // Low-pass runs first; the high-pass then subtracts a smoothed copy of the signal, leaving the
  // fast changes. A coefficient of 0 skips its stage.
  float Next(float x) {
    if (low_ > 0.0f) x = lowState_ += low_ * (x - lowState_);
    if (high_ > 0.0f) {
      highState_ += high_ * (x - highState_);
      x -= highState_;
    }
    return x;
  }

 private:
  static float Coefficient(float cutoff, float sampleRate) {
    return cutoff > 0.0f ? 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoff / sampleRate) : 0.0f;
  }

  float low_, high_;
  float lowState_ = 0.0f, highState_ = 0.0f;
};

// Adds into `out`, so overlapping voicings mix, and stops at its end, which cuts off parts that
// outlast a fixed variant length. The envelope comes after the filter, so the release also fades
// whatever the filter still holds.
void RenderVoicing(const SoundPart& part, const Voicing& v, int sampleRate, std::vector<float>& out) {
  const float rate = static_cast<float>(sampleRate);
  const auto first = static_cast<std::size_t>(std::lround(v.start * rate));
  const auto count = static_cast<std::size_t>(std::lround(v.length * rate));
  Oscillator oscillator(part.wave, v.seed);
  Filter filter(part.lowpass, part.highpass, rate);
  const float gain = part.gain * v.gain;
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    const float frequency = SweepAt(part.frequency, v.pitchRatio, t / v.length);
    const float sample = filter.Next(oscillator.Next(frequency, rate));
    out[first + i] += sample * EnvelopeAt(part.envelope, t, v.length) * gain;
  }
}

std::vector<Voicing> VoicingsOf(const SoundPart& part, std::uint32_t seed, std::size_t partIndex) {
  if (part.notes.empty()) return {{part.start, part.duration, 1.0f, 1.0f, MixSeed(seed, partIndex, 0)}};
  std::vector<Voicing> voicings;
  for (std::size_t n = 0; n < part.notes.size(); ++n) {
    const SoundNote& note = part.notes[n];
    // Times add up, so a part at 0.5 s with a note at 0.25 s sounds at 0.75 s. Twelve semitones
    // double the frequency: key 12 gives 2, key -12 gives 0.5.
    voicings.push_back({part.start + note.at, note.length > 0.0f ? note.length : part.duration,
                        std::exp2(note.key / 12.0f), note.gain, MixSeed(seed, partIndex, n + 1)});
  }
  return voicings;
}

}  // namespace

// A length set on the variant wins even when its parts end earlier or later; otherwise the voicing
// that ends last decides, and a variant without parts has length 0.
float SoundSynth::Length(const SoundVariant& variant) {
  if (variant.length > 0.0f) return variant.length;
  float end = 0.0f;
  for (std::size_t p = 0; p < variant.parts.size(); ++p)
    for (const Voicing& v : VoicingsOf(variant.parts[p], variant.seed, p)) end = std::max(end, v.start + v.length);
  return end;
}

std::vector<float> SoundSynth::Render(const SoundVariant& variant, int sampleRate) {
  std::vector<float> out(static_cast<std::size_t>(std::lround(Length(variant) * static_cast<float>(sampleRate))));
  for (std::size_t p = 0; p < variant.parts.size(); ++p)
    for (const Voicing& v : VoicingsOf(variant.parts[p], variant.seed, p))
      RenderVoicing(variant.parts[p], v, sampleRate, out);
  float peak = 0.0f;
  for (float& s : out) {
    s *= variant.gain;
    peak = std::max(peak, std::fabs(s));
  }
  // Scales the whole mix by one factor, which keeps its balance and shape where clipping would
  // distort it: a peak of 1.4 gives 0.7. Quieter mixes are not raised.
  if (peak > kPeakLimit) {
    const float scale = kPeakLimit / peak;
    for (float& s : out) s *= scale;
  }
  return out;
}

}  // namespace engine
