/*
 * Runs one floor pane from trigger events, frame time and delayed calls. Once armed, an entry
 * starts the CrackGlass loop, which reschedules itself while OnUpdate adds up the time; the exit
 * after isReadyToBreak is set calls BreakGlass. That swaps the mesh for a pooled model, drops
 * enemies, rebakes the surface and schedules the repair zone. RepairGlass reverses the swap and
 * zeroes the counters. Marks and models are borrowed from pools, so both paths hand them back.
 */
#include "defense/Glass.h"

#include <string>

#include "defense/GiveWay.h"
#include "defense/NavMeshBaker.h"
#include "defense/RepairGlass.h"
#include "framework/Extentions.h"
#include "framework/SoundConstants.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "player/CrackedGlass.h"
#include "player/PlayerController.h"
#include "player/PoolManager.h"
#include "services/AudioManager.h"

using engine::Vec3;

namespace {
void PlaySound(std::string_view name) {
  if (AudioManager* audio = AudioManager::Instance()) audio->Play(name);
}

void SetShown(const engine::NodeRef& node, bool shown) {
  if (engine::Node* target = node.get()) target->sceneObject().SetActive(shown);
}
}  // namespace

void Glass::Describe(engine::reflect::TypeBuilder<Glass>& type) {
  type.Field("price", &Glass::price, {0, 1e9})
      .Field("glassMesh", &Glass::glassMesh)
      .Field("isPlayerEnter", &Glass::isPlayerEnter)
      .Field("breakDuration", &Glass::breakDuration, {0, 1e9})
      .Field("totalDuration", &Glass::totalDuration, {0, 3600})
      .Field("isReadyToBreak", &Glass::isReadyToBreak)
      .Field("startBreak", &Glass::startBreak)
      .Field("crackCount", &Glass::crackCount, {0, 1e6})
      .Field("maxCrackCount", &Glass::maxCrackCount, {0, 1e6})
      .Field("crackGlasses", &Glass::crackGlasses)
      .Field("repairGlass", &Glass::repairGlass)
      .Field("prePos", &Glass::prePos)
      .Field("_NavMeshBaker", &Glass::_NavMeshBaker)
      .Field("surface", &Glass::surface)
      .Field("outsideTriggers", &Glass::outsideTriggers)
      .Field("_Collider", &Glass::_Collider);
  type.Operation("OnStartBreak", &Glass::OnStartBreak)
      .Operation("BreakGlass", &Glass::BreakGlass)
      .Operation("RepairGlass", &Glass::RepairGlass)
      .Operation("SetRepairGlass", &Glass::SetRepairGlass);
}

void Glass::OnStart() {
  _poolManager = PoolManager::Instance();
  _playerController = PlayerController::Instance();
  // Does nothing unless isPlayerEnter is already set, as its reflected field allows; the managers
  // come first because SpawnCrack places nothing without both.
  CrackGlass();
}

// Built on first use; the instance id in the names keeps Kill from stopping another pane's delayed
// calls.
void Glass::MakeIds() {
  if (!crackLoopId_.empty()) return;
  const std::string owner = std::to_string(GetInstanceID().value);
  crackLoopId_ = engine::TweenId("GlassCrack" + owner);
  breakId_ = engine::TweenId("GlassBreak" + owner);
}

void Glass::OnStartBreak() { startBreak = true; }

CrackedGlass* Glass::brokenModel() const { return brokenModel_.get(); }

void Glass::OnTriggerEnter(engine::Collider& other) {
  // isReadyToBreak stays set after the break until a repair clears it, so a broken pane ignores
  // new entries.
  if (!startBreak || isReadyToBreak || isPlayerEnter || !other.sceneObject().CompareTag("Player")) return;
  isPlayerEnter = true;
  CrackGlass();
}

void Glass::OnTriggerExit(engine::Collider& other) {
  if (!isPlayerEnter || !other.sceneObject().CompareTag("Player")) return;
  isPlayerEnter = false;
  if (isReadyToBreak) BreakGlass();
}

// The time on the glass adds up over every visit; only a repair clears it.
void Glass::OnUpdate() {
  if (!isPlayerEnter) return;
  breakDuration += engine::Time::deltaTime();
  // The comparison is strict and the sum spans visits: with totalDuration 3, stays of 2 s and 1.5
  // s reach 3.5, so the flag is set during the second and that visit's exit breaks the pane.
  if (!isReadyToBreak && breakDuration > totalDuration) isReadyToBreak = true;
}

// A loop already waiting carries on (and sees the player back on the glass): an entry never
// starts a second one.
void Glass::CrackGlass() {
  // Off at 0.2 s and back at 0.5 s, loopWaiting_ is still true, so the entry returns here and the
  // waiting call carries on at 0.7 s. If the player is still away then, that call stops here and
  // the next entry starts a fresh loop.
  if (loopWaiting_ || !isPlayerEnter || crackCount >= maxCrackCount) return;
  SpawnCrack();
  MakeIds();
  loopWaiting_ = true;
  const engine::Ref<Glass> self(this);
  engine::Tweens::DelayedCall(kCrackInterval, [self] {
    Glass* glass = self.get();
    if (!glass) return;
    // Cleared before the call below, whose guard would otherwise return and end the loop after one
    // round.
    glass->loopWaiting_ = false;
    glass->CrackGlass();
  }).SetId(crackLoopId_);
}

void Glass::SpawnCrack() {
  const PlayerController* player = _playerController.get();
  PoolManager* pools = _poolManager.get();
  if (!player || !pools) return;
  const Vec3 at = player->node().position();
  const Vec3 moved = at - prePos;
  // A player who has not moved since the last mark gets no new one; crackCount stays as it is, so
  // standing still uses up none of maxCrackCount while the loop keeps ticking.
  if (glm::dot(moved, moved) < kStillDistanceSq) return;
  engine::Node* mark = pools->crackProjectiles.ObjectPool.Get();
  if (!mark) return;
  ++crackCount;
  Vec3 place = at + engine::Random::InsideUnitSphere() * kCrackSpread;
  // The random offset also has a vertical part; putting the player's height back leaves only the
  // sideways spread.
  place.y = at.y;
  mark->SetPosition(place);
  crackGlasses.emplace_back(mark);
  prePos = at;
  PlaySound(KORVEL::SoundConstants::Clip_Crack);
}

void Glass::BreakGlass() {
  // A model still out from an earlier break goes back first: one model per glass at most.
  ReturnBrokenModel();
  if (PoolManager* pools = _poolManager.get()) {
    if (CrackedGlass* model = pools->crackGlass.ObjectPool.Get()) {
      model->node().SetPosition(node().position());
      model->node().SetRotation(node().rotation());
      // The pieces come still (kinematic) from the template or from their release: they fall now.
      for (const engine::Ref<engine::Rigidbody>& piece : model->rbs)
        if (engine::Rigidbody* body = piece.get()) body->SetIsKinematic(false);
      brokenModel_ = model;
    }
  }
  SetShown(glassMesh, false);
  ReleaseCracks();
  broken_ = true;
  MakeIds();
  const engine::Ref<Glass> self(this);
  // A second break during the wait restarts the delay, so the old call cannot take the new model
  // back early.
  engine::Tweens::Kill(breakId_);
  engine::Tweens::DelayedCall(kRepairDelay, [self] {
    Glass* glass = self.get();
    if (!glass) return;
    SetShown(glass->repairGlass, true);
    glass->ReturnBrokenModel();
  }).SetId(breakId_);
  if (const engine::BoxCollider* volume = _Collider.get()) GiveWay::DropEnemiesIn(*volume);
  ShowOutsideTriggers(true);
  if (NavMeshBaker* baker = _NavMeshBaker.get()) baker->RemoveAndBake(surface.get());
  PlaySound(KORVEL::SoundConstants::Clip_Break);
}

void Glass::RepairGlass() {
  MakeIds();
  engine::Tweens::Kill(crackLoopId_);
  // The killed call would have cleared this flag; left true, it would make every later CrackGlass
  // return at its guard.
  loopWaiting_ = false;
  // A repair within the first seconds after the break (a binding may call it) keeps the zone
  // hidden and takes the model back at once.
  engine::Tweens::Kill(breakId_);
  ReturnBrokenModel();
  isPlayerEnter = false;
  breakDuration = 0.0f;
  crackCount = 0;
  ReleaseCracks();
  SetShown(glassMesh, true);
  SetShown(repairGlass, false);
  isReadyToBreak = false;
  broken_ = false;
  ShowOutsideTriggers(false);
  if (NavMeshBaker* baker = _NavMeshBaker.get()) baker->BakeSurface(surface.get());
}

void Glass::SetRepairGlass() {
  bool first = true;
  // The leading :: names the component type, since inside this class plain RepairGlass is the
  // method.
  for (::RepairGlass* zone : sceneObject().GetComponentsInChildren<::RepairGlass>(true)) {
    if (first) repairGlass = zone->node().parent();
    first = false;
    zone->_Glass = this;
  }
}

// Released marks go back to the pool, which hands them to the next crack anywhere: the glass
// keeps no hold on them.
void Glass::ReleaseCracks() {
  PoolManager* pools = _poolManager.get();
  for (const engine::NodeRef& mark : crackGlasses)
    if (engine::Node* node = mark.get(); node && pools && node->sceneObject().activeSelf())
      pools->crackProjectiles.ObjectPool.Release(*node);
  // Emptied even when nothing was released, so the call on repair does not hand back marks already
  // released on break.
  crackGlasses.clear();
}

void Glass::ReturnBrokenModel() {
  CrackedGlass* model = brokenModel_.get();
  // Dropped before the release, so a second call finds no model and cannot release the same one
  // twice.
  brokenModel_.reset();
  PoolManager* pools = _poolManager.get();
  if (model && pools) pools->crackGlass.ObjectPool.Release(*model);
}

void Glass::ShowOutsideTriggers(bool shown) {
  for (const engine::NodeRef& zone : outsideTriggers) SetShown(zone, shown);
}
