/*
 * Implements the helpers the walking characters share: delayed steps keyed by a tween id, scene
 * paths for warnings, and the return of carried items. ReturnCarried empties a stack through
 * ReturnItem, which picks the pool by the item's dynamic type. Step needs Name before Schedule,
 * because its id is what lets a later call replace or cancel the pending one.
 */
#include "workers/WorkerSteps.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "defense/BombCollectible.h"
#include "defense/MinesCollectible.h"
#include "framework/Extentions.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "player/PoolManager.h"
#include "player/Stacker.h"

namespace WorkerSteps {

// The instance number keeps equal step names apart: "drop" on instance 42 becomes "drop42", on 43
// "drop43".
void Step::Name(std::string_view name, const engine::Component& owner) {
  id_ = engine::TweenId(std::string(name) + std::to_string(owner.GetInstanceID().value));
}

void Step::Schedule(float seconds, std::function<void()> call) {
  Cancel();
  engine::Tweens::DelayedCall(seconds, std::move(call)).SetId(id_);
}

void Step::Cancel() {
  if (!id_.empty()) engine::Tweens::Kill(id_);
}

std::string PathOf(const engine::SceneObject& object) {
  std::string path = object.name();
  // Parents are put in front one at a time: Helper, HireHelper/Helper, Level3/HireHelper/Helper.
  for (const engine::Node* up = object.node().parent(); up; up = up->parent())
    path = up->sceneObject().name() + "/" + path;
  return path;
}

std::string PathOf(const engine::Component& component) { return PathOf(component.sceneObject()); }

engine::Vec3 RandomPointIn(const engine::Collider& volume) {
  return KORVEL::Extentions::RandomPointInBounds(volume.bounds());
}

void ReturnItem(Collectible& item, const engine::Component& carrier) {
  // Tweens end first, so none goes on moving an item that is already back in its pool.
  engine::Tweens::Kill(item);
  item.RemoveMeFromStack();
  if (!item.sceneObject().activeSelf()) return;  // already back in its pool
  PoolManager* pools = PoolManager::Instance();
  if (pools && dynamic_cast<BombCollectible*>(&item)) {
    pools->bomb.ObjectPool.Release(item);
  } else if (pools && dynamic_cast<MinesCollectible*>(&item)) {
    pools->mines.ObjectPool.Release(item);
  } else {
    engine::Log::Warning(PathOf(carrier) + " drops " + item.sceneObject().name() +
                         ", which belongs to no pool; it is hidden.");
    item.sceneObject().SetActive(false);
  }
}

// Taken off one by one from the top, so the stack keeps its room for the next load.
void ReturnCarried(Stacker& stack) {
  while (!stack._collectibles.empty()) {
    const engine::Ref<Collectible> held = stack._collectibles.back();
    // Popped before the reference is looked at, so the loop also gets past items that no longer
    // exist.
    stack._collectibles.pop_back();
    if (Collectible* item = held.get()) ReturnItem(*item, stack);
  }
}

void SetCarryingPose(const Stacker& stack, float weight) {
  if (engine::Animator* animator = stack._anim.get()) animator->SetLayerWeight(kCarryingLayer, weight);
}

void PresentAgain(engine::SceneObject& carrier) {
  for (const std::unique_ptr<engine::Component>& component : carrier.components()) {
    auto* collider = dynamic_cast<engine::Collider*>(component.get());
    // A collider that was off stays off; toggling it would leave it switched on.
    if (!collider || !collider->enabled()) continue;
    collider->SetEnabled(false);
    collider->SetEnabled(true);
  }
}

}  // namespace WorkerSteps
