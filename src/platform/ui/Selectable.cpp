/*
 * Derives a control's usable state and tint on each call from its own flags and the canvas groups
 * above it.
 */
#include "platform/ui/Selectable.h"

#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  // The walk starts at the control's own node, so a group on the same object counts too.
  for (const Node* n = &node(); n; n = n->parent()) {
    const CanvasGroup* group = n->sceneObject().GetComponent<CanvasGroup>();
    if (group && group->enabled() && !group->interactable()) return false;
  }
  return true;
}

Color Selectable::StateTint() const {
  if (!IsInteractable()) return kDisabledTint;
  return pressed_ ? kPressedTint : Color::White();
}

void Selectable::Describe(reflect::TypeBuilder<Selectable>& type) {
  type.Field("interactable", &Selectable::interactable_);
}

}  // namespace engine
