#include "workers/WorkerSteps.h"

#include <string>
#include <utility>
#include <vector>

#include "defense/BombCollectible.h"
#include "defense/MinesCollectible.h"
#include "framework/Extentions.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "player/PoolManager.h"
#include "player/Stacker.h"

namespace WorkerSteps {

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

bool Step::Pending() const { return !id_.empty() && engine::Tweens::IsTweening(id_); }

std::string PathOf(const engine::SceneObject& object) {
  std::string path = object.name();
  for (const engine::Node* up = object.node().parent(); up; up = up->parent())
    path = up->sceneObject().name() + "/" + path;
  return path;
}

std::string PathOf(const engine::Component& component) { return PathOf(component.sceneObject()); }

engine::Vec3 RandomPointIn(const engine::Collider& volume) {
  return KORVEL::Extentions::RandomPointInBounds(volume.bounds());
}

void ReturnItem(Collectible& item, const std::string& carrier) {
  engine::Tweens::Kill(item);
  item.RemoveMeFromStack();
  if (!item.sceneObject().activeSelf()) return;  // already back in its pool
  PoolManager* pools = PoolManager::Instance();
  if (pools && dynamic_cast<BombCollectible*>(&item)) {
    pools->bomb.ObjectPool.Release(item);
  } else if (pools && dynamic_cast<MinesCollectible*>(&item)) {
    pools->mines.ObjectPool.Release(item);
  } else {
    engine::Log::Warning(carrier + " drops " + item.sceneObject().name() + ", which belongs to no pool; it is hidden.");
    item.sceneObject().SetActive(false);
  }
}

void ReturnCarried(Stacker& stack) {
  // The list is taken first: releasing an item may reach back into the stack.
  std::vector<engine::Ref<Collectible>> carried = std::move(stack._collectibles);
  stack._collectibles.clear();
  const std::string carrier = PathOf(stack);
  for (const engine::Ref<Collectible>& held : carried)
    if (Collectible* item = held.get()) ReturnItem(*item, carrier);
}

void PresentAgain(engine::SceneObject& carrier) {
  for (engine::Collider* collider : carrier.GetComponents<engine::Collider>()) {
    if (!collider->enabled()) continue;
    collider->SetEnabled(false);
    collider->SetEnabled(true);
  }
}

}  // namespace WorkerSteps
