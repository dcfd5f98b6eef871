/*
 * Makes a broken pane ready for its next use: the pieces are stopped, held kinematic while they
 * are put back, and handed to physics again by a delayed call.
 */
#include "player/CrackedGlass.h"

#include "platform/core/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "player/PoolManager.h"

void CrackedGlass::Describe(engine::reflect::TypeBuilder<CrackedGlass>& type) { type.Field("rbs", &CrackedGlass::rbs); }

void CrackedGlass::OnStart() { _poolManager = PoolManager::Instance(); }

void CrackedGlass::OnRelease() {
  for (const engine::Ref<engine::Rigidbody>& piece : rbs) {
    if (!piece) continue;
    piece->SetVelocity(engine::Vec3(0.0f));
    piece->SetIsKinematic(true);
    engine::Node& node = piece->node();
    engine::Vec3 local = node.localPosition();
    // Only the height is reset: a piece at local (0.3, -1.2, 0.1) goes to (0.3, 0, 0.1).
    local.y = 0.0f;
    node.SetLocalPosition(local);
    node.SetRotation(engine::IdentityQuat());
    engine::Tweens::DelayedCall(kUnfreezeDelay, [piece] {
      if (piece) piece->SetIsKinematic(false);
    });
  }
  sceneObject().SetActive(false);
}
