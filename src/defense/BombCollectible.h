#pragma once
#include "player/Collectible.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

class Enemy;

// The bomb: carried, held by a station, fired or dropped, and wherever it ends it blasts every
// enemy within kBlastRadius and goes back to its pool at once.
class BombCollectible : public Collectible {
 public:
  // The blast of a bomb or a mine at `position`: every enemy with a collider within kBlastRadius
  // goes down once, thrown from `origin`, and an explosion from its pool shows there for
  // kExplosionLifetime. The caller returns its own item to its pool.
  static void BlastAt(const engine::Vec3& position, const engine::Vec3& origin, bool isUFO);
  // The enemy a collider belongs to, or null.
  static Enemy* EnemyOf(engine::Collider& collider);

  static constexpr float kBlastRadius = 2.0f;
  static constexpr float kBlastForce = 35.0f;
  static constexpr float kUfoOriginDrop = 1.0f;
  static constexpr float kExplosionLifetime = 2.0f;

  static void Describe(engine::reflect::TypeBuilder<BombCollectible>& type);

  void Blast(bool isUFO);
  // The bomb pool's release action.
  void ResetBomb();
  bool ReturnToPool(CollectibleType kind) override;

  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;

  bool isCannonBomb = false;
};
