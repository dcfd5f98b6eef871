#pragma once
#include <functional>

#include "defense/WeaponStacker.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/NodeRef.h"

namespace engine {
class Animator;
class Collider;
class Rigidbody;
class SphereCollider;
class Text;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class Stacker;

// The flying station: loaded with bombs while it stands on its landing spot, it takes off when
// full, wanders near the player worked by its operator and throws a bomb down whenever enemies
// are under it; with the last bomb gone it flies back, lands and can be loaded again.
class UFO : public WeaponStacker {
 public:
  static void Describe(engine::reflect::TypeBuilder<UFO>& type);

  // Whether it stands on its landing spot and accepts bombs.
  bool IsLanded() const { return isLanded; }

  bool isLanded = false;
  bool isDriving = false;
  bool isBombing = false;

 protected:
  void OnStart() override;
};
