#pragma once
#include <string>

#include "platform/scene/Component.h"

namespace engine {

// A source that plays one clip at its node. It keeps the playback state (playing, paused, the
// position in the clip) and the settings; the device backend that makes it heard comes with the
// audio module. Playback advances in real time times the pitch, so the time scale does not slow
// it. A source whose object is deactivated, or that is disabled, stops.
class AudioSource : public Component {
 public:
  static constexpr float kMaxPitch = 3.0f;
  static constexpr int kLowestPriority = 256;

  const std::string& clip() const { return clip_; }
  // Stops the source: a new clip starts from its beginning. The new clip's length is unknown
  // until SetClipLength.
  void SetClip(std::string clip);
  float clipLength() const { return clipLength_; }
  // Seconds; 0 means unknown, and the source then plays until stopped.
  void SetClipLength(float seconds);

  // Plays the clip from its beginning, or resumes it where it was paused.
  void Play();
  void Stop();
  // Keeps the position for the next Play.
  void Pause();
  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  // Seconds into the clip.
  float time() const { return time_; }

  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to [0, 1]
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);  // clamped to [-kMaxPitch, kMaxPitch]
  int priority() const { return priority_; }
  void SetPriority(int priority);  // clamped to [0, kLowestPriority]; 0 is the most important
  bool mute() const { return mute_; }
  void SetMute(bool mute) { mute_ = mute; }

  void OnUpdate() override;
  void OnDisable() override;

 private:
  enum class State { Stopped, Playing, Paused };

  std::string clip_;
  float clipLength_ = 0.0f;
  State state_ = State::Stopped;
  float time_ = 0.0f;
  bool loop_ = false;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  int priority_ = 128;
  bool mute_ = false;
};

}  // namespace engine
