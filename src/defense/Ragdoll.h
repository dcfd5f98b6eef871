#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace engine {
class Animator;
class Collider;
class Rigidbody;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// Switches a character between animated and limp. Limp, the animator stops and the parts' colliders
// and bodies take over, while the collider and body of the component's own object step back; the
// other way round when animated. Starts animated.
class Ragdoll : public engine::Component {
 public:
  static void Describe(engine::reflect::TypeBuilder<Ragdoll>& type);

  // Limp (`state`) with every part given a velocity change of `Direction` × `Force`, or animated.
  void ToggleRagdoll(bool state, engine::Vec3 Direction, float Force);
  void ToggleColliderState(bool state);
  void ToggleRigidbodyState(bool state);
  // Fills the fields from this object and everything below it (an authoring aid).
  void GetComponents();

  engine::Ref<engine::Animator> _anim;
  std::vector<engine::Ref<engine::Collider>> _cols;
  std::vector<engine::Ref<engine::Rigidbody>> _rb;

 protected:
  void OnCreate() override;
};
