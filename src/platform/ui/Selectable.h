#pragma once
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerHandler.h"

namespace engine {

namespace reflect {
template <class T>
class TypeBuilder;
}  // namespace reflect

// The base of the controls: an interactable flag that canvas groups above can override, and the
// tint its own object's graphics take from its state (pressed, not interactable).
class Selectable : public Component, public PointerHandler {
 public:
  static constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
  static constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

  static void Describe(reflect::TypeBuilder<Selectable>& type);

  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  // Its own flag, every canvas group above it, and the component being active and enabled.
  bool IsInteractable() const;
  bool pressed() const { return pressed_; }
  Color StateTint() const;

  bool AcceptsPointer() const override { return IsInteractable(); }
  void OnPointerDown(const PointerEvent&) override { pressed_ = true; }
  void OnPointerUp(const PointerEvent&) override { pressed_ = false; }
  void OnDisable() override { pressed_ = false; }

 private:
  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace engine
