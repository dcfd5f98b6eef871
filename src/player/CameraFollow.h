#pragma once
#include <functional>

#include "framework/Singleton.h"
#include "platform/core/Bounds3.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Subscription.h"
#include "platform/scene/NodeRef.h"

namespace engine {
class Camera;
class Node;
class ParticleEffect;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// Keeps the game camera at a fixed offset from the player, rigidly or smoothed, on the physics
// step so that it moves in step with the player's body. Off until the game starts and again once
// it finishes; at the level's end it swings into the closing shot of the dancing player.
// Following never turns the camera: it keeps the rotation the scene gave it.
//
// The follow offset is chosen for the portrait phone, whose view is narrower than the play
// area. A wider screen shows the whole area across, and there chasing the player sideways would
// only swing the area to one side of the screen, so the camera keeps it in the middle instead.
class CameraFollow : public KORVEL::Singleton<CameraFollow> {
 public:
  // The closing shot: 10 m behind the player along world -Z and 3.5 m up, looking slightly down.
  static constexpr engine::Vec3 kEndShotOffset{0.0f, 3.5f, -10.0f};
  static constexpr engine::Vec3 kEndShotEuler{10.0f, 0.0f, 0.0f};
  static constexpr float kEndShotDuration = 1.0f;

  static void Describe(engine::reflect::TypeBuilder<CameraFollow>& type);

  // Looks up the object tagged "Player" and follows its node; logs an error when there is none.
  void FindPlayer();
  void FindUpdateMethod();
  void CameraFollowOnGameStart();
  void CameraFollowOnGameFinish(bool state);

  // The target's position plus the follow offset, also stored as the last desired position;
  // sideways it stays nearer the play area's middle on screens wide enough to show all of it.
  // Without a target: the last desired position as it stands.
  engine::Vec3 GetDesiredPosition();
  void Follow();
  // Closes smoothSpeed × step of the remaining distance each step, at most all of it.
  void SmoothFollow();

  // The level-end shot. Sets isStopFollow, which nothing here clears again.
  void TweenCamera();

  // Scripted moves on the option-table tweens. Each switches following off (the component is
  // disabled) and leaves it off: whoever moves the camera back enables it again. `action` runs
  // when the move has arrived.
  void MoveTo(const engine::Vec3& position, float delay, float duration, std::function<void()> action = {});
  // The rotation starts at once, whatever the delay of the move.
  void MoveTo(const engine::Vec3& position, const engine::Vec3& rotation, float delay, float duration,
              std::function<void()> action = {});
  void MoveTo(const engine::Node& pose, float delay, float duration, std::function<void()> action = {});
  // To the follow position with the rotation `_lookAtOffset`.
  void ReturnToNormal(float delay, float duration, std::function<void()> action = {});

 private:
  static inline engine::Vec3 _desiredPosition{0.0f};
  void (CameraFollow::*_onFollow)() = &CameraFollow::Follow;

 public:
  engine::NodeRef target;

 private:
  bool useSmooth = false;
  float smoothSpeed = 10.0f;
  engine::Vec3 _followOffset{0.0f};
  engine::Vec3 _lookAtOffset{0.0f};
  bool isDebug = false;

 public:
  engine::Ref<engine::ParticleEffect> cofetti;
  bool isStopFollow = false;

 private:
  // What the player can walk on and what comes over the fence; none when its extents are zero.
  engine::Bounds3 playArea;
  engine::Ref<engine::Camera> _lens;

  // How much of the player's sideways movement the camera takes on.
  float SidewaysShare() const;

 protected:
  void OnAwake() override;
  void OnPhysicsStep() override;

 private:
  engine::Subscription onGameStart_;
  engine::Subscription onGameFinish_;
};
