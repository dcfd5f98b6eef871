/*
 * Runs a bomb-throwing craft through a cycle kept in state_: Landed, TakingOff, Flying, Returning
 * and Landed again. On the pad, carriers entering its trigger volumes open deliveries, and a
 * routine moves their bombs into _BombCollectibles until the craft is full and GotoDrive lifts it.
 * In flight OperateUfo wanders around the player while an enemy in the bombing trigger starts a
 * chain of Bombing, Release and ResetBombing; an empty list leads to FlyBack and then Landed. The
 * flight's tweens and delayed calls run under the craft's own ids, so OnDisable can cancel them
 * and PutBackOnPad can end the flight at once.
 */
#include "defense/UFO.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "defense/BombCollectible.h"
#include "defense/Hibs.h"
#include "defense/IBombSupplier.h"
#include "framework/AnimatorParams.h"
#include "framework/BoolPrefs.h"
#include "framework/Extentions.h"
#include "framework/SoundConstants.h"
#include "framework/Tags.h"
#include "framework/TweenID.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "player/CameraFollow.h"
#include "player/InputManager.h"
#include "player/PlayerController.h"
#include "player/PoolManager.h"
#include "player/Stacker.h"
#include "services/AudioManager.h"

using engine::Vec3;
using KORVEL::Extentions;

namespace {

// The operator's figure: layer 2 is the riding pose.
constexpr int kRideLayer = 2;
// The player and a few supply workers: room for their deliveries and holds is made once.
constexpr std::size_t kUsualCarriers = 8;

// The shortest text that reads back as the same float: 3.0 gives "3", where std::to_string would
// give "3.000000", so an id of 3 makes the key Ufo3. The buffer has room for any float in this
// form, so the error code is not looked at.
std::string ShortestNumber(float value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

// Walks up to the root and puts each parent's name in front: a node Craft under Pad under Level
// reads Level/Pad/Craft.
std::string PathOf(const engine::Node& node) {
  std::string path = node.sceneObject().name();
  for (const engine::Node* up = node.parent(); up; up = up->parent()) path = up->sceneObject().name() + "/" + path;
  return path;
}

void SetShown(const engine::NodeRef& node, bool shown) {
  engine::Node* n = node.get();
  if (!n) return;
  if (shown) {
    Extentions::Show(n->sceneObject());
  } else {
    Extentions::Hide(n->sceneObject());
  }
}

// A squared length below 1e-10 is a length below 0.00001: a resting stick, which gives
// LookRotation no direction to face.
bool IsZero(const Vec3& v) { return engine::SqrMagnitude(v) < 1e-10f; }

// The stick's second axis becomes world z, so steering stays in the ground plane and never asks
// for a change of height.
Vec3 JoystickDirection() { return {InputManager::InputX(), 0.0f, InputManager::InputY()}; }

}  // namespace

void UFO::Describe(engine::reflect::TypeBuilder<UFO>& type) {
  type.Base<WeaponStacker>();
  type.Field("UFOModel", &UFO::UFOModel)
      .Field("_useSmooth", &UFO::_useSmooth)
      .Field("isDriving", &UFO::isDriving)
      .Field("isBombing", &UFO::isBombing)
      .Field("_rb", &UFO::_rb)
      .Field("bombingTrigger", &UFO::bombingTrigger)
      .Field("m_MoveSpeed", &UFO::m_MoveSpeed)
      .Field("m_TurnMultiplier", &UFO::m_TurnMultiplier)
      .Field("capacityText", &UFO::capacityText)
      .Field("bombingRate", &UFO::bombingRate)
      .Field("driverPosition", &UFO::driverPosition)
      .Field("_animator", &UFO::_animator)
      .Field("isLanded", &UFO::isLanded)
      .Field("initialPosition", &UFO::initialPosition)
      .Field("stackerPosition", &UFO::stackerPosition)
      .Field("returnSpeed", &UFO::returnSpeed)
      .Field("driver", &UFO::driver)
      .Field("isEnemyFound", &UFO::isEnemyFound)
      .Field("capacityCanvas", &UFO::capacityCanvas)
      .Field("collisionCollider", &UFO::collisionCollider)
      .Field("_operator", &UFO::_operator)
      .Field("capacityCanvasRotation", &UFO::capacityCanvasRotation);
  type.Operation("TakeOperator", &UFO::TakeOperator)
      .Operation("OperateUfo", &UFO::OperateUfo)
      .Operation("Bombing", &UFO::Bombing)
      .Operation("ResetBombing", &UFO::ResetBombing);
}

std::string UFO::Path() const { return "UFO " + PathOf(*CachedNode); }

void UFO::OnCreate() {
  WeaponStacker::OnCreate();
  // The handling is picked once, here, and called through member pointers; changing _useSmooth
  // later has no effect.
  _rotation = _useSmooth ? &UFO::HandleSmoothRotation : &UFO::HandleRotation;
  _movement = _useSmooth ? &UFO::HandleSmoothMovement : &UFO::HandleMovement;
}

void UFO::OnStart() {
  WeaponStacker::OnStart();
  // The instance id is part of each tween id, so that one UFO's Kill never stops another UFO's
  // tweens. The ids are built before anything below can start a lift.
  const std::string owner = std::to_string(GetInstanceID().value);
  operatorTweenId_ = std::string(KORVEL::TweenID::UfoOperator) + owner;
  operateCallId_ = "OperateUfo" + owner;
  resetBombingId_ = "ResetBombing" + owner;
  throwId_ = "UfoThrow" + owner;
  liftId_ = "UfoLift" + owner;
  returnId_ = "UfoReturn" + owner;
  deliveries_.Reserve(kUsualCarriers);
  occupants_.reserve(kUsualCarriers);
  holds_.reserve(kUsualCarriers);
  isBombing = false;
  if (maxCapacity <= 0) engine::Log::Warning(Path() + ": maxCapacity " + std::to_string(maxCapacity) + " takes no bomb");
  // Called for its warning only, so that an unusable returnSpeed is reported at the start and not
  // first on the way back.
  ReturnSpeed();

  // Bombs the level put in the UFO wait inside it, as loaded ones do.
  DropDeadBombs();
  for (const engine::Ref<BombCollectible>& held : _BombCollectibles) {
    held->CachedNode->SetParent(CachedNode, true);
    Extentions::Hide(held->sceneObject());
  }
  UpdateLabel();
  if (engine::Node* canvas = capacityCanvas.get()) capacityCanvasRotation = canvas->localRotation();
  if (engine::Collider* collider = collisionCollider.get()) collider->SetEnabled(false);
  isLanded = true;
  state_ = State::Landed;

  KORVEL::BoolPrefs::Set("Ufo" + ShortestNumber(id), false);
  TakeOperator();
  // A craft the level has already filled leaves without waiting for a carrier. The empty test
  // matters when maxCapacity is 0, where 0 bombs would otherwise count as full.
  if (!_BombCollectibles.empty() && static_cast<int>(_BombCollectibles.size()) >= maxCapacity) GotoDrive();
}

// isOperatorUnlock is set even when there is no rider: it lets GotoDrive accept a call without a
// stacker and turns joystick control off. With a rider, _animator becomes the rider's, so Bombing
// and HandFor use its throw and its arm.
void UFO::TakeOperator() {
  isOperatorUnlock = true;
  engine::Animator* rider = _operator.get();
  if (!rider) {
    engine::Log::Warning(Path() + " has no operator; its bombs are thrown from the craft");
    return;
  }
  _animator = rider;
  // Layers count from 0, so riding on layer 2 needs a layerCount of at least 3.
  if (rider->layerCount() > kRideLayer) {
    rider->SetLayerWeight(kRideLayer, 1.0f);
  } else {
    engine::Log::Warning(Path() + ": the operator " + PathOf(rider->node()) + " has no layer " +
                         std::to_string(kRideLayer) + " to ride with");
  }
  Extentions::Show(rider->sceneObject());
}

void UFO::UpdateLabel() {
  if (engine::Text* label = capacityText.get())
    label->SetText(std::to_string(_BombCollectibles.size()) + "/" + std::to_string(maxCapacity));
}

// A bomb destroyed elsewhere leaves a null Ref in the list. This runs at the start, at take-off
// and before a throw, since the code after it dereferences entries or asks whether there are any
// left.
void UFO::DropDeadBombs() {
  std::erase_if(_BombCollectibles, [](const engine::Ref<BombCollectible>& bomb) { return !bomb; });
}

// Zero or a negative value falls back to kOperatorSpeed, because the speed-based flight home needs
// a positive speed to arrive. warnedSpeed_ limits the warning to one per craft.
float UFO::ReturnSpeed() {
  if (returnSpeed > 0.0f) return returnSpeed;
  if (!warnedSpeed_) {
    warnedSpeed_ = true;
    engine::Log::Warning(Path() + ": returnSpeed " + ShortestNumber(returnSpeed) + " is not above 0; it flies back at " +
                         ShortestNumber(kOperatorSpeed) + " m/s");
  }
  return kOperatorSpeed;
}

// ---- every frame -----------------------------------------------------------------------------

void UFO::OnUpdate() {
  if (!isLanded) {
    engine::Node* canvas = capacityCanvas.get();
    CameraFollow* camera = _cameraFollow.get();
    if (canvas && camera) canvas->LookAt(camera->node().position());
  }
  if (isDriving && !isOperatorUnlock) (this->*_rotation)();
}

void UFO::OnPhysicsStep() {
  // Movement belongs in the physics step because it goes through the rigidbody and is scaled by
  // fixedDeltaTime; rotation is done per frame.
  if (isDriving && !isOperatorUnlock) (this->*_movement)();
}

// ---- trigger volumes -------------------------------------------------------------------------

void UFO::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& object = other.sceneObject();
  // The event does not say which of the craft's volumes was entered, so the bounds test asks
  // whether the enemy has reached the bombing one. isBombing keeps a second enemy from starting a
  // second chain of throws.
  if (isDriving && !isBombing && object.CompareTag("Enemy") && bombingTrigger &&
      bombingTrigger->bounds().Intersects(other.bounds())) {
    isBombing = true;
    Bombing();
  }
  Stacker* stacker = object.GetComponent<Stacker>();
  if (!stacker) return;
  CountEntry(*stacker);
  // A flagged carrier is already being served and is left alone. One that arrives while the craft
  // is away is only counted; Landed looks at it later.
  if (isLanded && !stacker->isTriggered && !stacker->IsEmpty()) StartLoading(*stacker);
}

void UFO::OnTriggerStay(engine::Collider& other) {
  // Stay events repeat, so when one Hibs leaves and its exit clears the flag, another still inside
  // sets it again. ResetBombing reads the flag to decide on the next throw.
  if (!isEnemyFound && other.sceneObject().GetComponent<Hibs>()) isEnemyFound = true;
}

void UFO::OnTriggerExit(engine::Collider& other) {
  engine::SceneObject& object = other.sceneObject();
  if (Stacker* stacker = object.GetComponent<Stacker>()) CountExit(*stacker);
  if (isEnemyFound && object.GetComponent<Hibs>()) isEnemyFound = false;
  if (object.CompareTag(KORVEL::Tags::PLAYER))
    if (PlayerController* player = _player.get()) player->HideWeaponEnterRing();
}

// Counts volumes, not mere presence: a carrier in two overlapping volumes stands at 2, and leaving
// one brings it to 1, still inside. Entries whose carrier no longer exists are swept out first.
void UFO::CountEntry(Stacker& stacker) {
  std::erase_if(occupants_, [](const Occupant& occupant) { return !occupant.carrier; });
  for (Occupant& occupant : occupants_)
    if (occupant.carrier.get() == &stacker) {
      ++occupant.volumes;
      return;
    }
  occupants_.push_back({engine::Ref<Stacker>(&stacker), 1});
}

// A carrier that has left every volume while the UFO is away is no longer waiting for it.
void UFO::CountExit(Stacker& stacker) {
  const auto inside = std::find_if(occupants_.begin(), occupants_.end(),
                                   [&stacker](const Occupant& occupant) { return occupant.carrier.get() == &stacker; });
  if (inside == occupants_.end()) return;
  if (--inside->volumes > 0) return;
  occupants_.erase(inside);
  // On the pad the delivery runs on without the carrier. Away from it, closing the ticket clears
  // the carrier's flag, and the waiting routine ends when it next looks the ticket up.
  if (isLanded) return;
  if (const StationDeliveries::Delivery* delivery = deliveries_.Find(stacker)) deliveries_.Close(delivery->ticket);
}

bool UFO::IsInside(const Stacker& stacker) const {
  return std::any_of(occupants_.begin(), occupants_.end(),
                     [&stacker](const Occupant& occupant) { return occupant.carrier.get() == &stacker; });
}

bool UFO::IsPlayers(const Stacker& stacker) const {
  const PlayerController* player = _player.get();
  return player && player->_Stacker.get() == &stacker;
}

// ---- loading ---------------------------------------------------------------------------------

void UFO::StartLoading(Stacker& stacker) {
  // An open delivery already has its routine; a second one would draw from the same stack at the
  // same time.
  if (deliveries_.Find(stacker)) return;
  OpenDelivery(stacker);
  if (IsPlayers(stacker)) return;
  if (IBombSupplier* supplier = stacker.sceneObject().GetComponent<IBombSupplier>()) HoldWorker(stacker, *supplier);
}

// Open has to come before StartRoutine: the routine begins by looking up the carrier's ticket and
// ends if there is none.
void UFO::OpenDelivery(Stacker& stacker) {
  stacker._WeaponStacker = this;
  deliveries_.Open(stacker);
  StartRoutine(PuttingCollectibles(stacker));
}

// One bomb every kPutInterval while the carrier has bombs and the UFO has room. A delivery once
// begun goes on wherever the carrier walks while the UFO stands; while the UFO is away it waits
// for it as long as the carrier stays on the landing spot. The flag this UFO set stays set until
// the delivery ends, so that walking back in starts no second one.
engine::Routine UFO::PuttingCollectibles(Stacker& _stacker) {
  // The ticket is read once and the routine goes by it from then on. Each pass finds the delivery
  // again, because during a wait the carrier may vanish, or another Open or Close may move the
  // entries.
  const StationDeliveries::Delivery* opened = deliveries_.Find(_stacker);
  if (!opened) co_return;
  const std::uint32_t ticket = opened->ticket;
  for (;;) {
    const StationDeliveries::Delivery* delivery = deliveries_.Find(ticket);
    Stacker* stacker = delivery ? delivery->carrier.get() : nullptr;
    if (!stacker) break;
    if (!isLanded) {
      if (!IsInside(*stacker)) break;
      co_await Extentions::WaitFor(kTakeOffWait);
      continue;
    }
    // A refusal means one of two things: no room, which sends the craft off, or no bomb on top,
    // which just ends the delivery. With maxCapacity 0 an empty list already counts as full, so
    // the test for a capacity above 0 prevents an empty take-off.
    if (!TakeOneBomb(*stacker)) {
      if (static_cast<int>(_BombCollectibles.size()) >= maxCapacity && maxCapacity > 0) {
        deliveries_.Close(ticket);
        co_await Extentions::WaitFor(kTakeOffWait);
        GotoDrive();
        co_return;
      }
      break;
    }
    // With maxCapacity 10, the tenth bomb makes 10 >= 10 and ends the delivery. The ticket is
    // closed before the wait, so the carrier is free during the pause before take-off.
    if (static_cast<int>(_BombCollectibles.size()) >= maxCapacity) {
      deliveries_.Close(ticket);
      co_await Extentions::WaitFor(kTakeOffWait);
      GotoDrive();
      co_return;
    }
    co_await Extentions::WaitFor(kPutInterval);
  }
  deliveries_.Close(ticket);
}

// The UFO takes bombs only: anything else on top of a stack stays there and ends the delivery.
bool UFO::TakeOneBomb(Stacker& stacker) {
  // Room is tested before TakeTop, so a full craft never removes a bomb it could not keep.
  if (static_cast<int>(_BombCollectibles.size()) >= maxCapacity) return false;
  BombCollectible* bomb = stacker.TakeTop<BombCollectible>();
  if (!bomb) return false;
  if (IsPlayers(stacker))
    if (AudioManager* audio = _audioManager.get()) audio->Play(KORVEL::SoundConstants::Clip_StackUp);
  _BombCollectibles.emplace_back(bomb);
  UpdateLabel();
  bomb->CachedNode->SetParent(CachedNode, true);
  bomb->TweenCollectible(true);
  return true;
}

// ---- supplying workers -----------------------------------------------------------------------

void UFO::HoldWorker(Stacker& stack, IBombSupplier& supplier) {
  // IBombSupplier has no tie to Component, so the cast goes through the object's real type. A
  // supplier that is no component could not be tracked by Ref and is not held.
  auto* worker = dynamic_cast<engine::Component*>(&supplier);
  if (!worker) return;
  Hold* hold = nullptr;
  for (Hold& held : holds_)
    if (held.worker.get() == worker) hold = &held;
  if (hold) {
    engine::Tweens::Kill(hold->checkId);
  } else {
    std::erase_if(holds_, [](const Hold& held) { return !held.worker; });
    holds_.push_back({engine::Ref<engine::Component>(worker), engine::Ref<Stacker>(&stack),
                      engine::TweenId("CheckWorker" + std::to_string(GetInstanceID().value) + "_" +
                                      std::to_string(worker->GetInstanceID().value))});
    hold = &holds_.back();
  }
  // A reused entry lost its stack when the worker was last sent off, so it is set again before the
  // check reads it.
  hold->stack = &stack;
  // Hold first, check second: CheckWorker may send the worker off at once, and a hold after that
  // would stop it again with no check pending to release it.
  supplier.HoldForUnloading();
  CheckWorker(hold->worker);
}

// Looked at once a second: a worker with nothing left that the UFO takes goes back to its shelf.
void UFO::CheckWorker(engine::Ref<engine::Component> worker) {
  const auto held = std::find_if(holds_.begin(), holds_.end(),
                                 [&worker](const Hold& hold) { return hold.worker == worker && worker; });
  if (held == holds_.end()) return;
  engine::Tweens::Kill(held->checkId);
  Stacker* stack = held->stack.get();
  // The order matters, since back() needs a stack that exists and is not empty. A worker whose top
  // item is no bomb is done too, because TakeOneBomb would refuse that item.
  const bool done = !stack || stack->IsEmpty() || !dynamic_cast<BombCollectible*>(stack->_collectibles.back().get());
  if (done) {
    // The entry stays, with its id, for the worker's next visit: holding it again makes nothing.
    held->stack.reset();
    if (auto* supplier = dynamic_cast<IBombSupplier*>(worker.get())) supplier->GotoPickup();
    return;
  }
  // The check repeats by booking itself again, so a worker with bombs left goes on waiting, even
  // while the craft is away.
  engine::Tweens::DelayedCall(kWorkerCheck, [self = engine::Ref<UFO>(this), worker] {
    if (UFO* ufo = self.get()) ufo->CheckWorker(worker);
  }).SetId(held->checkId);
}

// ---- take-off, the operator's flight ---------------------------------------------------------

void UFO::GotoDrive(Stacker* _stacker) {
  if (!isOperatorUnlock && !_stacker) return;
  // Already rising, flying or on the way back: a second call changes nothing.
  if (state_ != State::Landed) return;
  state_ = State::TakingOff;
  // The pad is wherever the craft stands now; FlyBack and PutBackOnPad bring it back here.
  // isLanded stays true during the lift, so an open delivery can go on loading until TookOff.
  initialPosition = CachedNode->position();
  LiftModel(kFlightHeight, [self = engine::Ref<UFO>(this)] {
    if (UFO* ufo = self.get()) ufo->TookOff();
  });
  SetBombingCentre(kFlyingTriggerCentre);
}

// Only the model rises. The craft's own node stays at pad height, so the bombing trigger's centre
// is set separately. Without a model, a delayed call of the same length runs `done`, so that the
// cycle still moves on.
void UFO::LiftModel(float height, std::function<void()> done) {
  engine::Tweens::Kill(liftId_);
  if (engine::Node* model = UFOModel.get()) {
    engine::Tweens::LocalMoveY(*model, height, kLiftTime)
        .SetDelay(kLiftDelay)
        .SetUpdate(engine::UpdateKind::Physics)
        .SetEase(engine::Ease::OutBack)
        .SetId(liftId_)
        .OnComplete(std::move(done));
    return;
  }
  engine::Tweens::DelayedCall(kLiftDelay + kLiftTime, std::move(done), false).SetId(liftId_);
}

void UFO::TookOff() {
  SetShown(capacityCanvas, false);
  isLanded = false;
  // Has to be true before OperateUfo, which otherwise returns at once and leaves the craft hanging
  // over the pad.
  isDriving = true;
  state_ = State::Flying;
  if (engine::Rigidbody* body = _rb.get()) body->SetIsKinematic(false);
  DropDeadBombs();
  // Nothing to throw: straight back.
  if (_BombCollectibles.empty()) {
    FlyBack();
    return;
  }
  OperateUfo();
}

// Flies one leg of the wander, to a random point within kOperatorRange of the player. After
// kOperatorStep the next leg replaces it, whether it has arrived or not. Without a player the
// target is the craft's own position, so it hovers. Killing the pending call before booking a new
// one keeps a single chain, however often this is called.
void UFO::OperateUfo() {
  if (!isDriving) return;
  engine::Tweens::Kill(operatorTweenId_);
  engine::Node& node = *CachedNode;
  Vec3 target = node.position();
  if (const PlayerController* player = _player.get())
    target = player->node().position() + engine::Random::InsideUnitSphere() * kOperatorRange;
  // The random offset has a height as well; replacing it with the craft's own keeps the flight
  // level.
  target.y = node.position().y;
  engine::Tweens::TurnToFace(node, target, kOperatorTurn).SetId(operatorTweenId_);
  engine::Tweens::Move(node, target, kOperatorSpeed)
      .SetSpeedBased()
      .SetUpdate(engine::UpdateKind::Physics)
      .SetId(operatorTweenId_);
  engine::Tweens::Kill(operateCallId_);
  engine::Tweens::DelayedCall(kOperatorStep, [self = engine::Ref<UFO>(this)] {
    if (UFO* ufo = self.get(); ufo && ufo->isDriving) ufo->OperateUfo();
  }).SetId(operateCallId_);
}

void UFO::SetBombingCentre(const Vec3& centre) {
  if (engine::SphereCollider* trigger = bombingTrigger.get()) trigger->SetCenter(centre);
}

// ---- throwing --------------------------------------------------------------------------------

void UFO::Bombing() {
  // One throw: the bomb loaded last goes first, and two timers under throwId_ show it and let it
  // go. The chain continues through Release, the jump's end and ResetBombing. Without bombs it
  // stops here and clears isBombing.
  DropDeadBombs();
  if (_BombCollectibles.empty()) {
    isBombing = false;
    if (isDriving) FlyBack();
    return;
  }
  const engine::Ref<BombCollectible> thrown = _BombCollectibles.back();
  _BombCollectibles.pop_back();
  UpdateLabel();
  BombCollectible& bomb = *thrown;
  // The bomb has left the list but is not yet flying. inHand_ lets PutBackOnPad return it to the
  // pool if the craft is disabled in between.
  inHand_ = thrown;
  engine::Node& bombNode = *bomb.CachedNode;
  bombNode.SetParent(&HandFor(bomb), true);
  bombNode.SetLocalPosition(kHandHold);
  if (engine::Animator* thrower = _animator.get()) thrower->SetBool(KORVEL::AnimatorParams::Throw, true);
  engine::Tweens::DelayedCall(kShowBombAt, [thrown] {
    if (BombCollectible* b = thrown.get()) Extentions::Show(b->sceneObject());
  }).SetId(throwId_);
  engine::Tweens::DelayedCall(kReleaseAt, [self = engine::Ref<UFO>(this), thrown] {
    UFO* ufo = self.get();
    BombCollectible* b = thrown.get();
    if (ufo && b) ufo->Release(*b);
  }).SetId(throwId_);
}

// The right forearm of whoever throws; without one the bomb leaves from the craft itself.
engine::Node& UFO::HandFor(BombCollectible& bomb) {
  if (engine::Animator* thrower = _animator.get())
    if (engine::Node* arm = thrower->GetBoneTransform(engine::HumanBone::RightLowerArm)) return *arm;
  engine::Node* model = UFOModel.get();
  if (!warnedHand_) {
    warnedHand_ = true;
    engine::Log::Warning(Path() + ": no right lower arm to throw " + bomb.sceneObject().name() + " from; it leaves from " +
                         (model ? PathOf(*model) : PathOf(*CachedNode)));
  }
  return model ? *model : *CachedNode;
}

// The bomb leaves the hand and lands ahead of the craft, where it blasts; it is no cannon bomb,
// so nothing it touches on the way sets it off. The jump carries the bomb's identity, as a
// cannon shot does, so a bomb back in its pool is never moved on.
void UFO::Release(BombCollectible& bomb) {
  // From here the bomb no longer depends on the craft: its jump ends in a blast even if the craft
  // is gone, so PutBackOnPad must not take it back.
  inHand_.reset();
  bomb.RemoveMeFromStack();
  Extentions::Show(bomb.sceneObject());
  const engine::Node& node = *CachedNode;
  // A craft at (2, 0, 5) facing (0, 0, 1) aims at (2, 0, 5 + kThrowReach). The height is that of
  // the craft's node, which the lift did not raise.
  const Vec3 landing = node.position() + node.forward() * kThrowReach;
  engine::Tweens::Jump(*bomb.CachedNode, landing, kThrowHeight, 1, kThrowFlight)
      .SetEase(engine::Ease::Linear)
      .SetId(engine::TweenId(bomb))
      .OnComplete([self = engine::Ref<UFO>(this), landed = engine::Ref<BombCollectible>(&bomb)] {
        UFO* ufo = self.get();
        if (ufo)
          if (engine::Animator* thrower = ufo->_animator.get())
            thrower->SetBool(KORVEL::AnimatorParams::Throw, false);
        if (BombCollectible* b = landed.get()) b->Blast(true);
        if (ufo) ufo->ResetBombing();
      });
  // The last bomb sends the craft home while it is still in the air. The ResetBombing that follows
  // its blast then finds isDriving false and only clears isBombing.
  if (_BombCollectibles.empty()) FlyBack();
}

// bombingRate is the pause between a blast and the next throw, so a larger value throws less
// often. If the enemy or the bombs are gone when it ends, isBombing is cleared and the next enemy
// to enter can start a new chain.
void UFO::ResetBombing() {
  engine::Tweens::Kill(resetBombingId_);
  engine::Tweens::DelayedCall(bombingRate, [self = engine::Ref<UFO>(this)] {
    UFO* ufo = self.get();
    if (!ufo) return;
    // A pause that ends after the UFO is home again throws nothing.
    if (ufo->isDriving && ufo->isEnemyFound && !ufo->_BombCollectibles.empty()) {
      ufo->Bombing();
    } else {
      ufo->isBombing = false;
    }
  }).SetId(resetBombingId_);
}

// ---- the way back ----------------------------------------------------------------------------

void UFO::FlyBack() {
  // TookOff, Bombing and Release can each ask for the return; a repeat would start a second set of
  // tweens on the same node.
  if (state_ == State::Returning || state_ == State::Landed) return;
  // The wander has to stop first, or its move would pull against the flight home.
  engine::Tweens::Kill(operatorTweenId_);
  engine::Tweens::Kill(operateCallId_);
  isDriving = false;
  state_ = State::Returning;
  if (engine::Rigidbody* body = _rb.get()) body->SetIsKinematic(true);
  engine::Node& node = *CachedNode;
  engine::Tweens::TurnToFace(node, initialPosition, kReturnTurn).SetId(returnId_);
  engine::Tweens::Move(node, initialPosition, ReturnSpeed())
      .SetSpeedBased()
      .SetUpdate(engine::UpdateKind::Physics)
      .SetId(returnId_)
      .OnComplete([self = engine::Ref<UFO>(this)] {
        UFO* ufo = self.get();
        if (!ufo) return;
        // The move has ended by now, so returnId_ serves the final turn as well. The model sinks
        // meanwhile, and the end of that descent, not of the turn, calls Landed.
        engine::Tweens::Rotate(*ufo->CachedNode, Vec3(0.0f), kReturnTurn).SetId(ufo->returnId_);
        ufo->LiftModel(kLandedHeight, [self] {
          if (UFO* landed = self.get()) landed->Landed();
        });
      });
}

// Down on the landing spot: carriers load it again. A worker already waiting on the spot is
// served at once; the player steps out and in, as at any station.
void UFO::Landed() {
  // Set before the loop below, because the routines that StartLoading begins take bombs only while
  // isLanded is true.
  isLanded = true;
  state_ = State::Landed;
  if (engine::Collider* collider = collisionCollider.get()) collider->SetEnabled(false);
  SetBombingCentre(Vec3(0.0f));
  SetShown(capacityCanvas, true);
  if (engine::Node* canvas = capacityCanvas.get())
    engine::Tweens::LocalRotate(*canvas, capacityCanvasRotation, kLabelTurnTime).SetDelay(kLabelTurnDelay);
  for (std::size_t i = 0; i < occupants_.size(); ++i) {
    Stacker* carrier = occupants_[i].carrier.get();
    // A carrier still flagged from before the flight has an open delivery whose routine resumes by
    // itself, so only unflagged ones start here.
    if (carrier && !IsPlayers(*carrier) && !carrier->isTriggered && !carrier->IsEmpty()) StartLoading(*carrier);
  }
}

void UFO::OnDisable() {
  for (const engine::TweenId* tweenId :
       {&operatorTweenId_, &operateCallId_, &resetBombingId_, &throwId_, &liftId_, &returnId_})
    engine::Tweens::Kill(*tweenId);
  for (const Hold& hold : holds_) engine::Tweens::Kill(hold.checkId);
  holds_.clear();
  // Clears the carriers' flags, so that other stations can serve them. Deliveries and occupants go
  // before PutBackOnPad, which ends in Landed and would start loading any carrier still listed.
  deliveries_.CloseAll();
  occupants_.clear();
  if (state_ != State::Landed) PutBackOnPad();
}

// Does in one step what FlyBack does with tweens: same position, zero rotation and landed height.
// The flags are cleared by hand, since the callbacks that would have cleared them were killed.
void UFO::PutBackOnPad() {
  if (BombCollectible* bomb = inHand_.get())
    if (PoolManager* pools = PoolManager::Instance()) pools->bomb.ObjectPool.Release(*bomb);
  inHand_.reset();
  if (engine::Animator* thrower = _animator.get()) thrower->SetBool(KORVEL::AnimatorParams::Throw, false);
  CachedNode->SetPosition(initialPosition);
  CachedNode->SetEulerAngles(Vec3(0.0f));
  if (engine::Node* model = UFOModel.get())
    model->SetLocalPosition(Extentions::With(model->localPosition(), {}, kLandedHeight));
  if (engine::Rigidbody* body = _rb.get()) body->SetIsKinematic(true);
  isDriving = false;
  isBombing = false;
  isEnemyFound = false;
  Landed();
}

// ---- joystick flight -------------------------------------------------------------------------

void UFO::HandleRotation() {
  const Vec3 direction = JoystickDirection();
  if (IsZero(direction)) return;
  CachedNode->SetRotation(engine::LookRotation(direction, engine::axis::up));
}

void UFO::HandleSmoothRotation() {
  const Vec3 direction = JoystickDirection();
  if (IsZero(direction)) return;
  const engine::Quat target = engine::LookRotation(direction, engine::axis::up);
  // The share of the remaining turn made per frame: with a multiplier of 5 and a frame of 0.02 s
  // it is 0.1, so 90 degrees left become 81. The turn slows as it nears the target.
  CachedNode->SetRotation(engine::Slerp(CachedNode->rotation(), target, m_TurnMultiplier * engine::Time::deltaTime()));
}

void UFO::HandleMovement() { Move(m_MoveSpeed); }

// InputY gives just 1 or 0, so the craft moves at full m_MoveSpeed or not at all. Its course is
// wherever the nose points, which HandleSmoothRotation steers.
void UFO::HandleSmoothMovement() { MoveForward(InputY() * m_MoveSpeed); }

void UFO::Move(float factor) {
  engine::Rigidbody* body = _rb.get();
  if (!body) return;
  // Normalizing drops how far the stick is pushed and keeps diagonals from being faster: (1, 0, 1)
  // becomes about (0.71, 0, 0.71). With a factor of 5 and a step of 0.02 s the craft moves 0.1.
  const Vec3 step = engine::Normalized(JoystickDirection()) * factor * engine::Time::fixedDeltaTime();
  body->MovePosition(CachedNode->position() + step);
}

void UFO::MoveForward(float factor) {
  engine::Rigidbody* body = _rb.get();
  if (!body) return;
  body->MovePosition(CachedNode->position() + Forward() * factor * engine::Time::fixedDeltaTime());
}

Vec3 UFO::Forward() const { return CachedNode->forward(); }

Vec3 UFO::Right() const { return CachedNode->right(); }

float UFO::InputY() const { return InputManager::IsOn() ? 1.0f : 0.0f; }
