#include "defense/GiveWay.h"

#include <algorithm>
#include <vector>

#include "defense/BombCollectible.h"
#include "defense/Enemy.h"
#include "platform/core/Bounds3.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace GiveWay {

int DropEnemiesIn(const engine::Collider& volume) {
  // Kept between drops, so that steady play allocates nothing here.
  static std::vector<engine::Collider*> inside;
  static std::vector<Enemy*> dropped;
  const engine::Bounds3 box = volume.bounds();
  engine::Physics::OverlapBoxNonAlloc(box.center, box.extents, inside);
  dropped.clear();
  for (engine::Collider* collider : inside) {
    Enemy* enemy = BombCollectible::EnemyOf(*collider);
    if (!enemy || std::find(dropped.begin(), dropped.end(), enemy) != dropped.end()) continue;
    dropped.push_back(enemy);
  }
  // The list is complete before any enemy reacts: a reaction switches colliders off.
  for (Enemy* enemy : dropped) {
    if (engine::NavMeshAgent* walker = enemy->agent.get()) walker->SetEnabled(false);
    enemy->OnFall();
  }
  return static_cast<int>(dropped.size());
}

}  // namespace GiveWay
