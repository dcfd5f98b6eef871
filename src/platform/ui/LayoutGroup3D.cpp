/*
 * Numbers the children that take a slot and either moves each one or passes the position to its
 * LayoutItem3D. UpdateLayout records the children's ids, and OnLateUpdate compares that record
 * with the present children to decide whether to run again. The slot positions come from the
 * derived class.
 */
#include "platform/ui/LayoutGroup3D.h"

#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/LayoutItem3D.h"

namespace engine {

namespace {
bool TakesSlot(const Node& child) {
  const SceneObject& object = child.sceneObject();
  return object.activeSelf() && !object.destroyRequested();
}
}  // namespace

void LayoutGroup3D::UpdateLayout() {
  laidOut_.clear();
  int slot = 0;
  // By index: an item's handler may change the children, and the walk must stay valid.
  for (int i = 0; i < node().childCount(); ++i) {
    Node* child = node().GetChild(i);
    if (!TakesSlot(*child)) continue;
    laidOut_.push_back(child->sceneObject().GetInstanceID());
    const Vec3 position = SlotPosition(slot++);
    if (!itemsPlaceThemselves_) {
      child->SetLocalPosition(position);
      continue;
    }
    for (const auto& component : child->sceneObject().components()) {
      if (!component->IsAlive()) continue;
      if (auto* item = dynamic_cast<LayoutItem3D*>(component.get())) {
        item->TakeLayoutSlot(position);
        // Only the first live item component gets the slot; a child without one still uses up its
        // number.
        break;
      }
    }
  }
}

void LayoutGroup3D::OnEnable() {
  if (!itemsPlaceThemselves_) UpdateLayout();
}

void LayoutGroup3D::OnLateUpdate() {
  if (!itemsPlaceThemselves_ && ActiveChildrenChanged()) UpdateLayout();
}

bool LayoutGroup3D::ActiveChildrenChanged() const {
  std::size_t i = 0;
  for (const Node* child : node().children()) {
    if (!TakesSlot(*child)) continue;
    // Comparing ids in order catches swaps and insertions; children lost from the end show up only
    // in the final count.
    if (i >= laidOut_.size() || laidOut_[i] != child->sceneObject().GetInstanceID()) return true;
    ++i;
  }
  return i != laidOut_.size();
}

void LayoutGroup3D::Describe(reflect::TypeBuilder<LayoutGroup3D>& type) {
  type.Field("itemsPlaceThemselves", &LayoutGroup3D::itemsPlaceThemselves_).Field("padding", &LayoutGroup3D::padding_);
  type.Operation("UpdateLayout", &LayoutGroup3D::UpdateLayout);
}

}  // namespace engine
