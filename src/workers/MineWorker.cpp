/*
 * Keeps a worker fetching mines from a random mine shelf until its stack is full, then laying them
 * one at a time at random points until the stack is empty. The steps chain through arrival
 * callbacks and named delays, which hold a checked Ref because the worker may be gone when they
 * fire. The mines count links the two halves: laying raises it, OnMineUsedUp lowers it, and
 * fetching pauses while it is at totalMines or above.
 */
#include "workers/MineWorker.h"

#include <algorithm>
#include <string>
#include <vector>

#include "defense/MinesCollectible.h"
#include "framework/Extentions.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "player/ResourceManager.h"
#include "player/Stacker.h"
#include "workers/BombCarrier.h"

void MineWorker::Describe(engine::reflect::TypeBuilder<MineWorker>& type) {
  type.Base<NavAgent>();
  type.Field("sources", &MineWorker::sources)
      .Field("destinations", &MineWorker::destinations)
      .Field("_Stacker", &MineWorker::_Stacker)
      .Field("mines", &MineWorker::mines, {0, 100000})
      .Field("totalMines", &MineWorker::totalMines, {0, 100000})
      .Field("waitCount", &MineWorker::waitCount);
  type.Operation("GotoPickup", &MineWorker::GotoPickup)
      .Operation("PickingItem", &MineWorker::PickingItem)
      .Operation("GotoDrop", &MineWorker::GotoDrop);
}

void MineWorker::OnCreate() {
  NavAgent::OnCreate();
  pickupStep_.Name("GotoPickup", *this);
  shelfCheck_.Name("PickingItem", *this);
  dropStep_.Name("GotoDrop", *this);
}

void MineWorker::OnStart() {
  // Lets OnEnable tell a later enabling from one before the start, when the shelves are not
  // collected yet.
  started_ = true;
  if (Stacker* stack = _Stacker.get()) {
    if (stack->carries == CollectibleType::None) stack->carries = CollectibleType::Mines;
    WorkerSteps::SetCarryingPose(*stack, 0.0f);
  }
  CollectShelves();
  BeginRun();
}

// OnDisable dropped the pending steps, so a worker switched back on needs a new run. Before
// OnStart this does nothing, as OnStart begins the first run itself.
void MineWorker::OnEnable() {
  if (started_) BeginRun();
}

void MineWorker::OnDisable() { CancelSteps(); }

void MineWorker::BeginRun() {
  const engine::Ref<MineWorker> self(this);
  pickupStep_.Schedule(kStartDelay, [self] {
    if (self) self->GotoPickup();
  });
}

void MineWorker::CancelSteps() {
  pickupStep_.Cancel();
  shelfCheck_.Cancel();
  dropStep_.Cancel();
}

void MineWorker::Warn(Fault fault, const std::string& text) {
  if (warned_.First(fault)) engine::Log::Warning("MineWorker " + Path() + ": " + text);
}

void MineWorker::CollectShelves() {
  // The list is rebuilt from the scene, so shelves entered in the level data do not outlast
  // OnStart, and repeated calls add no duplicates.
  sources.clear();
  for (ResourceManager* shelf : scene().FindObjectsOfType<ResourceManager>())
    if (shelf->_ShelfType == ShelfType::Mines) sources.emplace_back(shelf);
}

// Held at zero, so a surplus report cannot push the count negative and allow extra mines later.
void MineWorker::OnMineUsedUp() { mines = std::max(0, mines - 1); }

// Removes references whose object is gone, then picks one of the rest at random. Null means that
// nothing is left, and the callers then wait and look again.
template <class T>
T* MineWorker::Draw(std::vector<engine::Ref<T>>& list, Fault lost, const char* what) {
  const std::size_t before = list.size();
  std::erase_if(list, [](const engine::Ref<T>& element) { return !element; });
  if (list.size() != before) Warn(lost, std::string("some of its ") + what + " are gone; it uses the others.");
  if (list.empty()) return nullptr;
  return KORVEL::Extentions::Random(list).get();
}

// ---- fetching --------------------------------------------------------------------------------

void MineWorker::GotoPickup() {
  // This step is also an operation that can be called at any moment; a delay left pending would
  // run a second chain beside the new one.
  pickupStep_.Cancel();
  shelfCheck_.Cancel();
  dropStep_.Cancel();
  if (Stacker* stack = _Stacker.get(); stack && stack->IsEmpty()) WorkerSteps::SetCarryingPose(*stack, 0.0f);
  ResourceManager* shelf = Draw(sources, kLostShelf, "mine shelves");
  // A drawn shelf that is switched off counts as none: the list is collected afresh and drawn from
  // once more.
  if (!shelf || !shelf->isActiveAndEnabled()) {
    // A hidden shelf serves nobody; one a zone reveals later is found at one of the next looks.
    CollectShelves();
    shelf = Draw(sources, kLostShelf, "mine shelves");
  }
  const engine::Ref<MineWorker> self(this);
  if (!shelf) {
    Warn(kNoShelves, "the level has no mine shelf; it lays nothing and looks again every 2 s.");
    pickupStep_.Schedule(WorkerSteps::kLookAgainSeconds, [self] {
      if (self) self->GotoPickup();
    });
    return;
  }
  // Forgotten once a shelf is found, so losing the shelves again is reported again.
  warned_.Forget(kNoShelves);
  engine::Vec3 spot = shelf->node().position();
  // A shelf without a collider is walked to at its own position.
  if (const engine::Collider* volume = shelf->_Collider.get()) spot = WorkerSteps::RandomPointIn(*volume);
  SetAgentTarget(spot, BombCarrier::PickupFacing(), [self] {
    if (self) self->PickingItem();
  });
}

void MineWorker::PickingItem() {
  Stacker* stack = _Stacker.get();
  if (!stack) {
    Warn(kNoStack, "has no stack to carry mines in; it waits.");
    return;
  }
  const engine::Ref<MineWorker> self(this);
  // The limit is checked here and not while laying, so a full stack is still laid out completely.
  // With 9 of 10 mines out and 5 on its back, the worker ends at 14 if none is used up meanwhile.
  if (mines >= totalMines) {
    // Enough of its mines are out: it waits where it is, holding what it has.
    shelfCheck_.Schedule(kShelfCheckSeconds, [self] {
      if (self) self->PickingItem();
    });
    return;
  }
  if (stack->IsFull()) {
    GotoDrop();
    return;
  }
  // Not served (it moved within the shelf's volume, or the shelf's run ended): shown anew.
  if (!stack->isTriggered) WorkerSteps::PresentAgain(stack->sceneObject());
  // Returns to GotoPickup, not to this step, so a shelf is drawn anew and one that has vanished or
  // been hidden does not hold the worker.
  shelfCheck_.Schedule(kShelfCheckSeconds, [self] {
    if (self) self->GotoPickup();
  });
}

// ---- laying ----------------------------------------------------------------------------------

void MineWorker::GotoDrop() {
  dropStep_.Cancel();
  const engine::Ref<MineWorker> self(this);
  // Drawn again for each mine, so one load can be spread over several areas.
  engine::Collider* area = Draw(destinations, kLostArea, "laying areas");
  if (!area) {
    Warn(kNoAreas, "has no laying area; it lays nothing and looks again every 2 s.");
    dropStep_.Schedule(WorkerSteps::kLookAgainSeconds, [self] {
      if (self) self->GotoDrop();
    });
    return;
  }
  warned_.Forget(kNoAreas);
  SetAgentTarget(WorkerSteps::RandomPointIn(*area), [self] {
    if (self) self->LayMine();
  });
}

void MineWorker::LayMine() {
  Stacker* stack = _Stacker.get();
  const engine::Ref<MineWorker> self(this);
  // The stack may have been emptied during the walk, so it is looked at again on arrival.
  if (!stack || stack->IsEmpty()) {
    Warn(kEmptyOnArrival, "reached its laying spot with nothing to lay; it fetches mines again in 2 s.");
    pickupStep_.Schedule(WorkerSteps::kLookAgainSeconds, [self] {
      if (self) self->GotoPickup();
    });
    return;
  }
  PutDownTop(*stack);
  // What comes next is decided after the pause, from what the stack holds then: another spot while
  // something is left, the shelf once it is empty.
  dropStep_.Schedule(kLayInterval, [self] {
    MineWorker* worker = self.get();
    if (!worker) return;
    const Stacker* carried = worker->_Stacker.get();
    if (!carried || carried->IsEmpty()) {
      worker->GotoPickup();
    } else {
      worker->GotoDrop();
    }
  });
}

// Returns whether a mine was laid. LayMine pauses either way, so an item that is no mine costs one
// interval as well.
bool MineWorker::PutDownTop(Stacker& stack) {
  // Gives null when the top item is not a mine and leaves that item in place for the second
  // TakeTop below.
  MinesCollectible* mine = stack.TakeTop<MinesCollectible>();
  if (!mine) {
    // Only mines are laid; whatever else is on top goes back to its pool.
    if (Collectible* other = stack.TakeTop<Collectible>()) {
      Warn(kNotAMine, "carries " + other->sceneObject().name() + ", which is no mine; it goes back to its pool.");
      WorkerSteps::ReturnItem(*other, stack);
    }
    return false;
  }
  // A tween still moving the mine, such as its flight onto the stack, would pull against the jump.
  engine::Tweens::Kill(engine::TweenId(*mine));
  // Counted as it leaves the stack, so a mine still in the air already counts towards totalMines.
  ++mines;
  mine->LaidBy(*this);
  // Measured from where the worker stands and faces now, not from the point drawn in the area, so
  // a mine can land slightly outside it.
  const engine::Vec3 landing = node().position() + node().forward() * kThrowAhead + engine::Vec3(0.0f, kThrowUp, 0.0f);
  const engine::Ref<MinesCollectible> laid(mine);
  const engine::Ref<MineWorker> self(this);
  // The jump carries the mine's own id, so killing that id stops the flight along with the arming
  // at its end. Until it lands, the mine is not made ready here.
  engine::Tweens::Jump(mine->node(), landing, kThrowPower, 1, kThrowTime)
      .SetId(engine::TweenId(*mine))
      .OnComplete([laid, self] {
        MinesCollectible* landed = laid.get();
        // Armed only if it is still this worker's mine on the ground, not one the pool took back.
        if (landed && landed->sceneObject().activeInHierarchy() && self && landed->Layer() == self.get())
          landed->isReadyToBlast = true;
      });
  return true;
}
