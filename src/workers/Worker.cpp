/*
 * Runs the bomb carrier's loop for a permanently hired worker. Starting and each later enabling
 * lead to BeginRun, which delays the first GotoPickup by kStartDelay. The three overrides at the
 * end hand the base class its shelf, station and stack.
 */
#include "workers/Worker.h"

#include "defense/WeaponStacker.h"
#include "platform/reflect/Type.h"
#include "player/ResourceManager.h"
#include "player/Stacker.h"

void Worker::Describe(engine::reflect::TypeBuilder<Worker>& type) {
  type.Base<BombCarrier>();
  type.Field("source", &Worker::source)
      .Field("weaponStackers", &Worker::weaponStackers)
      .Field("stacker", &Worker::stacker)
      .Field("waitCount", &Worker::waitCount);
}

void Worker::OnStart() {
  started_ = true;
  if (Stacker* stack = stacker.get()) {
    if (stack->carries == CollectibleType::None) stack->carries = CollectibleType::Bomb;
    WorkerSteps::SetCarryingPose(*stack, 0.0f);
  }
  BeginRun();
}

// Shown again after being hidden, it takes up its run from the shelf.
void Worker::OnEnable() {
  // Ignored until OnStart has run, since OnStart begins the first run itself.
  if (started_) BeginRun();
}

void Worker::BeginRun() {
  waitCount = 0;
  // The worker can be gone before the delay ends, so the call checks the reference first.
  const engine::Ref<Worker> self(this);
  pickupStep_.Schedule(kStartDelay, [self] {
    if (self) self->GotoPickup();
  });
}

ResourceManager* Worker::Shelf() const { return source.get(); }
WeaponStacker* Worker::Station() const { return weaponStackers.get(); }
Stacker* Worker::Carried() const { return stacker.get(); }
