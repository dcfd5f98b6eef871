/*
 * Moves the camera's node once per physics step towards the target plus an offset, holding back
 * sideways movement when the view is wider than the play area. The component disables itself on
 * creation, is enabled by the game start event and disabled again by the finish event. Scripted
 * shots move the same node through tweens, so each first stops the follow, by the isStopFollow
 * flag or by disabling the component; otherwise both would write the position.
 */
#include "player/CameraFollow.h"

#include <utility>

#include "framework/GameController.h"
#include "framework/Tags.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/reflect/Type.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/TweenTable.h"

using engine::Vec3;

namespace {
// Between a view as wide as the play area and one this much wider, the sideways follow fades
// out. While it fades the player stays on the screen: the camera lags at most twice the view's
// overhang behind the player, which stays under the view's half width.
constexpr float kSidewaysFade = 0.5f;
}  // namespace

void CameraFollow::Describe(engine::reflect::TypeBuilder<CameraFollow>& type) {
  type.Base<KORVEL::Singleton<CameraFollow>>();
  type.Field("target", &CameraFollow::target)
      .Field("useSmooth", &CameraFollow::useSmooth)
      .Field("_followOffset", &CameraFollow::_followOffset)
      .Field("_lookAtOffset", &CameraFollow::_lookAtOffset)
      .Field("isDebug", &CameraFollow::isDebug)
      .Field("cofetti", &CameraFollow::cofetti)
      .Field("isStopFollow", &CameraFollow::isStopFollow)
      .Field("playArea", &CameraFollow::playArea);
  type.Operation("TweenCamera", &CameraFollow::TweenCamera);
}

void CameraFollow::OnAwake() {
  onGameStart_ = GameController::OnGameStart.Subscribe(this, &CameraFollow::CameraFollowOnGameStart);
  onGameFinish_ = GameController::OnGameFinish.Subscribe(this, &CameraFollow::CameraFollowOnGameFinish);
  if (!target) FindPlayer();
  _lens = CachedSceneObject->GetComponent<engine::Camera>();
  FindUpdateMethod();
  SetEnabled(false);
}

void CameraFollow::FindPlayer() {
  engine::SceneObject* player = scene().FindWithTag(KORVEL::Tags::PLAYER);
  if (!player) {
    engine::Log::Error("GameObject with Tag : <color=#00ff00>Player</color> Not Found");
    return;
  }
  target = &player->node();
}

// Picks the follow method once, on creation; a later change of useSmooth takes effect only when
// this runs again.
void CameraFollow::FindUpdateMethod() { _onFollow = useSmooth ? &CameraFollow::SmoothFollow : &CameraFollow::Follow; }

void CameraFollow::CameraFollowOnGameStart() {
  // Dropping the subscription makes this a one-time switch: a later start event does not enable
  // the component again.
  onGameStart_.Reset();
  SetEnabled(true);
}

void CameraFollow::CameraFollowOnGameFinish(bool /*state*/) {
  onGameFinish_.Reset();
  SetEnabled(false);
}

void CameraFollow::OnPhysicsStep() {
  // Without a target there is nothing to follow (the missing player was logged on creation).
  if (isStopFollow || !target) return;
  (this->*_onFollow)();
}

// Without a target it returns the last computed position, which matters to ReturnToNormal, as that
// calls it without testing the target.
Vec3 CameraFollow::GetDesiredPosition() {
  engine::Node* followed = target.get();
  if (!followed) return _desiredPosition;
  const Vec3 position = followed->position();
  _desiredPosition = position + _followOffset;
  const float share = SidewaysShare();
  // Scales only the player's distance from the area's centre: with the centre and offset at x = 0,
  // a player at x = 8 and a share of 0.5 put the camera at x = 4.
  if (share < 1.0f) _desiredPosition.x = playArea.center.x + _followOffset.x + (position.x - playArea.center.x) * share;
  return _desiredPosition;
}

// Returns 1 for full sideways follow and 0 for a camera that stays on the area's centre line. For
// an area half width of 10, a view half width of 10 gives (15 - 10) / 5 = 1, 12.5 gives 0.5, and
// 15 or more gives 0. A missing camera, an area without width (which would divide by zero) or a
// player not ahead of the camera falls back to full follow.
float CameraFollow::SidewaysShare() const {
  const engine::Camera* lens = _lens.get();
  const float areaHalfWidth = playArea.extents.x;
  if (!lens || areaHalfWidth <= 0.0f) return 1.0f;
  // The negated offset leads from the camera's wanted place to the player, so its part along the
  // view direction is the depth.
  const float depth = glm::dot(-_followOffset, CachedNode->forward());  // of the followed player
  if (depth <= 0.0f) return 1.0f;
  const float viewHalfWidth = lens->HalfExtentsAt(depth).x;
  return engine::Clamp01((areaHalfWidth * (1.0f + kSidewaysFade) - viewHalfWidth) / (areaHalfWidth * kSidewaysFade));
}

void CameraFollow::Follow() { CachedNode->SetPosition(GetDesiredPosition()); }

void CameraFollow::SmoothFollow() {
  // Inside the physics step the frame time is the step.
  const float t = engine::Clamp01(smoothSpeed * engine::Time::deltaTime());
  const Vec3 current = CachedNode->position();
  // Covers a share of the remaining gap: a speed of 5 and a step of 0.02 s close a tenth of it.
  // The clamp on t keeps a long step from overshooting.
  CachedNode->SetPosition(current + (GetDesiredPosition() - current) * t);
}

// The end position is taken from the player once, here, so later player movement does not shift
// the shot. Without a target the camera only turns.
void CameraFollow::TweenCamera() {
  isStopFollow = true;
  engine::Tweens::Rotate(*CachedNode, kEndShotEuler, kEndShotDuration);
  if (engine::Node* player = target.get())
    engine::Tweens::Move(*CachedNode, player->position() + kEndShotOffset, kEndShotDuration);
}

void CameraFollow::MoveTo(const Vec3& position, float delay, float duration, std::function<void()> action) {
  SetEnabled(false);
  engine::TweenOptions options{{"position", position}, {"delay", delay}, {"time", duration}};
  // An empty function is left out of the options, so no empty callback is registered.
  if (action) options.Set("oncomplete", std::move(action));
  engine::TweenTable::MoveTo(*CachedSceneObject, options);
}

void CameraFollow::MoveTo(const Vec3& position, const Vec3& rotation, float delay, float duration,
                          std::function<void()> action) {
  // This call also disables the follow, and the action belongs to the move alone, so it is not
  // registered twice.
  MoveTo(position, delay, duration, std::move(action));
  engine::TweenTable::RotateTo(*CachedSceneObject, {{"rotation", rotation}, {"time", duration}});
}

void CameraFollow::MoveTo(const engine::Node& pose, float delay, float duration, std::function<void()> action) {
  MoveTo(pose.position(), pose.eulerAngles(), delay, duration, std::move(action));
}

void CameraFollow::ReturnToNormal(float delay, float duration, std::function<void()> action) {
  // The destination is computed at the call, before the delay, and _lookAtOffset serves as the
  // rotation in Euler angles.
  MoveTo(GetDesiredPosition(), _lookAtOffset, delay, duration, std::move(action));
}
