/*
 * Registers the shelf with its base type and adds no fields.
 */
#include "player/Shelf.h"

#include "platform/reflect/Type.h"

void Shelf::Describe(engine::reflect::TypeBuilder<Shelf>& type) { type.Base<ResourceManager>(); }
