#pragma once
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"
#include "player/Collectible.h"
#include "player/CollectibleType.h"

namespace engine {
class Animator;
class LayoutGroup3D;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class WeaponStacker;

// The stack a carrier holds on its back: items oldest first, each a child of the stack point,
// never more than MAX_CAPACITY of them.
class Stacker : public engine::Component {
 public:
  static void Describe(engine::reflect::TypeBuilder<Stacker>& type);

  // Appends the item and lets it jump to its slot; a full stack or an item already held takes
  // nothing. True when the item was taken.
  bool AddToStack(Collectible& collectible);
  // Detaches the item and snaps the others to their new slots at once, ending any jump still
  // under way.
  void RemoveFromStack(Collectible& collectible);
  // Hands over the top item (the one added last) when it is a T, taken off as RemoveFromStack
  // takes it. An empty stack, or one topped by anything else, keeps what it holds and gives
  // nullptr.
  template <class T = Collectible>
  T* TakeTop() {
    T* top = _collectibles.empty() ? nullptr : dynamic_cast<T*>(_collectibles.back().get());
    if (top) RemoveFromStack(*top);
    return top;
  }

  int Count() const { return static_cast<int>(_collectibles.size()); }
  bool IsEmpty() const { return _collectibles.empty(); }
  bool IsFull() const { return Count() >= MAX_CAPACITY; }
  // Whether the carrier takes items of `kind`: a stack that names no kind takes any.
  bool Carries(CollectibleType kind) const { return carries == CollectibleType::None || carries == kind; }

  engine::Ref<engine::Animator> _anim;
  std::vector<engine::Ref<Collectible>> _collectibles;
  engine::NodeRef _stackPoint;
  engine::Ref<engine::LayoutGroup3D> _layoutGroup3D;
  int MAX_CAPACITY = 0;
  bool isTriggered = false;
  // What the carrier carries: a bomb worker's stack takes bombs, a mine worker's mines. None takes
  // whatever a shelf hands it.
  CollectibleType carries = CollectibleType::None;
  // The station the carrier is handing items to; the stations set it while they take items, so
  // level data never names it.
  engine::Ref<WeaponStacker> _WeaponStacker;

 private:
  void UpdateLayout();
};
