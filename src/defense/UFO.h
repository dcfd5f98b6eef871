#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "defense/StationDeliveries.h"
#include "defense/WeaponStacker.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"
#include "platform/scene/NodeRef.h"
#include "platform/tween/TweenId.h"

namespace engine {
class Animator;
class Collider;
class Component;
class Rigidbody;
class SphereCollider;
class Text;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class BombCollectible;
class IBombSupplier;
class Stacker;

// The flying station: loaded with bombs while it stands on its landing spot, it takes off when
// full, wanders near the player worked by its operator and throws a bomb down whenever enemies
// are under it; with the last bomb gone it flies back, lands and can be loaded again.
class UFO : public WeaponStacker {
 public:
  static constexpr float kPutInterval = 0.15f;
  // From the bomb that fills it to the take-off call; the model then waits kLiftDelay and rises
  // for kLiftTime.
  static constexpr float kTakeOffWait = 1.0f;
  static constexpr float kLiftDelay = 0.7f;
  static constexpr float kLiftTime = 1.0f;
  static constexpr float kFlightHeight = 8.0f;
  static constexpr float kLandedHeight = 1.0f;
  // The operator heads for a point this close to the player, anew every kOperatorStep seconds.
  static constexpr float kOperatorRange = 10.0f;
  static constexpr float kOperatorSpeed = 4.0f;
  static constexpr float kOperatorTurn = 0.3f;
  static constexpr float kOperatorStep = 1.0f;
  // A throw: the bomb shows in the hand, leaves it, and lands kThrowReach ahead of the craft.
  static constexpr float kShowBombAt = 0.1f;
  static constexpr float kReleaseAt = 0.4f;
  static constexpr float kThrowFlight = 0.5f;
  static constexpr float kThrowHeight = 7.0f;
  static constexpr float kThrowReach = 1.5f;
  static constexpr float kReturnTurn = 0.2f;
  static constexpr float kWorkerCheck = 1.0f;
  static constexpr float kLabelTurnDelay = 0.1f;
  static constexpr float kLabelTurnTime = 0.3f;
  // The throwing zone reaches ahead of the craft in flight and sits on it when landed.
  static constexpr engine::Vec3 kFlyingTriggerCentre{0.0f, 0.0f, 3.0f};
  static constexpr engine::Vec3 kHandHold{-0.025f, 0.79f, 0.267f};

  static void Describe(engine::reflect::TypeBuilder<UFO>& type);

  // Whether it stands on its landing spot and accepts bombs.
  bool IsLanded() const { return isLanded; }
  // An operator works the UFO from now on: the rider is put in place and throws.
  void TakeOperator();
  // Take off; only with an operator or a carrier to fly it, and only from the landing spot.
  void GotoDrive(Stacker* _stacker = nullptr);
  void OperateUfo();
  void Bombing();
  void ResetBombing();
  engine::Routine PuttingCollectibles(Stacker& _stacker);

  // Joystick flight, for a UFO flown without an operator.
  void HandleRotation();
  void HandleSmoothRotation();
  void HandleMovement();
  void HandleSmoothMovement();
  void Move(float factor);
  void MoveForward(float factor);
  engine::Vec3 Forward() const;
  engine::Vec3 Right() const;
  float InputY() const;

  void (UFO::*_rotation)() = &UFO::HandleRotation;
  void (UFO::*_movement)() = &UFO::HandleMovement;
  engine::NodeRef UFOModel;
  bool _useSmooth = false;
  bool isDriving = false;
  bool isBombing = false;
  engine::Ref<engine::Rigidbody> _rb;
  engine::Ref<engine::SphereCollider> bombingTrigger;
  float m_MoveSpeed = 5.0f;
  float m_TurnMultiplier = 5.0f;
  engine::Ref<engine::Text> capacityText;
  float bombingRate = 1.0f;
  engine::NodeRef driverPosition;
  engine::Ref<engine::Animator> _animator;
  bool isLanded = false;
  engine::Vec3 initialPosition{0.0f};
  engine::Vec3 stackerPosition{0.0f};
  float returnSpeed = 6.0f;
  engine::Ref<Stacker> driver;
  bool isEnemyFound = false;
  engine::NodeRef capacityCanvas;
  engine::Ref<engine::Collider> collisionCollider;
  engine::Ref<engine::Animator> _operator;
  engine::Quat capacityCanvasRotation = engine::IdentityQuat();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnPhysicsStep() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  enum class State : std::uint8_t { Landed, TakingOff, Flying, Returning };

  // A carrier inside the UFO's trigger volumes, with how many of them it touches.
  struct Occupant {
    engine::Ref<Stacker> carrier;
    int volumes = 0;
  };
  // A supplying worker held at the UFO until its stack is empty.
  struct Hold {
    engine::Ref<engine::Component> worker;
    engine::Ref<Stacker> stack;
    engine::TweenId checkId;
  };

  std::string Path() const;
  void UpdateLabel();
  void StartLoading(Stacker& stacker);
  void OpenDelivery(Stacker& stacker);
  bool IsInside(const Stacker& stacker) const;
  void CountEntry(Stacker& stacker);
  void CountExit(Stacker& stacker);
  bool IsPlayers(const Stacker& stacker) const;
  // Takes the carrier's top bomb in; false when it has none on top or the UFO is full.
  bool TakeOneBomb(Stacker& stacker);
  void HoldWorker(Stacker& stack, IBombSupplier& supplier);
  void CheckWorker(engine::Ref<engine::Component> worker);
  void DropDeadBombs();
  // The model to `height`, after kLiftDelay, over kLiftTime; then `done`.
  void LiftModel(float height, std::function<void()> done);
  void TookOff();
  void Release(BombCollectible& bomb);
  void FlyBack();
  void Landed();
  float ReturnSpeed();
  void SetBombingCentre(const engine::Vec3& centre);
  // Back on the pad at once, as a UFO that was hidden while away is shown again.
  void PutBackOnPad();
  engine::Node& HandFor(BombCollectible& bomb);

  State state_ = State::Landed;
  // The carriers this UFO flagged and loads from.
  StationDeliveries deliveries_;
  std::vector<Occupant> occupants_;
  std::vector<Hold> holds_;
  // The bomb in the rider's hand between the start of a throw and its release.
  engine::Ref<BombCollectible> inHand_;
  bool warnedHand_ = false;
  bool warnedSpeed_ = false;
  engine::TweenId operatorTweenId_;
  engine::TweenId operateCallId_;
  engine::TweenId resetBombingId_;
  engine::TweenId throwId_;
  engine::TweenId liftId_;
  engine::TweenId returnId_;
};
