#pragma once
#include "defense/IBombSupplier.h"
#include "platform/core/Math.h"
#include "workers/NavAgent.h"
#include "workers/WorkerSteps.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

class ResourceManager;
class Stacker;
class UFO;
class WeaponStacker;

// The bomb run that hired helpers and bomb supply workers share: walk into the shelf's volume,
// wait there until the stack is full, walk to the station's delivery spot and stay while the
// station pulls the bombs, polling once a second, then back to the shelf. A full station, or a
// UFO that is away, is tried again every second while the bombs stay on the carrier's back.
class BombCarrier : public NavAgent, public IBombSupplier {
 public:
  // Seconds between two looks at the stack while it fills at the shelf.
  static constexpr float kShelfCheckSeconds = 2.0f;
  // Seconds between two tries of a station that cannot take bombs now, and between two polls at
  // the delivery spot.
  static constexpr float kStationRetrySeconds = 1.0f;
  // Polls at the delivery spot before the delivery is tried again.
  static constexpr int kPollsBeforeRetry = 2;

  static void Describe(engine::reflect::TypeBuilder<BombCarrier>& type);

  // The steps of the run.
  void GotoPickup() override;
  virtual void PickingItem();
  virtual void GotoDrop();
  virtual void GotoPickupFromDrop();
  // A UFO takes the bombs off the carrier's back: it stands still meanwhile.
  void HoldForUnloading() override;

  // The facing taken at a shelf: along the world's forward axis, which faces the racks the
  // levels set up.
  static engine::Quat PickupFacing();

  int waitCount = 0;

 protected:
  enum Fault : unsigned { kNoShelf, kNoShelfVolume, kNoStation, kNoStack, kNoDestination };

  void OnCreate() override;
  void OnDisable() override;

  // The carrier's scene data, as each kind names it.
  virtual ResourceManager* Shelf() const = 0;
  virtual WeaponStacker* Station() const = 0;
  virtual Stacker* Carried() const = 0;

  // Where the run differs between a hired helper and a supply worker.
  // A carrier whose time is up goes home instead of fetching or waiting.
  virtual bool IsTimedOut() const { return false; }
  virtual void GoHome() {}
  // What the carrier does when its stack is not full yet at the shelf.
  virtual void WaitAtShelf();
  // Whether a landed UFO takes over once the carrier walks up to it (no poll of its own).
  virtual bool UfoTakesOver() const { return false; }

  void CancelSteps();
  void Warn(Fault fault, const std::string& text);
  void ClearWarning(Fault fault) { warned_.Forget(fault); }
  std::string Path() const { return WorkerSteps::PathOf(*this); }

  WorkerSteps::Step pickupStep_;
  WorkerSteps::Step shelfCheck_;
  WorkerSteps::Step dropRetry_;
  WorkerSteps::Step dropPoll_;
  WorkerSteps::Step ufoWatch_;
  WorkerSteps::WarnOnce warned_;

 private:
  // Whether the station can take bombs now: room left, and a UFO must be on its pad.
  static bool Accepts(const WeaponStacker& station, const UFO* ufo);
  void WalkToDropPoint(WeaponStacker& station, bool pollThere);
  void ArriveAtDropPoint();
  // While a UFO unloads the carrier: a UFO that takes off with bombs still on the carrier's
  // back is waited for again.
  void WatchUfo();
};
