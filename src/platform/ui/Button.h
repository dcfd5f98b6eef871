#pragma once
#include "platform/scene/CallbackList.h"
#include "platform/ui/Selectable.h"

namespace engine {

namespace reflect {
template <class T>
class TypeBuilder;
}  // namespace reflect

// A control that runs `onClick` when the pointer is pressed on it and released over it again,
// while it is interactable.
class Button : public Selectable {
 public:
  static void Describe(reflect::TypeBuilder<Button>& type);

  CallbackList onClick;

  void OnPointerClick(const PointerEvent&) override;
};

}  // namespace engine
