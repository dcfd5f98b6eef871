#pragma once
#include <vector>

#include "platform/audio/SoundRecipe.h"

namespace engine {

// Turns a checked recipe variant into mono samples in [-1, 1]. The same variant and rate give
// the same samples on every run and platform: noise comes from a generator seeded by the
// variant's seed and the part's place, never from the game's random source.
class SoundSynth {
 public:
  static std::vector<float> Render(const SoundVariant& variant, int sampleRate);
  // Seconds: the variant's length, or the end of its last part.
  static float Length(const SoundVariant& variant);
};

}  // namespace engine
