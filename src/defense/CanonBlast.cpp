/*
 * Blast is the single entry point, and Describe registers it by name along with the fields it
 * reads. Pieces and effect are weak inputs: a null one is skipped and the rest of the blast still
 * happens.
 */
#include "defense/CanonBlast.h"

#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Type.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"

void CanonBlast::Describe(engine::reflect::TypeBuilder<CanonBlast>& type) {
  type.Field("_rigidbodies", &CanonBlast::_rigidbodies)
      .Field("force", &CanonBlast::force)
      .Field("forceRadius", &CanonBlast::forceRadius)
      .Field("blastEffect", &CanonBlast::blastEffect);
  type.Operation("Blast", &CanonBlast::Blast);
}

void CanonBlast::Blast() {
  const engine::Vec3 origin = node().position();
  for (const engine::Ref<engine::Rigidbody>& piece : _rigidbodies) {
    engine::Rigidbody* body = piece.get();
    if (!body) continue;
    // Forces do not move a kinematic body, so this must come before the explosion.
    body->SetIsKinematic(false);
    // VelocityChange leaves mass out, so a heavy piece gains as much speed as a light one.
    body->AddExplosionForce(force, origin, forceRadius, kUpwardsModifier, engine::ForceMode::VelocityChange);
  }
  if (engine::ParticleEffect* effect = blastEffect.get()) effect->Play();
  // Game time, like the pieces' flight; the object may be gone by then with its scene.
  engine::Ref<engine::SceneObject> self(sceneObject());
  engine::Tweens::DelayedCall(
      kDestroyDelay,
      [self] {
        if (engine::SceneObject* object = self.get()) object->scene().Destroy(*object);
      },
      false);
}
