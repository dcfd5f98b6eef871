/*
 * Registers the level's workers with the reflection builder as one field.
 */
#include "economy/LevelWorkers.h"

#include "platform/reflect/Type.h"

void LevelWorkers::Describe(engine::reflect::TypeBuilder<LevelWorkers>& type) {
  type.Field("_Workerskers", &LevelWorkers::_Workerskers);
}
