#pragma once
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace engine {
class ParticleEffect;
class Rigidbody;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// Loose debris that a binding or an animation event throws apart: every piece turns physical and
// flies off from this node, the effect plays, and the whole object goes away a little later.
class CanonBlast : public engine::Component {
 public:
  static constexpr float kUpwardsModifier = 1.0f;
  static constexpr float kDestroyDelay = 3.0f;

  static void Describe(engine::reflect::TypeBuilder<CanonBlast>& type);

  void Blast();

  std::vector<engine::Ref<engine::Rigidbody>> _rigidbodies;
  float force = 0.0f;
  float forceRadius = 0.0f;
  engine::Ref<engine::ParticleEffect> blastEffect;
};
