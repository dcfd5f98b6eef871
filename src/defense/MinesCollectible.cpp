#include "defense/MinesCollectible.h"

#include "defense/BombCollectible.h"
#include "defense/Enemy.h"
#include "defense/IMineLayer.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "player/CollectibleType.h"
#include "player/PoolManager.h"

void MinesCollectible::Describe(engine::reflect::TypeBuilder<MinesCollectible>& type) {
  type.Base<Collectible>();
  type.Field("isBlasted", &MinesCollectible::isBlasted).Field("isReadyToBlast", &MinesCollectible::isReadyToBlast);
  type.Operation("ResetMines", &MinesCollectible::ResetMines);
}

void MinesCollectible::LaidBy(engine::Component& worker) { _MineWorker = &worker; }

IMineLayer* MinesCollectible::Layer() const { return dynamic_cast<IMineLayer*>(_MineWorker.get()); }

void MinesCollectible::OnStart() { Collectible::OnStart(); }

// The fuse: lit once, by an enemy still standing; the delayed blast carries the mine's identity,
// so a mine released meanwhile never blasts from its former fuse.
void MinesCollectible::OnTriggerEnter(engine::Collider& other) {
  if (!isReadyToBlast || isBlasted) return;
  const Enemy* enemy = BombCollectible::EnemyOf(other);
  if (!enemy || enemy->isBlasted) return;
  isBlasted = true;
  engine::Ref<MinesCollectible> self(this);
  engine::Tweens::DelayedCall(kFuseSeconds, [self] {
    if (self) self->Blast(false);
  }).SetId(engine::TweenId(*this));
}

void MinesCollectible::Blast(bool isUFO) {
  if (!sceneObject().activeInHierarchy()) return;
  const engine::Vec3 position = node().position();
  BombCollectible::BlastAt(position, position, isUFO);
  if (PoolManager* pools = PoolManager::Instance()) pools->mines.ObjectPool.Release(*this);
}

// Only a laid mine counts against its worker, and only once: a mine the pool takes back again
// (from a shelf, say) tells nobody.
void MinesCollectible::ResetMines() {
  engine::Tweens::Kill(engine::TweenId(*this));
  if (IMineLayer* layer = Layer()) layer->OnMineUsedUp();
  _MineWorker.reset();
  isBlasted = false;
  isReadyToBlast = false;
  sceneObject().SetActive(false);
}

bool MinesCollectible::ReturnToPool(CollectibleType kind) {
  if (kind != CollectibleType::Mines) return false;
  ResetMines();
  return true;
}
