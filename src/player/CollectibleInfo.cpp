/*
 * Registers the kind and the template of a carried item with reflection by name.
 */
#include "player/CollectibleInfo.h"

#include "platform/reflect/Type.h"

void CollectibleInfo::Describe(engine::reflect::TypeBuilder<CollectibleInfo>& type) {
  type.Field("Template", &CollectibleInfo::Template).Field("_CollectibleType", &CollectibleInfo::_CollectibleType);
}
