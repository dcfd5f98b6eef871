/*
 * Looks up a graphic's rectangle on its own object at each call and multiplies its colour by a
 * given tint, channel by channel, alpha included.
 */
#include "platform/ui/Graphic.h"

#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return sceneObject().GetComponent<RectTransform>(); }

Color Graphic::Tinted(const Color& tint) const {
  return {color_.r * tint.r, color_.g * tint.g, color_.b * tint.b, color_.a * tint.a};
}

void Graphic::Describe(reflect::TypeBuilder<Graphic>& type) {
  type.Field("color", &Graphic::color_).Field("raycastTarget", &Graphic::raycastTarget_);
}

}  // namespace engine
