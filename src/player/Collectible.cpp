/*
 * Takes a carried item to its slot in two stages: the slot position is first stored in
 * LocalPosition, then TweenCollectible or SnapToSlot brings the node there. Both read the stored
 * value at the moment they are called, so a slot handed over later needs another call.
 */
#include "player/Collectible.h"

#include "platform/physics/Collider.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "player/CollectibleInfo.h"
#include "player/CollectibleType.h"
#include "player/FloatVariable.h"
#include "player/PoolManager.h"

void Collectible::Describe(engine::reflect::TypeBuilder<Collectible>& type) {
  type.Field("CollectibleInfo", &Collectible::_CollectibleInfo)
      .Field("_collider", &Collectible::_collider)
      .Field("jumpPower", &Collectible::jumpPower);
}

void Collectible::OnStart() { _poolManager = PoolManager::Instance(); }

void Collectible::OnTriggerEnter(engine::Collider& /*other*/) {}

void Collectible::TweenCollectible(bool hideAfterComplete) {
  // Without a jumpPower asset the height is 0 and the item still travels to its slot, taking the
  // same 0.35 s.
  const float height = jumpPower ? jumpPower->Value : 0.0f;
  engine::Tweens::LocalJump(node(), LocalPosition, height, 1, kJumpDuration).SetId(*this);
  if (!hideAfterComplete) return;
  // Timed to the jump's own length; the object is tested again when the call fires.
  engine::Tweens::DelayedCall(kJumpDuration, [object = engine::Ref<engine::SceneObject>(sceneObject())] {
    if (object) object->SetActive(false);
  });
}

void Collectible::RemoveMeFromStack() { node().SetParent(nullptr, true); }

void Collectible::SetLocalPosition(engine::Vec3 pos) { LocalPosition = pos; }

bool Collectible::ReturnToPool(CollectibleType) { return false; }

void Collectible::SnapToSlot() { node().SetLocalPosition(LocalPosition); }
