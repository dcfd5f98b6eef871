/*
 * Turns a player's stay in a trigger zone into timed openings of a bridge. Entering starts a
 * charge on the ring; its end calls OnOpen, which opens the bridge and starts the cooldown on the
 * same ring; the end of that calls CheckPlayer, which may start the next charge. isEnter marks a
 * running charge and isOpen a running cooldown, and the trigger events respect both.
 */
#include "defense/BridgeSwitch.h"

#include "defense/Bridge.h"
#include "platform/core/Bounds3.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiImage.h"
#include "player/PlayerController.h"

using engine::Vec3;

void BridgeSwitch::Describe(engine::reflect::TypeBuilder<BridgeSwitch>& type) {
  // A wait of no time would let a player standing in the zone open the bridge over and over
  // within one frame.
  type.Field("_Bridge", &BridgeSwitch::_Bridge)
      .Field("_Collider", &BridgeSwitch::_Collider)
      .Field("timer", &BridgeSwitch::timer, {0.1, 3600})
      .Field("cooldown", &BridgeSwitch::cooldown, {0.1, 3600})
      .Field("slider", &BridgeSwitch::slider)
      .Field("isEnter", &BridgeSwitch::isEnter)
      .Field("isOpen", &BridgeSwitch::isOpen)
      .Field("lever", &BridgeSwitch::lever);
  type.Operation("OnOpen", &BridgeSwitch::OnOpen).Operation("CheckPlayer", &BridgeSwitch::CheckPlayer);
}

void BridgeSwitch::OnStart() { _player = PlayerController::Instance(); }

void BridgeSwitch::OnTriggerEnter(engine::Collider& other) {
  if (isEnter || isOpen || !other.sceneObject().CompareTag("Player")) return;
  StartCharge();
}

void BridgeSwitch::OnTriggerExit(engine::Collider& other) {
  // Leaving during the cooldown must not stop the ring: its end calls CheckPlayer, which clears
  // isOpen, and without that the zone would go on ignoring the player.
  if (isOpen || !other.sceneObject().CompareTag("Player")) return;
  ring_.Stop();
  isEnter = false;
}

void BridgeSwitch::StartCharge() {
  isEnter = true;
  const engine::Ref<BridgeSwitch> self(this);
  ring_.Start(*this, slider.get(), timer, ChargeRing::Direction::Fills, sceneObject().name(), [self] {
    if (BridgeSwitch* zone = self.get()) zone->OnOpen();
  });
}

void BridgeSwitch::OnOpen() {
  FlipLever();
  isEnter = false;
  isOpen = true;
  if (Bridge* opened = _Bridge.get()) opened->OpenBridge();
  const engine::Ref<BridgeSwitch> self(this);
  // With the default 8 s the bridge, whose deck is back after 5.4 s, has finished its cycle before
  // a new charge can start.
  ring_.Start(*this, slider.get(), cooldown, ChargeRing::Direction::RunsDown, sceneObject().name(), [self] {
    if (BridgeSwitch* zone = self.get()) zone->CheckPlayer();
  });
}

// Down one way, then over to the other.
void BridgeSwitch::FlipLever() {
  engine::Node* handle = lever.get();
  if (!handle) return;
  engine::Tweens::KillTarget(handle->sceneObject());
  const engine::NodeRef flipped = handle;
  // The second turn starts when the first completes: to -60 degrees in 0.4 s, then to +60 in
  // another 0.4 s.
  engine::Tweens::LocalRotate(*handle, Vec3(0.0f, 0.0f, -kFlipAngle), kFlipTime)
      .SetEase(engine::Ease::OutBounce)
      .OnComplete([flipped] {
        if (engine::Node* back = flipped.get())
          engine::Tweens::LocalRotate(*back, Vec3(0.0f, 0.0f, kFlipAngle), kFlipTime).SetEase(engine::Ease::OutBounce);
      });
}

// A player who never left the zone causes no new enter event, so the overlap of the two colliders'
// bounds is tested here instead.
void BridgeSwitch::CheckPlayer() {
  isOpen = false;
  const PlayerController* player = _player.get();
  const engine::Collider* body = player ? player->_Collider.get() : nullptr;
  const engine::Collider* zone = _Collider.get();
  if (body && zone && body->bounds().Intersects(zone->bounds())) StartCharge();
}
