/*
 * Registers an entry's fields with reflection, each under its member name; changing a string here
 * changes the name that field is known by.
 */
#include "services/Sound.h"

#include "platform/audio/AudioSource.h"
#include "platform/reflect/Type.h"

void Sound::Describe(engine::reflect::TypeBuilder<Sound>& type) {
  type.Field("name", &Sound::name)
      .Field("clip", &Sound::clip)
      .Field("isAmplified", &Sound::isAmplified)
      .Field("isLoop", &Sound::isLoop)
      .Field("volume", &Sound::volume)
      .Field("pitch", &Sound::pitch)
      .Field("source", &Sound::source);
}
