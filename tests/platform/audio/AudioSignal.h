#pragma once
// Measures of rendered or synthesised samples, for the audio tests.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

namespace audio_test {

inline float Rms(std::span<const float> samples) {
  if (samples.empty()) return 0.0f;
  double sum = 0.0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

inline float Peak(std::span<const float> samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

// Sign changes: a steady tone of f Hz crosses zero 2 f times a second.
inline int ZeroCrossings(std::span<const float> samples) {
  int crossings = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f)) ++crossings;
  return crossings;
}

// The amplitude of the component at `frequency` (Goertzel), for telling which of several tones
// sound in a mix.
inline float ToneAmplitude(std::span<const float> samples, float frequency, float sampleRate) {
  const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
  const double coefficient = 2.0 * std::cos(w);
  double s1 = 0.0, s2 = 0.0;
  for (float x : samples) {
    const double s0 = x + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  return static_cast<float>(2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(samples.size()));
}

// A sine of `amplitude` lasting `seconds`, made in code so playback tests do not rest on the
// synthesiser.
inline std::vector<float> Sine(float frequency, float seconds, float amplitude = 0.5f, int sampleRate = 44100) {
  std::vector<float> samples(static_cast<std::size_t>(std::lround(seconds * static_cast<float>(sampleRate))));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = amplitude *
                 static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / sampleRate));
  return samples;
}

}  // namespace audio_test
