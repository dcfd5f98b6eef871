#include "workers/BombCarrier.h"

#include "defense/UFO.h"
#include "defense/WeaponStacker.h"
#include "framework/TweenID.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "player/ResourceManager.h"
#include "player/Stacker.h"

void BombCarrier::Describe(engine::reflect::TypeBuilder<BombCarrier>& type) {
  type.Base<NavAgent>();
  type.Operation("GotoPickup", &BombCarrier::GotoPickup)
      .Operation("PickingItem", &BombCarrier::PickingItem)
      .Operation("GotoDrop", &BombCarrier::GotoDrop)
      .Operation("GotoPickupFromDrop", &BombCarrier::GotoPickupFromDrop);
}

engine::Quat BombCarrier::PickupFacing() { return engine::IdentityQuat(); }

void BombCarrier::OnCreate() {
  NavAgent::OnCreate();
  pickupStep_.Name("GotoPickup", *this);
  shelfCheck_.Name("PickingItem", *this);
  dropRetry_.Name("GotoDrop", *this);
  dropPoll_.Name(KORVEL::TweenID::GotoPickupFromDrop, *this);
  ufoWatch_.Name("WatchUfo", *this);
}

// A carrier taken off the level stops its run; nothing of it is left pending.
void BombCarrier::OnDisable() { CancelSteps(); }

void BombCarrier::CancelSteps() {
  pickupStep_.Cancel();
  shelfCheck_.Cancel();
  dropRetry_.Cancel();
  dropPoll_.Cancel();
  ufoWatch_.Cancel();
}

void BombCarrier::Warn(Fault fault, const std::string& text) {
  if (warned_.First(fault)) engine::Log::Warning(Path() + ": " + text);
}

void BombCarrier::GotoPickup() {
  // Whatever waited at the station is over: the carrier heads for the shelf.
  dropRetry_.Cancel();
  dropPoll_.Cancel();
  ufoWatch_.Cancel();
  pickupStep_.Cancel();
  // Empty-handed, it walks without the carrying pose; the shelf puts it back on with the first item.
  if (Stacker* stack = Carried(); stack && stack->IsEmpty()) WorkerSteps::SetCarryingPose(*stack, 0.0f);
  ResourceManager* shelf = Shelf();
  if (!shelf) {
    Warn(kNoShelf, "has no shelf to fetch bombs from; it looks again every 2 s.");
    const engine::Ref<BombCarrier> self(this);
    pickupStep_.Schedule(WorkerSteps::kLookAgainSeconds, [self] {
      if (self) self->GotoPickup();
    });
    return;
  }
  ClearWarning(kNoShelf);
  engine::Vec3 spot = shelf->node().position();
  if (const engine::Collider* volume = shelf->_Collider.get()) {
    spot = WorkerSteps::RandomPointIn(*volume);
  } else {
    Warn(kNoShelfVolume,
         "its shelf " + WorkerSteps::PathOf(*shelf) + " names no collider; it walks to the shelf itself.");
  }
  const engine::Ref<BombCarrier> self(this);
  SetAgentTarget(spot, PickupFacing(), [self] {
    if (self) self->PickingItem();
  });
}

void BombCarrier::PickingItem() {
  Stacker* stack = Carried();
  if (!stack) {
    Warn(kNoStack, "has no stack to carry bombs in; it waits.");
    return;
  }
  if (stack->IsFull()) {
    GotoDrop();
    return;
  }
  // A shelf serves a carrier that walks in; one already standing there and not being served
  // (it only moved to another spot inside, or the shelf's run ended) shows itself anew.
  if (!stack->isTriggered) WorkerSteps::PresentAgain(stack->sceneObject());
  WaitAtShelf();
}

void BombCarrier::WaitAtShelf() {
  const engine::Ref<BombCarrier> self(this);
  shelfCheck_.Schedule(kShelfCheckSeconds, [self] {
    if (self) self->PickingItem();
  });
}

bool BombCarrier::Accepts(const WeaponStacker& station, const UFO* ufo) {
  if (static_cast<int>(station._BombCollectibles.size()) >= station.maxCapacity) return false;
  return !ufo || ufo->IsLanded();
}

void BombCarrier::GotoDrop() {
  dropPoll_.Cancel();
  dropRetry_.Cancel();
  ufoWatch_.Cancel();
  WeaponStacker* station = Station();
  const engine::Ref<BombCarrier> self(this);
  if (!station) {
    Warn(kNoStation, "has no station to supply; it holds its bombs and looks again every second.");
    dropRetry_.Schedule(kStationRetrySeconds, [self] {
      if (self) self->GotoDrop();
    });
    return;
  }
  ClearWarning(kNoStation);
  UFO* ufo = dynamic_cast<UFO*>(station);
  if (!Accepts(*station, ufo)) {
    // The time-out holds here too: a helper whose time is up does not wait on a full station.
    if (IsTimedOut()) {
      GoHome();
      return;
    }
    dropRetry_.Schedule(kStationRetrySeconds, [self] {
      if (self) self->GotoDrop();
    });
    return;
  }
  if (ufo) {
    if (Stacker* stack = Carried()) stack->_WeaponStacker = ufo;
    WalkToDropPoint(*station, !UfoTakesOver());
    if (UfoTakesOver()) WatchUfo();
    return;
  }
  WalkToDropPoint(*station, true);
}

void BombCarrier::WalkToDropPoint(WeaponStacker& station, bool pollThere) {
  engine::Vec3 spot = station.node().position();
  engine::Quat facing = station.node().rotation();
  if (const engine::Node* destination = station.destination.get()) {
    spot = destination->position();
    facing = destination->rotation();
  } else {
    Warn(kNoDestination,
         "its station " + WorkerSteps::PathOf(station) + " has no destination; it walks to the station itself.");
  }
  if (!pollThere) {
    SetAgentTarget(spot, facing, nullptr);
    return;
  }
  const engine::Ref<BombCarrier> self(this);
  SetAgentTarget(spot, facing, [self] {
    if (self) self->ArriveAtDropPoint();
  });
}

// A carrier that arrives without a delivery under way (the station was full when it walked in,
// or it never left the spot) shows itself to the station again.
void BombCarrier::ArriveAtDropPoint() {
  Stacker* stack = Carried();
  if (stack && !stack->IsEmpty() && !stack->isTriggered) WorkerSteps::PresentAgain(stack->sceneObject());
  GotoPickupFromDrop();
}

void BombCarrier::GotoPickupFromDrop() {
  Stacker* stack = Carried();
  if (!stack || stack->IsEmpty()) {
    GotoPickup();
    return;
  }
  if (++waitCount > kPollsBeforeRetry) {
    waitCount = 0;
    if (IsTimedOut()) {
      GoHome();
      return;
    }
    GotoDrop();
  }
  const engine::Ref<BombCarrier> self(this);
  dropPoll_.Schedule(kStationRetrySeconds, [self] {
    if (self) self->GotoPickupFromDrop();
  });
}

void BombCarrier::HoldForUnloading() {
  if (engine::NavMeshAgent* agent = Agent()) agent->SetIsStopped(true);
  SetMove(false);
}

void BombCarrier::WatchUfo() {
  const engine::Ref<BombCarrier> self(this);
  ufoWatch_.Schedule(kStationRetrySeconds, [self] {
    BombCarrier* carrier = self.get();
    if (!carrier) return;
    const UFO* ufo = dynamic_cast<const UFO*>(carrier->Station());
    const Stacker* stack = carrier->Carried();
    if (ufo && !ufo->IsLanded() && stack && !stack->IsEmpty()) {
      carrier->GotoDrop();
      return;
    }
    carrier->WatchUfo();
  });
}
