/*
 * Keeps a source's playback state and clock apart from the device that sounds it. Setting a clip,
 * disabling the source and reaching the end without looping go through Stop. Stop and a fresh Play
 * go through Restarted, which rewinds the time and bumps the serial. OnEnable and OnDisable add
 * the source to Audio and remove it, and OnUpdate moves the clock in between.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include "platform/reflect/Type.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"
#include "platform/core/Time.h"

namespace engine {

namespace {
std::uint64_t lastPlayOrder = 0;
}

AudioSource::~AudioSource() { Audio::Untrack(*this); }

void AudioSource::SetClip(std::string clip) {
  Stop();
  clip_ = std::move(clip);
  clipAsset_.reset();
  clipLength_ = 0.0f;
  CurrentClip();
}

void AudioSource::SetClip(AudioClip& clip) {
  SetClip(clip.name());
  // The lookup by name may have found another clip or none, so the given clip and its length are
  // set after it.
  clipAsset_ = clip;
  clipLength_ = clip.length();
}

void AudioSource::SetClipLength(float seconds) { clipLength_ = std::max(seconds, 0.0f); }

AudioClip* AudioSource::CurrentClip() {
  if (AudioClip* clip = clipAsset_.get()) return clip;
  if (clip_.empty()) return nullptr;
  AudioClip* found = AudioClips::Find(clip_);
  if (found) {
    clipAsset_ = found;
    clipLength_ = found->length();
  }
  return found;
}

void AudioSource::Restarted() {
  ++playSerial_;
  time_ = 0.0f;
}

void AudioSource::Play() {
  CurrentClip();
  // Resuming from a pause skips this and so keeps position, serial and order; Play on a source
  // already playing starts it over.
  if (state_ != State::Paused) {
    Restarted();
    playOrder_ = ++lastPlayOrder;
  }
  state_ = State::Playing;
}

void AudioSource::Stop() {
  state_ = State::Stopped;
  Restarted();
}

void AudioSource::Pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::SetPitch(float pitch) { pitch_ = std::clamp(pitch, -kMaxPitch, kMaxPitch); }

void AudioSource::SetPriority(int priority) { priority_ = std::clamp(priority, 0, kLowestPriority); }

void AudioSource::OnEnable() { Audio::Track(*this); }

void AudioSource::OnUpdate() {
  if (state_ != State::Playing || Audio::paused()) return;
  time_ += Time::unscaledDeltaTime() * std::fabs(pitch_);
  if (clipLength_ <= 0.0f || time_ < clipLength_) return;
  if (loop_) {
    // Keeps the overshoot so that loops stay in time: 2.1 s in a clip of 2 s goes on at 0.1 s.
    time_ = std::fmod(time_, clipLength_);
  } else {
    Stop();
  }
}

void AudioSource::OnDisable() {
  Stop();
  Audio::Untrack(*this);
}

void AudioSource::Describe(reflect::TypeBuilder<AudioSource>& type) {
  type.Field("clip", &AudioSource::clip_)
      .Field("clipLength", &AudioSource::clipLength_)
      .Field("loop", &AudioSource::loop_)
      .Field("volume", &AudioSource::volume_)
      .Field("pitch", &AudioSource::pitch_)
      .Field("priority", &AudioSource::priority_)
      .Field("mute", &AudioSource::mute_)
      .Field("spatial", &AudioSource::spatial_);
  type.Operation("Play", &AudioSource::Play)
      .Operation("Stop", &AudioSource::Stop)
      .Operation("Pause", &AudioSource::Pause);
}

}  // namespace engine
