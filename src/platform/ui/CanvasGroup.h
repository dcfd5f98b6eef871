#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {

namespace reflect {
template <class T>
class TypeBuilder;
}  // namespace reflect

// Settings for everything below its node on a canvas: the alpha multiplies down the tree,
// `interactable` false makes the buttons, sliders and fields below ignore the pointer, and
// `blocksRaycasts` false lets the pointer pass through to whatever lies beneath (down to the
// joystick). A disabled group has no effect.
class CanvasGroup : public Component {
 public:
  static void Describe(reflect::TypeBuilder<CanvasGroup>& type);

  float alpha() const { return Clamp01(alpha_); }
  void SetAlpha(float alpha);  // clamped to [0, 1]
  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

}  // namespace engine
