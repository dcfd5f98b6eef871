/*
 * Applies named layer pairs to the current world on enable and takes them back on disable.
 * applied_ links the two: it holds only the pairs this component switched itself, so others'
 * settings survive.
 */
#include "platform/physics/CollisionMatrix.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"

namespace engine {

void CollisionMatrix::Describe(reflect::TypeBuilder<CollisionMatrix>& type) {
  type.Field("ignoredPairs", &CollisionMatrix::ignoredPairs);
}

void CollisionMatrix::OnEnable() {
  PhysicsWorld* world = TryCurrent<PhysicsWorld>();
  if (!world) return;
  for (const std::vector<std::string>& names : ignoredPairs) {
    // An entry without exactly two names gives -1 for both layers, so it takes the error path and
    // names[1] is never read out of range.
    const int a = names.size() == 2 ? Layers::NameToLayer(names[0]) : -1;
    const int b = names.size() == 2 ? Layers::NameToLayer(names[1]) : -1;
    if (a < 0 || b < 0) {
      std::string listed;
      for (const std::string& name : names) listed += (listed.empty() ? "\"" : ", \"") + name + "\"";
      Log::Error("CollisionMatrix on " + sceneObject().name() + ": [" + listed +
                 "] does not name two layers; that pair is left as it is.");
      continue;
    }
    // A pair listed twice is also caught here, so it enters applied_ once.
    if (world->GetIgnoreLayerCollision(a, b)) continue;  // somebody else's pair: theirs to undo
    world->IgnoreLayerCollision(a, b, true);
    applied_.emplace_back(a, b);
  }
}

void CollisionMatrix::OnDisable() {
  if (PhysicsWorld* world = TryCurrent<PhysicsWorld>())
    for (const auto& [a, b] : applied_) world->IgnoreLayerCollision(a, b, false);
  // Cleared even without a world, so the next enable starts from an empty list.
  applied_.clear();
}

}  // namespace engine
