#pragma once
#include "framework/CachedBehaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Subscription.h"
#include "platform/scene/NodeRef.h"

namespace engine {
class Collider;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class PlayerController;

// The level's way out: a helicopter flies in and settles beside its landing spot (this node), an
// arrow shows the player where to board, the player walks into the boarding zone, jumps to the
// seat, confetti goes off, and the helicopter flies away with the player aboard while the camera
// stays behind. It decides nothing about the level: the win is the waves' and the game
// controller's. A level whose win is flown out (`arriveOnWin`) calls it in once the dance has won
// the level, and keeps the victory screen back until the helicopter has gone.
class Helicopter : public KORVEL::CachedBehaviour {
 public:
  // Where it flies, in world coordinates: it comes in high from the right, settles kBesideSpot
  // up-field (+Z) of the landing spot, and leaves high to the left, nose down while flying.
  static constexpr float kArriveFromX = 25.0f;
  static constexpr float kLeaveToX = -25.0f;
  static constexpr float kFlightHeight = 12.0f;
  static constexpr float kBesideSpot = 7.0f;
  static constexpr engine::Vec3 kFlyingEuler{12.0f, -90.0f, 0.0f};
  static constexpr engine::Vec3 kLandedEuler{0.0f, -90.0f, 0.0f};
  static constexpr float kFlightTime = 2.0f;
  // Arriving, it levels out just before it settles.
  static constexpr float kLevelOutDelay = 1.9f;
  static constexpr float kLevelOutTime = 0.3f;
  static constexpr float kTiltTime = 0.2f;
  // Boarding: the jump to the seat, and (real seconds) the hold on the seat from the jump's start,
  // then the confetti and the take-off from that hold.
  static constexpr float kJumpHeight = 1.0f;
  static constexpr float kJumpTime = 0.75f;
  static constexpr float kSeatDelay = 0.5f;
  static constexpr float kConfettiDelay = 1.7f;
  static constexpr float kTakeoffDelay = 3.5f;
  // The arrow bobs this high over its place and back, each way in this many seconds.
  static constexpr float kArrowBob = 0.4f;
  static constexpr float kArrowBobTime = 0.5f;
  // After a win the camera rises from the dance's close-up back to its play view meanwhile.
  static constexpr float kCameraBackTime = 1.0f;

  enum class Stage { Hidden, Arriving, Waiting, Boarding, Leaving, Gone };

  static void Describe(engine::reflect::TypeBuilder<Helicopter>& type);

  // Fly in; once settled the arrow shows and the boarding zone opens. Once only.
  void Arrive();
  // The player jumps aboard: once, and only into a helicopter that has come.
  void GotoHelicopter();
  // Fly away with whoever is aboard. Once only.
  void Takeoff();

  Stage stage() const { return stage_; }
  // Settled with the boarding zone open, nobody aboard yet: walk to DoorPosition() to board.
  bool IsWaitingForPlayer() const { return stage_ == Stage::Waiting; }
  bool IsBoarded() const { return isBoarded; }
  // The middle of the boarding zone at the landing spot's height; the landing spot without a zone.
  engine::Vec3 DoorPosition() const;
  // The victory screen waits for this helicopter to leave.
  bool HoldsVictoryScreen() const { return holdsVictory_; }

  engine::NodeRef playerPosition;
  engine::Ref<PlayerController> _playerController;
  engine::NodeRef helicopter;
  engine::NodeRef arrow;
  engine::Ref<engine::Collider> trigger;
  // Turned about its own up axis while the helicopter is out, degrees per second.
  engine::NodeRef rotor;
  float rotorSpeed = 900.0f;
  // This level's win is flown out: the helicopter comes once the dance has won the level.
  bool arriveOnWin = false;

 protected:
  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void OnGameFinish(bool isWin);
  void FlyOutTheWin();
  void Settled();
  void TakeSeat();
  void LandOnSeat();
  void Gone();
  void SpinRotor();
  void SetZoneOpen(bool open);
  void SetArrowShown(bool shown);

  Stage stage_ = Stage::Hidden;
  bool isBoarded = false;
  bool holdsVictory_ = false;
  float arrowRestHeight_ = 0.0f;
  engine::Subscription onGameFinish_;
};
