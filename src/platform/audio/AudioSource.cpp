#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace engine {

void AudioSource::SetClip(std::string clip) {
  Stop();
  clip_ = std::move(clip);
  clipLength_ = 0.0f;
}

void AudioSource::SetClipLength(float seconds) { clipLength_ = std::max(seconds, 0.0f); }

void AudioSource::Play() {
  if (state_ != State::Paused) time_ = 0.0f;
  state_ = State::Playing;
}

void AudioSource::Stop() {
  state_ = State::Stopped;
  time_ = 0.0f;
}

void AudioSource::Pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::SetPitch(float pitch) { pitch_ = std::clamp(pitch, -kMaxPitch, kMaxPitch); }

void AudioSource::SetPriority(int priority) { priority_ = std::clamp(priority, 0, kLowestPriority); }

void AudioSource::OnUpdate() {
  if (state_ != State::Playing) return;
  time_ += Time::unscaledDeltaTime() * std::fabs(pitch_);
  if (clipLength_ <= 0.0f || time_ < clipLength_) return;
  if (loop_) {
    time_ = std::fmod(time_, clipLength_);
  } else {
    Stop();
  }
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
