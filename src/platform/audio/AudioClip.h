#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Asset.h"

namespace engine {

// A sound ready to play: mono samples in [-1, 1] at a sample rate, under a name that sources
// and the audio manager use ("StackUp", "Crack.2"). Clips never change once made.
class AudioClip : public Asset {
 public:
  AudioClip(std::string name, std::vector<float> samples, int sampleRate);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<float>& samples() const { return samples_; }
  std::size_t sampleCount() const { return samples_.size(); }
  // Seconds.
  float length() const { return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_); }
  // The samples as signed 16-bit values, for outputs without float buffers.
  std::vector<std::int16_t> ToPcm16() const;

 private:
  std::string name_;
  std::vector<float> samples_;
  int sampleRate_;
};

}  // namespace engine
