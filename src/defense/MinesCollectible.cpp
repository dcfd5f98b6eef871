#include "defense/MinesCollectible.h"

#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"
#include "player/CollectibleType.h"

void MinesCollectible::Describe(engine::reflect::TypeBuilder<MinesCollectible>& type) {
  type.Base<Collectible>();
  type.Field("isBlasted", &MinesCollectible::isBlasted).Field("isReadyToBlast", &MinesCollectible::isReadyToBlast);
  type.Operation("ResetMines", &MinesCollectible::ResetMines);
}

void MinesCollectible::ResetMines() {
  isBlasted = false;
  isReadyToBlast = false;
  sceneObject().SetActive(false);
}

bool MinesCollectible::ReturnToPool(CollectibleType kind) {
  if (kind != CollectibleType::Mines) return false;
  ResetMines();
  return true;
}
