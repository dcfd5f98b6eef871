#pragma once
#include "platform/scene/Component.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

// The floor pad of the upgrade panel. The pad can stay hidden until a zone reveals it while the
// panel's service lives on with the level, so the pad hands who steps on and off it to the
// level's upgrade manager.
class UpgradePad : public engine::Component {
 public:
  static void Describe(engine::reflect::TypeBuilder<UpgradePad>& type);

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};
