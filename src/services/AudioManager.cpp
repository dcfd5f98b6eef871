/*
 * Looks up a table entry by name and starts or stops its source; an unknown name or an empty
 * source reference makes the call do nothing. The two pitch operations skip the lookup and share
 * one fixed table position, so reordering `_sounds` changes which sound they bend.
 */
#include "services/AudioManager.h"

#include <algorithm>

#include "framework/SoundConstants.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/reflect/Type.h"

void AudioManager::Describe(engine::reflect::TypeBuilder<AudioManager>& type) {
  type.Base<KORVEL::Singleton<AudioManager>>();
  type.Field("_sounds", &AudioManager::_sounds).Field("cracks", &AudioManager::cracks);
  // The wrappers own the string for the length of the call, as Play and Stop only take a view of
  // it.
  type.Operation(
          "Play", +[](AudioManager& self, std::string name) { self.Play(name); })
      .Operation(
          "Stop", +[](AudioManager& self, std::string name) { self.Stop(name); })
      .Operation("ResetPitch", &AudioManager::ResetPitch)
      .Operation("Enigine", &AudioManager::Enigine);
}

Sound* AudioManager::Find(std::string_view name) {
  const auto found = std::find_if(_sounds.begin(), _sounds.end(), [&](const Sound& s) { return s.name == name; });
  // Points into `_sounds`, so use it at once: resizing the vector can leave it dangling.
  return found == _sounds.end() ? nullptr : &*found;
}

engine::AudioSource* AudioManager::RampSource() const {
  return _sounds.size() > kRampEntry ? _sounds[kRampEntry].source.get() : nullptr;
}

void AudioManager::Play(std::string_view name) {
  Sound* sound = Find(name);
  if (!sound) return;
  engine::AudioSource* source = sound->source.get();
  if (!source) return;
  // With no `cracks`, the source plays the clip it already has.
  if (name == KORVEL::SoundConstants::Clip_Crack && !cracks.empty()) {
    const int pick = engine::Random::Range(0, static_cast<int>(cracks.size()));
    source->SetClip(cracks[static_cast<std::size_t>(pick)]);
  }
  source->Play();
}

void AudioManager::Stop(std::string_view name) {
  if (Sound* sound = Find(name))
    if (engine::AudioSource* source = sound->source.get()) source->Stop();
}

void AudioManager::ResetPitch() {
  if (engine::AudioSource* source = RampSource()) source->SetPitch(1.0f);
}

void AudioManager::Enigine() {
  engine::AudioSource* source = RampSource();
  // The test comes before the step, so at 2.95 the call still asks for 3.025; holding at 3 is left
  // to the source.
  if (source && source->pitch() < kPitchTop) source->SetPitch(source->pitch() + kPitchStep);
}
