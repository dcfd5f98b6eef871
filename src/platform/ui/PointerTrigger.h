#pragma once
#include "platform/scene/CallbackList.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerHandler.h"

namespace engine {

namespace reflect {
template <class T>
class TypeBuilder;
}  // namespace reflect

// Calls for the press and the release of the pointer on an element (a control held down, such
// as the hidden developer switch). The release call comes wherever the pointer is let go.
class PointerTrigger : public Component, public PointerHandler {
 public:
  static void Describe(reflect::TypeBuilder<PointerTrigger>& type);

  CallbackList onPointerDown;
  CallbackList onPointerUp;

  bool AcceptsPointer() const override { return isActiveAndEnabled(); }
  void OnPointerDown(const PointerEvent&) override { onPointerDown.Invoke(); }
  void OnPointerUp(const PointerEvent&) override { onPointerUp.Invoke(); }
};

}  // namespace engine
