#pragma once
#include <string>

#include "platform/core/Ref.h"

namespace engine {
class AudioSource;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// One entry of the audio manager's named sounds. Playing reads only `name` and `source`: the
// source is set up in the scene with the clip, loop, volume and pitch it plays with, and the
// other fields describe the entry as it was authored.
struct Sound {
  std::string name;  // compared exactly, case and all
  std::string clip;  // a clip name ("StackUp")
  bool isAmplified = false;
  bool isLoop = false;
  float volume = 1.0f;
  float pitch = 1.0f;
  engine::Ref<engine::AudioSource> source;

  static void Describe(engine::reflect::TypeBuilder<Sound>& type);
};
