#pragma once
#include "platform/audio/AudioBackend.h"

namespace engine {

// The output of headless runs and of machines without a sound card: voices are handed out as on
// a device, so sources keep the same state and time, and nothing is heard.
class NullAudioBackend : public AudioBackend {
 public:
  explicit NullAudioBackend(int voices) : voices_(voices) {}

  int voiceCount() const override { return voices_; }
  void Start(int, const AudioClip&, float, const VoiceSettings&) override {}
  void Apply(int, const VoiceSettings&) override {}
  void Stop(int) override {}
  void SetPaused(bool) override {}
  void SetListener(const Vec3&, const Vec3&, const Vec3&) override {}
  void SetMasterVolume(float) override {}

 private:
  int voices_;
};

}  // namespace engine
