#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class AudioClip;

// How one voice sounds. Positions and directions are in world axes (Y up, Z forward); the
// backend converts to its own frame.
struct VoiceSettings {
  float gain = 1.0f;
  float pitch = 1.0f;  // above 0
  bool loop = false;
  bool spatial = false;  // false: heard at the listener, unattenuated
  Vec3 position{0.0f};
  bool operator==(const VoiceSettings&) const = default;
};

// An audio output with a fixed number of voices (0 .. voiceCount()-1), each playing at most one
// clip. The mixer decides which source gets which voice; the backend only makes it heard.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual int voiceCount() const = 0;
  // Plays `clip` on `voice` from `offset` seconds, replacing what the voice played.
  virtual void Start(int voice, const AudioClip& clip, float offset, const VoiceSettings& settings) = 0;
  virtual void Apply(int voice, const VoiceSettings& settings) = 0;
  virtual void Stop(int voice) = 0;
  // Holds every sounding voice where it is, or lets them go on.
  virtual void SetPaused(bool paused) = 0;
  virtual void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) = 0;
  virtual void SetMasterVolume(float volume) = 0;
  // The next `frames` mono samples of the mix; only a loopback output renders, others give none.
  virtual std::vector<float> Render(int /*frames*/) { return {}; }
};

}  // namespace engine
