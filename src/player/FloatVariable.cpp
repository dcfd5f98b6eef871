/*
 * Registers the asset's number with reflection under the name Value.
 */
#include "player/FloatVariable.h"

#include "platform/reflect/Type.h"

void FloatVariable::Describe(engine::reflect::TypeBuilder<FloatVariable>& type) {
  type.Field("Value", &FloatVariable::Value);
}
