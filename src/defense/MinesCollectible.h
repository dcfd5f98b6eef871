#pragma once
#include "platform/core/Ref.h"
#include "player/Collectible.h"

namespace engine {
class Component;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class IMineLayer;

// The mine a mine worker carries and lays. Once armed, the first standing enemy that walks into
// it lights a fuse; kFuseSeconds later it blasts whatever enemies are then in reach, shows an
// explosion and goes back to its pool.
class MinesCollectible : public Collectible {
 public:
  static constexpr float kFuseSeconds = 2.0f;

  static void Describe(engine::reflect::TypeBuilder<MinesCollectible>& type);

  // The mine was laid by `worker` (a component that is an IMineLayer), which it tells when it is
  // used up.
  void LaidBy(engine::Component& worker);
  IMineLayer* Layer() const;

  void Blast(bool isUFO);
  // The mines pool's release action: tells the worker that laid the mine, forgets it, disarms
  // the mine and hides it, ready to be laid again.
  void ResetMines();
  bool ReturnToPool(CollectibleType kind) override;

  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;

  bool isBlasted = false;       // the fuse is lit, or the mine has blasted
  bool isReadyToBlast = false;  // armed: the mine has landed where its worker laid it
  engine::Ref<engine::Component> _MineWorker;
};
