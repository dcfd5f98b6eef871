/*
 * Stores a clip's samples and converts them to 16-bit values on request.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate) {
  // length() divides by the rate.
  assert(sampleRate_ > 0 && "a clip needs a sample rate");
}

std::vector<std::int16_t> AudioClip::ToPcm16() const {
  std::vector<std::int16_t> pcm(samples_.size());
  // Clamping before scaling keeps the result within 16 bits: 1.5 gives 32767, -1 gives -32767, and
  // 0.5 gives 16384, as lround takes 16383.5 away from zero.
  std::transform(samples_.begin(), samples_.end(), pcm.begin(),
                 [](float s) { return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)); });
  return pcm;
}

}  // namespace engine
