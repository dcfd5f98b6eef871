#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

namespace engine {

class AudioClip;

// A source that plays one clip at its node. It keeps the playback state (playing, paused, the
// position in the clip) and the settings; the audio output makes it heard while the mixer gives
// it a voice (see VoiceMixer), so the game behaves the same with or without a sound device.
// Playback advances in real time times the pitch, so the time scale does not slow it; the
// global pause (Audio::SetPaused) holds it. A source whose object is deactivated, or that is
// disabled, stops.
class AudioSource : public Component {
 public:
  static constexpr float kMaxPitch = 3.0f;
  static constexpr int kLowestPriority = 256;

  // The fields a level designer sets, and the operations bindings may call.
  static void Describe(reflect::TypeBuilder<AudioSource>& type);

  ~AudioSource() override;

  const std::string& clip() const { return clip_; }
  // Stops the source: a new clip starts from its beginning. The length is that of the loaded
  // clip of that name (AudioClips), else unknown until SetClipLength.
  void SetClip(std::string clip);
  void SetClip(AudioClip& clip);
  float clipLength() const { return clipLength_; }
  // Seconds, for a clip the loaded clips do not know; 0 means unknown, and the source then
  // plays until stopped.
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
  // True while the output sounds it; a playing source without a voice (more sources than
  // voices, or no clip loaded under its clip's name) is silent but keeps its time.
  bool hasVoice() const { return voice_ >= 0; }

  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to [0, 1]
  float pitch() const { return pitch_; }
  // Clamped to [-kMaxPitch, kMaxPitch]. The time runs at the pitch's size; the device plays a
  // negative pitch forwards.
  void SetPitch(float pitch);
  int priority() const { return priority_; }
  // Clamped to [0, kLowestPriority]; 0 is the most important. When more sources play than the
  // output has voices, the least important are silenced first.
  void SetPriority(int priority);
  bool mute() const { return mute_; }
  void SetMute(bool mute) { mute_ = mute; }
  // A spatial source is heard from its node, quieter with distance from the listener; others
  // (the default) are heard at full volume wherever they are.
  bool spatial() const { return spatial_; }
  void SetSpatial(bool spatial) { spatial_ = spatial; }

  void OnEnable() override;
  void OnUpdate() override;
  void OnDisable() override;

 private:
  friend class VoiceMixer;
  enum class State { Stopped, Playing, Paused };

  // The clip to play: the one set, or the loaded clip named clip_ (found again after the loaded
  // clips changed); nullptr when there is none.
  AudioClip* CurrentClip();
  void Restarted();

  std::string clip_;
  Ref<AudioClip> clipAsset_;
  float clipLength_ = 0.0f;
  State state_ = State::Stopped;
  float time_ = 0.0f;
  bool loop_ = false;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  int priority_ = 128;
  bool mute_ = false;
  bool spatial_ = false;
  // Mixer bookkeeping: the voice (or -1), a serial that changes whenever playback starts over,
  // and when this playback started, which breaks priority ties in favour of the earlier one.
  int voice_ = -1;
  std::uint32_t playSerial_ = 0;
  std::uint64_t playOrder_ = 0;
};

}  // namespace engine
