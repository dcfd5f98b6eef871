#pragma once
#include <cstdint>
#include <vector>

#include "framework/CachedBehaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"
#include "platform/scene/NodeRef.h"
#include "player/CollectibleType.h"
#include "player/ShelfType.h"

namespace engine {
class Collider;
class UiImage;
template <class T>
class ObjectPool;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class AudioManager;
class Collectible;
class FloatVariable;
class GameController;
class PlayerController;
class PoolManager;
class Stacker;

// An endless source of bombs or mines. A carrier that walks into the shelf's trigger volume gets
// one item every TakeSpeed seconds, each taken from the pools at that moment, until its stack is
// full or it walks away. The player waits on a timer ring first and is never handed mines;
// workers are served at once.
class ResourceManager : public KORVEL::CachedBehaviour {
 public:
  static constexpr float kPlayerWaitTime = 0.5f;
  static constexpr float kMineExtraWait = 0.2f;
  static constexpr float kPopBackDelay = 0.3f;
  static constexpr float kPopBackTime = 0.2f;
  static constexpr int kCarryingLayer = 1;

  static void Describe(engine::reflect::TypeBuilder<ResourceManager>& type);

  // One item per run; while the stack has room the run chains the next one. A chain serves one
  // visit of the carrier: once it walks in again, the chain of the earlier visit ends.
  engine::Routine GetResources(engine::Ref<Stacker> _stacker);
  // The kind of item this shelf hands out.
  CollectibleType ItemKind() const;

  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 protected:
  ResourceManager() = default;

  engine::Ref<Collectible> collectibleTemplate;
  engine::NodeRef _spawnPoint;
  engine::Ref<engine::UiImage> timerImage;
  engine::Ref<FloatVariable> TakeSpeed;

 public:
  engine::Ref<engine::Collider> _Collider;

 protected:
  engine::Ref<PlayerController> _player;

 public:
  int storageCount = 0;
  int storageMaxCunt = 0;

 private:
  std::vector<engine::NodeRef> randomSpawns;

 protected:
  engine::Vec3 scale{1.0f};

 private:
  engine::Ref<AudioManager> _audioManager;
  engine::Ref<GameController> _gameManager;
  engine::Ref<PoolManager> _poolManager;

 public:
  ShelfType _ShelfType = ShelfType::Bomb;

 private:
  // How often a carrier has walked into this shelf.
  struct Visits {
    engine::Ref<Stacker> stacker;
    std::uint32_t count = 0;
  };

  bool IsPlayers(const Stacker& stacker) const;
  void BeginVisit(Stacker& stacker);
  std::uint32_t VisitOf(const Stacker& stacker) const;
  void StartTimerRing(Stacker& stacker);
  void ShowTimerRing(bool shown);
  void PickSpawnPoint();
  // Puts the item at the spawn point, hands it over and lets the shelf's own item pop back.
  void HandOver(Collectible& item, Stacker& stacker, engine::ObjectPool<Collectible>& pool);
  engine::ObjectPool<Collectible>* ItemPool() const;

  std::vector<Visits> visits_;
};
