#pragma once
#include "player/Collectible.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

// The bomb: carried, held by a station, fired or dropped, and wherever it ends it blasts every
// enemy within kBlastRadius and goes back to its pool at once.
class BombCollectible : public Collectible {
 public:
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
