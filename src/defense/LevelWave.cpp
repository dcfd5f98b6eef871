/*
 * Registers a level's list of waves with the reflection system as `_Waves`.
 */
#include "defense/LevelWave.h"

#include "defense/Waves.h"
#include "platform/reflect/Type.h"

void LevelWave::Describe(engine::reflect::TypeBuilder<LevelWave>& type) { type.Field("_Waves", &LevelWave::_Waves); }
