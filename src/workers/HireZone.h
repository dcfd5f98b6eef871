#pragma once
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

class BombWorker;

// The pad beside a helper's stand: its trigger volume tells the helper when the player steps on
// and off, since the helper itself walks away once hired.
class HireZone : public engine::Component {
 public:
  static void Describe(engine::reflect::TypeBuilder<HireZone>& type);

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  engine::Ref<BombWorker> _helper;
};
