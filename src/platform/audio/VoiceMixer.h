#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace engine {

class AudioSource;

// Hands the output's voices to the sources that play. When more sources play than there are
// voices, the most important keep them: the lowest priority number first, and between equals
// the one that started first. A source without a voice is silent but keeps its state and time,
// and is heard again from where it is once a voice frees up.
class VoiceMixer {
 public:
  explicit VoiceMixer(AudioBackend& backend);

  // Once per frame, after every hook that may start, stop or change a source.
  void Update(const std::vector<AudioSource*>& sources);
  // Frees the voice of `source`, if it has one.
  void Release(AudioSource& source);
  void ReleaseAll();

 private:
  struct Slot {
    AudioSource* source = nullptr;
    std::uint32_t serial = 0;  // the source's play serial the voice was started for
    VoiceSettings applied;
  };

  static bool RanksBefore(const AudioSource* a, const AudioSource* b);
  static VoiceSettings SettingsOf(const AudioSource& source);
  bool AmongFirst(const AudioSource* source, std::size_t count) const;
  void Sound(AudioSource& source);
  void Free(int voice);
  int FreeVoice() const;

  AudioBackend& backend_;
  std::vector<Slot> slots_;
  std::vector<AudioSource*> ranked_;  // kept between frames so steady play allocates nothing
};

}  // namespace engine
