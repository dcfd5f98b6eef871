/*
 * Turns the joystick into turning and walking, and runs what interrupts them: a reaction push, a
 * fall and the level-end dance. Turning happens per frame in OnUpdate and walking per physics step
 * in OnPhysicsStep; both stand aside while isPushed, isFall or levelComplete is set. Trigger
 * contacts set the first two flags; recovery clears isPushed, and ResetPosition clears both. The
 * pusher's stroke has its own flag, isReadyToPush, and runs while the character walks. Nearly
 * every reference is tested before use, so a character set up without some of its parts still
 * works.
 */
#include "player/PlayerController.h"

#include <cstddef>

#include "framework/AnimatorParams.h"
#include "framework/Extentions.h"
#include "framework/GameController.h"
#include "framework/LevelController.h"
#include "framework/SoundConstants.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Type.h"
#include "platform/render/ParticleEffect.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiImage.h"
#include "player/CameraFollow.h"
#include "player/InputManager.h"
#include "player/PusherUpgrade.h"
#include "player/Stacker.h"
#include "services/AudioManager.h"

using engine::Vec3;
using KORVEL::AnimatorParams;
using KORVEL::Extentions;
using KORVEL::SoundConstants;

namespace {

constexpr std::string_view kEnemyTag = "Enemy";
constexpr std::string_view kFallTag = "Fall";
constexpr int kUpperBodyLayer = 1;
constexpr Vec3 kDanceFacing{0.0f, 180.0f, 0.0f};

// The joystick on the floor: its horizontal axis is world X, its vertical axis world Z.
Vec3 JoystickDirection() { return {InputManager::InputX(), 0.0f, InputManager::InputY()}; }

// Compares the squared length, so the limit is a length of 0.00001. The rotation handlers need
// this test because a zero vector gives no direction to look in.
bool IsZero(const Vec3& v) { return engine::SqrMagnitude(v) < 1e-10f; }

// A stroke with no pusher model to move only keeps its time.
void KeepTime(float) {}

}  // namespace

void PlayerController::Describe(engine::reflect::TypeBuilder<PlayerController>& type) {
  type.Base<KORVEL::Singleton<PlayerController>>();
  type.Field("_LevelPositions", &PlayerController::_LevelPositions)
      .Field("_useSmooth", &PlayerController::_useSmooth)
      .Field("_anim", &PlayerController::_anim)
      .Field("_rb", &PlayerController::_rb)
      .Field("_Collider", &PlayerController::_Collider)
      .Field("pushCollider", &PlayerController::pushCollider)
      .Field("hitCollider", &PlayerController::hitCollider)
      .Field("pusher", &PlayerController::pusher)
      .Field("spiral", &PlayerController::spiral)
      .Field("m_MoveSpeed", &PlayerController::m_MoveSpeed)
      .Field("m_TurnMultiplier", &PlayerController::m_TurnMultiplier)
      .Field("isReadyToPush", &PlayerController::isReadyToPush)
      .Field("isFall", &PlayerController::isFall)
      .Field("isPushed", &PlayerController::isPushed)
      .Field("pushDistance", &PlayerController::pushDistance)
      .Field("pushSpeed", &PlayerController::pushSpeed)
      .Field("pusherSpeed", &PlayerController::pusherSpeed)
      .Field("pusherDistance", &PlayerController::pusherDistance)
      .Field("_PusherUpgrade", &PlayerController::_PusherUpgrade)
      .Field("_Stacker", &PlayerController::_Stacker)
      .Field("runSmoke", &PlayerController::runSmoke)
      .Field("weaponEnterSlider", &PlayerController::weaponEnterSlider)
      .Field("levelCompleteHide", &PlayerController::levelCompleteHide)
      .Field("confetti", &PlayerController::confetti)
      .Field("_Canvas", &PlayerController::_Canvas)
      .Field("_CameraFollow", &PlayerController::_CameraFollow);
  type.Operation("OnPushed", &PlayerController::OnPushed)
      .Operation("ResetPosition", &PlayerController::ResetPosition)
      .Operation("GetOutFromCannon", &PlayerController::GetOutFromCannon)
      .Operation("ToggleCollider", &PlayerController::ToggleCollider)
      .Operation("DancePlayer", &PlayerController::DancePlayer)
      .Operation("EndDance", &PlayerController::EndDance);
}

// ---- lifecycle -------------------------------------------------------------------------------

void PlayerController::OnAwake() {
  SetEnabled(false);
  // The handlers are chosen once, here; changing _useSmooth afterwards does not switch them.
  _rotation = _useSmooth ? &PlayerController::HandleSmoothRotation : &PlayerController::HandleRotation;
  _movement = _useSmooth ? &PlayerController::HandleSmoothMovement : &PlayerController::HandleMovement;
  onGameStart_ = GameController::OnGameStart.Subscribe(this, &PlayerController::PlayerControllerOnGameStart);
}

void PlayerController::OnStart() {
  _gameController = GameController::Instance();
  _audioManager = AudioManager::Instance();
  PlaceAtLevelStart();
}

void PlayerController::PlayerControllerOnGameStart() {
  // Dropping the subscription means a later game start no longer reaches this component.
  onGameStart_.Reset();
  SetEnabled(true);
}

void PlayerController::PlaceAtLevelStart() {
  const int index = LevelController::LevelIndex;
  // An index outside the list, or an entry without a reference, leaves the character where it
  // stands. With three entries, 0 to 2 place it, while -1 and 3 do nothing.
  if (index < 0 || static_cast<std::size_t>(index) >= _LevelPositions.size()) return;
  if (const engine::Node* reference = _LevelPositions[static_cast<std::size_t>(index)].reference.get())
    Extentions::SetPosition(*CachedNode, *reference);
}

// ---- input -----------------------------------------------------------------------------------

void PlayerController::OnUpdate() {
  // Blocked frames also skip the Move flag, which keeps its last value until input is free again.
  if (InputBlocked()) return;
  (this->*_rotation)();
  if (engine::Animator* anim = _anim.get()) anim->SetBool(AnimatorParams::Move, InputManager::IsOn());
  // The keyboard's and the gamepad's way to the stroke that an on-screen control binds to OnPushed.
  if (InputManager::PushDown()) OnPushed();
}

// While the reaction push slides, it drives the body; otherwise a character that may not walk
// stands still.
void PlayerController::OnPhysicsStep() {
  if (!InputBlocked()) {
    (this->*_movement)();
  } else if (!pushMove_.IsActive()) {
    // Zero applies to the ground axes only, so a character that has left the level goes on
    // falling.
    Walk(Vec3(0.0f));
  }
}

void PlayerController::HandleRotation() {
  const Vec3 direction = JoystickDirection();
  // With the stick centred the character keeps its last facing instead of snapping to a default
  // one.
  if (IsZero(direction)) return;
  CachedNode->SetRotation(engine::LookRotation(direction, engine::axis::up));
}

// Normalising drops how far the stick is pushed: (0.3, 0.4) becomes (0.6, 0.8), and at the default
// speed of 5 the body walks at (3, 4).
void PlayerController::HandleMovement() { Walk(engine::Normalized(JoystickDirection()) * m_MoveSpeed); }

void PlayerController::HandleSmoothRotation() {
  const Vec3 direction = JoystickDirection();
  if (IsZero(direction)) return;
  const engine::Quat target = engine::LookRotation(direction, engine::axis::up);
  // Covers a share of the remaining angle each frame: with the default multiplier of 5 and a frame
  // of 0.02 s that is a tenth, so a 90 degree turn starts with 9 degrees and slows as it closes
  // in.
  CachedNode->SetRotation(engine::Slerp(CachedNode->rotation(), target, m_TurnMultiplier * engine::Time::deltaTime()));
}

// Walks where the character faces, not where the stick points, so its path curves while
// HandleSmoothRotation catches up. InputY is 0 or 1, which makes this full speed or none.
void PlayerController::HandleSmoothMovement() { Walk(CachedNode->forward() * (InputY() * m_MoveSpeed)); }

// The body is walked by its velocity, never placed: the fence, walls and the cannon's base stop it
// as they stop anything else, whatever the speed. Its vertical speed stays gravity's.
void PlayerController::Walk(const Vec3& groundVelocity) {
  engine::Rigidbody* body = _rb.get();
  if (!body) return;
  body->SetVelocity({groundVelocity.x, body->velocity().y, groundVelocity.z});
}

float PlayerController::InputY() const { return InputManager::IsOn() ? 1.0f : 0.0f; }

// ---- contacts --------------------------------------------------------------------------------

void PlayerController::OnTriggerEnter(engine::Collider& other) {
  const engine::SceneObject& object = other.sceneObject();
  if (!isPushed && object.CompareTag(kEnemyTag) && TouchesPushCollider(other)) {
    // Set before the push starts, so another enemy's contact during the slide or the recovery does
    // not start a second one.
    isPushed = true;
    PushPlayer();
  }
  // Tested apart from the push, so a fall counts even in the middle of one; isFall limits it to
  // once until ResetPosition.
  if (object.CompareTag(kFallTag) && !isFall) FallOff();
}

// The trigger callback names only the other collider, not which of the player's own was touched,
// so that is worked out here by overlapping bounds. This compares boxes rather than exact shapes.
bool PlayerController::TouchesPushCollider(const engine::Collider& other) const {
  const engine::Bounds3 bounds = other.bounds();
  for (const engine::Ref<engine::Collider>& push : pushCollider) {
    const engine::Collider* collider = push.get();
    if (collider && collider->isActiveAndEnabled() && bounds.Intersects(collider->bounds())) return true;
  }
  return false;
}

// A fallen player stays down, the level going on, until a binding calls ResetPosition.
void PlayerController::FallOff() {
  // Raised before the calls below, so whatever they set off already finds the player down and its
  // input blocked.
  isFall = true;
  if (CameraFollow* camera = _CameraFollow.get()) camera->SetEnabled(false);
  if (engine::Canvas* canvas = _Canvas.get()) canvas->SetEnabled(true);
  PlaySound(SoundConstants::Clip_Fall);
  if (GameController* game = _gameController.get()) game->LevelFailedEvent();
  // Nobody can chase a player who is off the level.
  Falled.Invoke();
}

void PlayerController::ResetPosition() {
  isFall = false;
  if (engine::Canvas* canvas = _Canvas.get()) canvas->SetEnabled(false);
  if (CameraFollow* camera = _CameraFollow.get()) camera->SetEnabled(true);
  // A push still under way would drag the character away from its start pose.
  pushMove_.Kill();
  // Runs after the push is killed and before the speeds are cleared, so nothing moves the
  // character off its start pose.
  PlaceAtLevelStart();
  // Whatever speed the fall built up must not carry over to the start pose.
  if (engine::Rigidbody* body = _rb.get()) {
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
  }
  if (engine::Animator* anim = _anim.get()) anim->SetBool(AnimatorParams::Fall, false);
  isReadyToPush = false;
  isPushed = false;
  ShowPushCollidersLater();
  // Comes last, once pose, speed and flags are reset, so listeners find a character that is ready
  // to play.
  GotUp.Invoke();
}

// ---- pushes ----------------------------------------------------------------------------------

void PlayerController::PushPlayer() {
  // Expects isPushed to be set already, as OnTriggerEnter does. Without it OnPhysicsStep would
  // keep writing the joystick's velocity over the slide's.
  if (GameController* game = _gameController.get()) game->Vibrate();
  SetPushCollidersActive(false);
  Pushed.Invoke();
  // The slide runs at one speed, as a linear move over pushSpeed seconds would, but through the
  // body's velocity so that it ends against a wall rather than inside it.
  pushSlide_ = CachedNode->forward() * (pushSpeed > 0.0f ? pushDistance / pushSpeed : 0.0f);
  // The tween serves as a clock: its value is ignored and each update writes the same velocity.
  // With the defaults, 1 m over 0.2 s gives 5 m/s along the character's facing. OnPhysicsStep
  // leaves the body alone for as long as pushMove_ is active.
  pushMove_ = engine::Tweens::Float(
                  0.0f, pushDistance, pushSpeed, [this](float) { Walk(pushSlide_); }, this)
                  .SetEase(engine::Ease::Linear)
                  .SetUpdate(engine::UpdateKind::Physics)
                  .OnStart([this] {
                    if (engine::Animator* anim = _anim.get()) anim->SetBool(AnimatorParams::Fall, true);
                  })
                  .OnComplete([self = engine::Ref<PlayerController>(this)] {
                    // With the defaults the slide ends 0.2 s after the hit, control returns at 0.7
                    // s and the push colliders at 2.2 s, which leaves 1.5 s of walking without
                    // being pushed again.
                    engine::Tweens::DelayedCall(kRecoverDelay, [self] {
                      if (PlayerController* player = self.get()) player->RecoverFromPush();
                    });
                  });
}

// A fall during the push keeps the character down until it is reset.
void PlayerController::RecoverFromPush() {
  if (isFall) return;
  if (engine::Animator* anim = _anim.get()) anim->SetBool(AnimatorParams::Fall, false);
  isReadyToPush = false;
  isPushed = false;
  ShowPushCollidersLater();
}

// Switches the colliders' whole objects, whereas ToggleCollider switches the component alone. A
// collider turned off there therefore stays off when its object is shown again.
void PlayerController::SetPushCollidersActive(bool active) {
  for (const engine::Ref<engine::Collider>& push : pushCollider)
    if (engine::Collider* collider = push.get()) collider->sceneObject().SetActive(active);
}

void PlayerController::ShowPushCollidersLater() {
  engine::Tweens::DelayedCall(kPushCollidersBackDelay, [self = engine::Ref<PlayerController>(this)] {
    if (PlayerController* player = self.get()) player->SetPushCollidersActive(true);
  });
}

void PlayerController::OnPushed() {
  // While isReadyToPush is true a stroke is on its way out and further requests are dropped.
  // StrokeBack clears it as the return begins.
  if (isReadyToPush || isFall || isPushed) return;
  isReadyToPush = true;
  PlaySound(SoundConstants::Clip_StackUp);
  // PushPlayer raises the same event, so a listener cannot tell from it alone whether the player
  // strokes or is being pushed.
  Pushed.Invoke();
  // Despite its name pusherSpeed holds seconds: the default distance of 4 gives 4 × 0.05 = 0.2 s.
  // It is worked out anew for each stroke, so a changed pusherDistance takes effect on the next
  // one.
  pusherSpeed = pusherDistance * kStrokeSecondsPerMetre;
  StrokeOut()
      .SetUpdate(engine::UpdateKind::Physics)
      .OnStart([self = engine::Ref<PlayerController>(this)] {
        PlayerController* player = self.get();
        engine::Node* spring = player ? player->spiral.get() : nullptr;
        // The spring stretches for as long as the pusher moves, so both arrive together; a
        // distance of 4 gives a Z scale of 4 / 3.5, about 1.14.
        if (spring)
          engine::Tweens::ScaleZ(*spring, player->pusherDistance / kSpiralMetresPerScale, player->pusherSpeed);
      })
      .OnComplete([self = engine::Ref<PlayerController>(this)] {
        if (PlayerController* player = self.get()) player->StrokeBack();
      });
}

// A character without a pusher model still strokes for as long: enemies in reach go flying.
engine::Tween PlayerController::StrokeOut() {
  // Both branches last pusherSpeed seconds, so the callbacks that OnPushed attaches to the
  // returned tween fire at the same times with or without a model.
  if (engine::Node* stroke = pusher.get()) return engine::Tweens::LocalMoveZ(*stroke, pusherDistance, pusherSpeed);
  return engine::Tweens::Float(0.0f, pusherDistance, pusherSpeed, KeepTime, this);
}

void PlayerController::StrokeBack() {
  isReadyToPush = false;
  // The pusher comes back to local Z 1 while the spring shrinks to nothing, each in the time the
  // way out took.
  if (engine::Node* stroke = pusher.get()) engine::Tweens::LocalMoveZ(*stroke, 1.0f, pusherSpeed);
  if (engine::Node* spring = spiral.get()) engine::Tweens::ScaleZ(*spring, 0.0f, pusherSpeed);
}

void PlayerController::UpgradePusher(UpgradeType upgradeType, int level) {
  PusherUpgrade* upgrade = _PusherUpgrade.get();
  if (!upgrade) return;
  // There is no default case, so a new UpgradeType does nothing here until it gets its own.
  switch (upgradeType) {
    case UpgradeType::PusherWidth:
      upgrade->UpgradePusherWidth(level);
      break;
    case UpgradeType::PusherDistance:
      upgrade->UpgradePusherDistance(level);
      break;
  }
}

void PlayerController::ToggleCollider(bool state) {
  if (pushCollider.empty()) return;
  if (engine::Collider* first = pushCollider.front().get()) first->SetEnabled(state);
}

void PlayerController::LeaveSeat() {
  if (engine::Rigidbody* body = _rb.get()) body->SetIsKinematic(false);
  if (PusherUpgrade* upgrade = _PusherUpgrade.get()) upgrade->ShowPusher();
  if (engine::Node* spring = spiral.get()) Extentions::Show(spring->sceneObject());
  CachedNode->SetParent(nullptr, true);
  // DancePlayer sets this same layer to 0 for the dance.
  if (engine::Animator* anim = _anim.get()) anim->SetLayerWeight(kUpperBodyLayer, 1.0f);
}

void PlayerController::HideWeaponEnterRing() {
  engine::UiImage* ring = weaponEnterSlider.get();
  if (!ring) return;
  // Hides the ring's parent and so everything under it. A ring without a parent is not hidden, but
  // its tweens are still killed.
  if (engine::Node* holder = ring->node().parent()) Extentions::Hide(holder->sceneObject());
  // Finds the fill by an id made from the image, so whoever starts the fill must give its tween
  // that same id.
  engine::Tweens::Kill(engine::TweenId(*ring));
}

void PlayerController::GetOutFromCannon() {
  if (!GetFromCannon.Empty()) GetFromCannon.Invoke();
}

// ---- level end -------------------------------------------------------------------------------

void PlayerController::DancePlayer() {
  if (engine::Animator* anim = _anim.get()) anim->SetLayerWeight(kUpperBodyLayer, 0.0f);
  for (const engine::NodeRef& hidden : levelCompleteHide)
    if (engine::Node* node = hidden.get()) Extentions::Hide(node->sceneObject());
  // Blocks input from here on, so the joystick cannot turn the character against the tween below
  // and OnPhysicsStep holds it still.
  levelComplete = true;
  if (CameraFollow* camera = _CameraFollow.get()) camera->TweenCamera();
  PlaySound(SoundConstants::Clip_LevelComplete);
  engine::Tweens::Rotate(*CachedNode, kDanceFacing, kDanceTurnSeconds).OnComplete([this] {
    if (engine::Animator* anim = _anim.get()) anim->SetBool(AnimatorParams::Dance, true);
  });
  // This delay and the confetti's both count from this call rather than from each other: the dance
  // starts at about 0.5 s, the confetti at 1.5 s and the result at 3 s.
  engine::Tweens::DelayedCall(kResultDelay, [self = engine::Ref<PlayerController>(this)] {
    if (PlayerController* player = self.get())
      if (GameController* game = player->_gameController.get()) game->Result(true);
  });
  engine::Tweens::DelayedCall(kConfettiDelay, [self = engine::Ref<PlayerController>(this)] {
    PlayerController* player = self.get();
    if (!player) return;
    if (engine::ParticleEffect* effect = player->confetti.get()) effect->Play();
    player->StartRoutine(player->PlayConfettiSound());
  });
}

void PlayerController::EndDance() {
  if (!levelComplete) return;
  // Only the flag and the animation are undone; the layer weight, the hidden objects and the
  // camera's closing shot stay as DancePlayer left them.
  levelComplete = false;
  if (engine::Animator* anim = _anim.get()) anim->SetBool(AnimatorParams::Dance, false);
}

engine::Routine PlayerController::PlayConfettiSound() {
  // Looks the manager up for each sound, since it may have gone during a wait.
  if (AudioManager* audio = AudioManager::Instance()) audio->Play(SoundConstants::Clip_Confetti);
  co_await Extentions::WaitFor(kConfettiEcho);
  if (AudioManager* audio = AudioManager::Instance()) audio->Play(SoundConstants::Clip_Confetti);
  co_await Extentions::WaitFor(kConfettiGap);
  // Each run ends by starting the next, so a pair plays every 0.7 + 1.8 = 2.5 s: at 0 and 0.7,
  // then at 2.5 and 3.2.
  StartRoutine(PlayConfettiSound());
}

void PlayerController::PlaySound(std::string_view name) const {
  // Silent until OnStart has stored the manager.
  if (AudioManager* audio = _audioManager.get()) audio->Play(name);
}
