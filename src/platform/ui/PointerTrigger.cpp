/*
 * Registers the press and release callback lists for reflection under the names given here.
 */
#include "platform/ui/PointerTrigger.h"

#include "platform/reflect/Type.h"

namespace engine {

void PointerTrigger::Describe(reflect::TypeBuilder<PointerTrigger>& type) {
  type.Field("onPointerDown", &PointerTrigger::onPointerDown).Field("onPointerUp", &PointerTrigger::onPointerUp);
}

}  // namespace engine
