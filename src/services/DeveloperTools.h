#pragma once
#include "platform/core/Ref.h"
#include "platform/core/Subscription.h"
#include "platform/scene/Component.h"

namespace engine {
namespace reflect {
template <class T>
class TypeBuilder;
}
class SceneObject;
}  // namespace engine

// What developer mode opens while it is on: the level list (a button per level) and the live
// inspector over the game (the scene tree, every component's fields, the frame's stage times).
// Switching developer mode off hides both. Developer mode ends with the scene, as the login does:
// a level loaded from the list starts with both hidden again, and so does the inspector if this
// opened it.
class DeveloperTools : public engine::Component {
 public:
  static void Describe(engine::reflect::TypeBuilder<DeveloperTools>& type);

  engine::Ref<engine::SceneObject> _levelList;

  bool isOn() const { return on_; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Switch(bool on);

  engine::Subscription devMode_;
  bool on_ = false;
};
