/*
 * Keeps a carrier's list of held items in step with the nodes under its stack point. Each change
 * to the list is followed by a layout update, and only then do items move: an added one jumps to
 * its slot, while a removal snaps the remaining ones into place.
 */
#include "player/Stacker.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/LayoutGroup3D.h"

void Stacker::Describe(engine::reflect::TypeBuilder<Stacker>& type) {
  type.Field("_anim", &Stacker::_anim)
      .Field("_collectibles", &Stacker::_collectibles)
      .Field("_stackPoint", &Stacker::_stackPoint)
      .Field("_layoutGroup3D", &Stacker::_layoutGroup3D)
      .Field("MAX_CAPACITY", &Stacker::MAX_CAPACITY, {0, 1000})
      .Field("isTriggered", &Stacker::isTriggered)
      .Field("carries", &Stacker::carries);
}

bool Stacker::AddToStack(Collectible& collectible) {
  if (IsFull()) return false;
  if (std::find(_collectibles.begin(), _collectibles.end(), &collectible) != _collectibles.end()) return false;
  _collectibles.emplace_back(collectible);
  // The item must be a child of the stack point before the layout runs, and the layout must run
  // before the tween, which needs the item's slot.
  collectible.node().SetParent(_stackPoint.get(), true);
  UpdateLayout();
  collectible.TweenCollectible(false);
  return true;
}

void Stacker::RemoveFromStack(Collectible& collectible) {
  collectible.RemoveMeFromStack();
  std::erase(_collectibles, engine::Ref<Collectible>(collectible));
  UpdateLayout();
  // An item still jumping would land on its old slot after the snap, so its jump ends here.
  for (const engine::Ref<Collectible>& held : _collectibles) {
    // References to items that no longer exist may still be in the list; they are passed over here
    // but count towards Count().
    if (!held) continue;
    engine::Tweens::Kill(*held);
    held->SnapToSlot();
  }
}

void Stacker::UpdateLayout() {
  if (_layoutGroup3D) _layoutGroup3D->UpdateLayout();
}
