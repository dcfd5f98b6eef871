/*
 * Passes a pointer click on to onClick only if the control is interactable at that moment, and
 * describes the list to reflection.
 */
#include "platform/ui/Button.h"

#include "platform/reflect/Type.h"

namespace engine {

void Button::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) onClick.Invoke();
}

void Button::Describe(reflect::TypeBuilder<Button>& type) {
  type.Base<Selectable>().Field("onClick", &Button::onClick);
}

}  // namespace engine
