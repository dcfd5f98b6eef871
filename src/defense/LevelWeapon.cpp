/*
 * Registers one level's two station lists with reflection, under their own field names.
 */
#include "defense/LevelWeapon.h"

#include "defense/Canon.h"
#include "defense/UFO.h"
#include "platform/reflect/Type.h"

void LevelWeapon::Describe(engine::reflect::TypeBuilder<LevelWeapon>& type) {
  type.Field("_Canons", &LevelWeapon::_Canons).Field("_Ufos", &LevelWeapon::_Ufos);
}
