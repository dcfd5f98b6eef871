/*
 * Registers the level's worker fields for reflection; the two totals carry the bounds 0 and 100.
 */
#include "economy/Workers.h"

#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"

void Workers::Describe(engine::reflect::TypeBuilder<Workers>& type) {
  type.Field("totalCannons", &Workers::totalCannons, {0, 100})
      .Field("totalUfos", &Workers::totalUfos, {0, 100})
      .Field("_Worker", &Workers::_Worker)
      .Field("_MineWorker", &Workers::_MineWorker);
}
