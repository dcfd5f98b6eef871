/*
 * Registers a level's name and reference node under their field names.
 */
#include "framework/LevelPositions.h"

#include "platform/reflect/Type.h"

void LevelPositions::Describe(engine::reflect::TypeBuilder<LevelPositions>& type) {
  type.Field("name", &LevelPositions::name).Field("reference", &LevelPositions::reference);
}
