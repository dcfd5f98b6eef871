#pragma once
#include "economy/ChargeRing.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"

namespace engine {
class Collider;
class UiImage;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class Bridge;
class PlayerController;

// The lever that drops the bridge open. Standing in its zone fills the ring over `timer`
// seconds; then the lever flips, the bridge opens and the ring runs down over `cooldown`
// seconds, while the zone ignores the player. A player still in the zone when the ring is down
// starts the next charge without stepping out.
class BridgeSwitch : public engine::Component {
 public:
  static constexpr float kFlipTime = 0.4f;
  static constexpr float kFlipAngle = 60.0f;

  static void Describe(engine::reflect::TypeBuilder<BridgeSwitch>& type);

  void OnOpen();
  void CheckPlayer();

  engine::Ref<Bridge> _Bridge;
  engine::Ref<engine::Collider> _Collider;
  float timer = 1.0f;
  float cooldown = 8.0f;
  engine::Ref<engine::UiImage> slider;
  bool isEnter = false;
  bool isOpen = false;
  engine::Ref<PlayerController> _player;
  engine::NodeRef lever;

 protected:
  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void StartCharge();
  void FlipLever();
  ChargeRing ring_;
};
