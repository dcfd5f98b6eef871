#pragma once
#include <memory>

#include "platform/audio/AudioBackend.h"

namespace engine {

// The output through OpenAL Soft: the system's sound device, or a loopback device that mixes
// only when asked (tests read the rendered samples). Clips become OpenAL buffers on first play
// and stay until the output closes. One output is open at a time.
class OpenAlBackend : public AudioBackend {
 public:
  enum class Kind { Device, Loopback };

  // Nothing (the reason logged as a warning) when the output cannot be opened.
  static std::unique_ptr<OpenAlBackend> Open(Kind kind, int voices, int sampleRate);
  ~OpenAlBackend() override;
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

  int voiceCount() const override;
  void Start(int voice, const AudioClip& clip, float offset, const VoiceSettings& settings) override;
  void Apply(int voice, const VoiceSettings& settings) override;
  void Stop(int voice) override;
  void SetPaused(bool paused) override;
  void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) override;
  void SetMasterVolume(float volume) override;
  std::vector<float> Render(int frames) override;

 private:
  struct Output;
  explicit OpenAlBackend(std::unique_ptr<Output> output);

  std::unique_ptr<Output> output_;
};

}  // namespace engine
