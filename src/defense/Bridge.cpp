/*
 * Runs the bridge's drop and return as a chain of delayed calls. OpenBridge swings the halves,
 * drops the enemies, switches on the outside zones and asks for the surface to be baked without
 * the deck, then books CloseBridge. CloseBridge swings the halves back and books DeckBack, which
 * restores zones and surface. Both bookings share one tween id, and each step kills that id first,
 * so at most one waits at a time.
 */
#include "defense/Bridge.h"

#include <string>

#include "defense/GiveWay.h"
#include "defense/NavMeshBaker.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"

using engine::Vec3;

void Bridge::Describe(engine::reflect::TypeBuilder<Bridge>& type) {
  type.Field("bridge", &Bridge::bridge)
      .Field("lever", &Bridge::lever)
      .Field("_NavMeshBaker", &Bridge::_NavMeshBaker)
      .Field("surface", &Bridge::surface)
      .Field("outsideTriggers", &Bridge::outsideTriggers)
      .Field("_Collider", &Bridge::_Collider);
  type.Operation("OpenBridge", &Bridge::OpenBridge).Operation("CloseBridge", &Bridge::CloseBridge);
}

// Built on first use from the instance id, so one bridge never cancels another's pending step.
const engine::TweenId& Bridge::ScheduleId() {
  if (scheduleId_.empty()) scheduleId_ = engine::TweenId("BridgeClose" + std::to_string(GetInstanceID().value));
  return scheduleId_;
}

// A new swing takes over from the one under way.
void Bridge::Swing(engine::Node& half, float angle, bool opening) {
  engine::Tweens::KillTarget(half.sceneObject());
  engine::Tweens::LocalRotate(half, Vec3(angle, 0.0f, 0.0f), kSwingTime)
      .SetEase(opening ? engine::Ease::InBack : engine::Ease::OutBounce);
}

void Bridge::OpenBridge() {
  engine::Tweens::Kill(ScheduleId());
  open_ = true;
  std::size_t halves = 0;
  // Entry 0 turns to -90 degrees and entry 1 to +90, so the halves part in opposite directions;
  // entries after the second are not opened.
  for (std::size_t i = 0; i < bridge.size() && i < 2; ++i) {
    engine::Node* half = bridge[i].get();
    if (!half) continue;
    ++halves;
    Swing(*half, i == 0 ? -kOpenAngle : kOpenAngle, true);
  }
  if (halves < 2 && !warned_) {
    warned_ = true;
    engine::Log::Warning("Bridge " + sceneObject().name() + ": " + std::to_string(halves) +
                         " of its two halves are set; only what is there swings open.");
  }
  if (const engine::BoxCollider* volume = _Collider.get()) GiveWay::DropEnemiesIn(*volume);
  if (engine::Node* zones = outsideTriggers.get()) zones->sceneObject().SetActive(true);
  if (NavMeshBaker* baker = _NavMeshBaker.get()) baker->RemoveAndBake(surface.get());
  const engine::Ref<Bridge> self(this);
  engine::Tweens::DelayedCall(kOpenTime, [self] {
    if (Bridge* opened = self.get()) opened->CloseBridge();
  }).SetId(ScheduleId());
}

void Bridge::CloseBridge() {
  engine::Tweens::Kill(ScheduleId());
  for (const engine::NodeRef& entry : bridge)
    if (engine::Node* half = entry.get()) Swing(*half, 0.0f, false);
  // The callback holds a Ref and tests it, because the bridge may be gone when the delay runs out.
  const engine::Ref<Bridge> self(this);
  engine::Tweens::DelayedCall(kSwingTime, [self] {
    if (Bridge* closed = self.get()) closed->DeckBack();
  }).SetId(ScheduleId());
}

// Last step of the cycle: opened at 0 s, the deck starts closing at 5.0 s and this runs at 5.4 s,
// when the swing has ended.
void Bridge::DeckBack() {
  if (engine::Node* zones = outsideTriggers.get()) zones->sceneObject().SetActive(false);
  if (NavMeshBaker* baker = _NavMeshBaker.get()) baker->BakeSurface(surface.get());
  open_ = false;
}
