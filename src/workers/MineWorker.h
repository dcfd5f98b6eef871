#pragma once
#include <vector>

#include "defense/IMineLayer.h"
#include "platform/core/Ref.h"
#include "workers/NavAgent.h"
#include "workers/WorkerSteps.h"

namespace engine {
class Collider;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class Collectible;
class ResourceManager;
class Stacker;

// The mine worker the upgrade panel hires for good. It fetches mines from any mine shelf of the
// level and lays them one by one, a second apart, at random spots inside its laying areas. Before
// each trip it looks at how many of the mines it laid are still live: at totalMines or more it
// waits at the shelf with what it holds. A trip lays everything it carries, so up to
// totalMines - 1 + its stack's capacity of its mines can be live at once.
class MineWorker : public NavAgent, public IMineLayer {
 public:
  static constexpr float kStartDelay = 1.0f;
  static constexpr float kShelfCheckSeconds = 2.0f;
  static constexpr float kLayInterval = 1.0f;
  static constexpr float kThrowAhead = 1.0f;
  static constexpr float kThrowUp = 0.2f;
  static constexpr float kThrowPower = 3.0f;
  static constexpr float kThrowTime = 0.3f;

  static void Describe(engine::reflect::TypeBuilder<MineWorker>& type);

  void GotoPickup();
  void PickingItem();
  void GotoDrop();
  // One of the mines it laid is used up.
  void OnMineUsedUp() override;

  std::vector<engine::Ref<ResourceManager>> sources;
  std::vector<engine::Ref<engine::Collider>> destinations;
  engine::Ref<Stacker> _Stacker;
  int mines = 0;
  int totalMines = 3;
  int waitCount = 0;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum Fault : unsigned { kNoShelves, kNoAreas, kNoStack, kEmptyOnArrival, kNotAMine, kLostShelf, kLostArea };

  void BeginRun();
  // Every mine shelf of the level that is shown now.
  void CollectShelves();
  // A live element of `list` drawn at random; dead ones are dropped from the list first, with a
  // warning naming the worker.
  template <class T>
  T* Draw(std::vector<engine::Ref<T>>& list, Fault lost, const char* what);
  void LayMine();
  // Puts down the item on top of the stack where it stands: a mine is laid and armed as it
  // lands; anything else goes back to its pool. True when a mine was laid.
  bool PutDownTop(Stacker& stack);
  void CancelSteps();
  void Warn(Fault fault, const std::string& text);
  std::string Path() const { return WorkerSteps::PathOf(*this); }

  WorkerSteps::Step pickupStep_;
  WorkerSteps::Step shelfCheck_;
  WorkerSteps::Step dropStep_;
  WorkerSteps::WarnOnce warned_;
  bool started_ = false;
};
