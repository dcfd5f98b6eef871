#include "defense/BombCollectible.h"

#include <algorithm>
#include <vector>

#include "defense/Enemy.h"
#include "framework/Extentions.h"
#include "framework/SoundConstants.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Type.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "player/CollectibleType.h"
#include "player/PoolManager.h"
#include "services/AudioManager.h"

namespace {

// Reused by every blast, so that blasting allocates nothing once the level has warmed up. Blasts
// run one at a time: nothing a blast calls blasts again before it returns.
std::vector<engine::Collider*>& InReach() {
  static std::vector<engine::Collider*> colliders;
  return colliders;
}
std::vector<Enemy*>& Blasted() {
  static std::vector<Enemy*> enemies;
  return enemies;
}

}  // namespace

// Its body collider sits on the enemy's root, its ragdoll parts (the hips among them) below it.
Enemy* BombCollectible::EnemyOf(engine::Collider& collider) {
  return collider.sceneObject().GetComponentInParent<Enemy>();
}

void BombCollectible::Describe(engine::reflect::TypeBuilder<BombCollectible>& type) {
  type.Base<Collectible>();
  type.Field("isCannonBomb", &BombCollectible::isCannonBomb);
  type.Operation("ResetBomb", &BombCollectible::ResetBomb);
}

void BombCollectible::OnStart() { Collectible::OnStart(); }

void BombCollectible::OnTriggerEnter(engine::Collider& other) {
  if (!isCannonBomb) return;
  const Enemy* enemy = EnemyOf(other);
  if (enemy && !enemy->isBlasted) Blast(false);
}

// Each enemy is blasted once however many of its colliders are in reach.
void BombCollectible::BlastAt(const engine::Vec3& position, const engine::Vec3& origin, bool isUFO) {
  std::vector<engine::Collider*>& inReach = InReach();
  std::vector<Enemy*>& blasted = Blasted();
  engine::Physics::OverlapSphereNonAlloc(position, kBlastRadius, inReach, engine::Physics::kAllLayers);
  blasted.clear();
  for (engine::Collider* collider : inReach) {
    Enemy* enemy = EnemyOf(*collider);
    if (!enemy || std::find(blasted.begin(), blasted.end(), enemy) != blasted.end()) continue;
    blasted.push_back(enemy);
    enemy->isReadyToPush = true;
    enemy->GetBlast(origin, isUFO);
  }
  if (AudioManager* audio = AudioManager::Instance()) audio->Play(KORVEL::SoundConstants::Clip_Blast);
  PoolManager* pools = PoolManager::Instance();
  if (!pools) return;
  if (engine::ParticleEffect* explosion = pools->explosion.ObjectPool.Get()) {
    explosion->node().SetPosition(position);
    explosion->Play();
    engine::Ref<PoolManager> poolsRef(pools);
    engine::Ref<engine::ParticleEffect> explosionRef(explosion);
    engine::Tweens::DelayedCall(kExplosionLifetime, [poolsRef, explosionRef] {
      if (poolsRef && explosionRef) poolsRef->explosion.ObjectPool.Release(*explosionRef);
    });
  }
}

void BombCollectible::Blast(bool isUFO) {
  // Released already (two touches in one step, or a touch and the flight's end).
  if (!sceneObject().activeInHierarchy()) return;
  const engine::Vec3 position = node().position();
  const engine::Vec3 origin = isUFO ? position - engine::Vec3(0.0f, kUfoOriginDrop, 0.0f) : position;
  BlastAt(position, origin, isUFO);
  if (PoolManager* pools = PoolManager::Instance()) pools->bomb.ObjectPool.Release(*this);
}

// A fired bomb's flight carries this bomb's identity as its id, so that a bomb taken out of the
// pool again is never moved on by its former shot.
void BombCollectible::ResetBomb() {
  engine::Tweens::Kill(engine::TweenId(*this));
  isCannonBomb = false;
  KORVEL::Extentions::Hide(*this);
}

bool BombCollectible::ReturnToPool(CollectibleType kind) {
  if (kind != CollectibleType::Bomb) return false;
  ResetBomb();
  return true;
}
