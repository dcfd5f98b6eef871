/*
 * Registers the group's fields by name for reflection and clamps alpha when it is set, as the
 * getter does on reading.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/reflect/Type.h"

namespace engine {

void CanvasGroup::SetAlpha(float alpha) { alpha_ = Clamp01(alpha); }

void CanvasGroup::Describe(reflect::TypeBuilder<CanvasGroup>& type) {
  type.Field("alpha", &CanvasGroup::alpha_)
      .Field("interactable", &CanvasGroup::interactable_)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_);
}

}  // namespace engine
