#pragma once
#include <optional>
#include <string>

#include "platform/input/KeyCode.h"
#include "platform/scene/CallbackList.h"
#include "platform/scene/Component.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

// A keyboard shortcut for development builds of a level: pressing `key` (a key name such as "M")
// runs the calls of `onKeyDown`, for instance the wallet's AddMoney.
class DeveloperKey : public engine::Component {
 public:
  static void Describe(engine::reflect::TypeBuilder<DeveloperKey>& type);

  std::string key;
  engine::CallbackList onKeyDown;

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  // Read from `key` on start; empty when the name is unknown.
  std::optional<engine::KeyCode> keyCode_;
};
