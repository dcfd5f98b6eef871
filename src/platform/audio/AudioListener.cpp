/*
 * Keeps a listener known to Audio while it is enabled.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/Audio.h"
#include "platform/reflect/Type.h"

namespace engine {

void AudioListener::Describe(reflect::TypeBuilder<AudioListener>&) {}

// Leaves Audio without a pointer to a freed listener even if OnDisable did not run; after
// OnDisable it finds nothing to remove.
AudioListener::~AudioListener() { Audio::Untrack(*this); }

void AudioListener::OnEnable() { Audio::Track(*this); }

void AudioListener::OnDisable() { Audio::Untrack(*this); }

}  // namespace engine
