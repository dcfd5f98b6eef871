#pragma once
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"

namespace engine {
class Animator;
class LayoutGroup3D;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class Collectible;
class WeaponStacker;

// The stack a carrier holds on its back: items oldest first, each a child of the stack point,
// never more than MAX_CAPACITY of them.
class Stacker : public engine::Component {
 public:
  static void Describe(engine::reflect::TypeBuilder<Stacker>& type);

  // Appends the item and lets it jump to its slot; a full stack or an item already held takes
  // nothing.
  void AddToStack(Collectible& collectible);
  // Detaches the item and snaps the others to their new slots at once, ending any jump still
  // under way.
  void RemoveFromStack(Collectible& collectible);

  engine::Ref<engine::Animator> _anim;
  std::vector<engine::Ref<Collectible>> _collectibles;
  engine::NodeRef _stackPoint;
  engine::Ref<engine::LayoutGroup3D> _layoutGroup3D;
  int MAX_CAPACITY = 0;
  bool isTriggered = false;
  // The station the carrier is handing items to; the stations set it while they take items, so
  // level data never names it.
  engine::Ref<WeaponStacker> _WeaponStacker;

 private:
  void UpdateLayout();
};
