#include "defense/UFO.h"

#include "platform/reflect/Type.h"

void UFO::Describe(engine::reflect::TypeBuilder<UFO>& type) { type.Base<WeaponStacker>(); }

void UFO::OnStart() {
  WeaponStacker::OnStart();
  isLanded = true;
}
