#pragma once
#include <string_view>
#include <vector>

#include "framework/LevelPositions.h"
#include "framework/Singleton.h"
#include "framework/UpgradeType.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"
#include "platform/scene/NodeRef.h"
#include "platform/tween/Tween.h"

namespace engine {
class Animator;
class Canvas;
class Collider;
class ParticleEffect;
class Rigidbody;
class UiImage;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class AudioManager;
class CameraFollow;
class GameController;
class LevelManager;
class PusherUpgrade;
class Stacker;

// The player's character: walks and turns with the joystick, carries its stack, is pushed back by
// enemies that touch its push colliders, strokes its pusher at enemies, can fall off the level
// and dances when the level is won. Off until the game starts.
class PlayerController : public KORVEL::Singleton<PlayerController> {
 public:
  // After a reaction push ends: the wait before the character recovers, then the wait before its
  // push colliders come back (also after a reset). Real seconds.
  static constexpr float kRecoverDelay = 0.5f;
  static constexpr float kPushCollidersBackDelay = 1.5f;
  // The stroke takes this many seconds per metre, out and again back.
  static constexpr float kStrokeSecondsPerMetre = 0.2f * 0.25f;
  // The spring stretches one unit of scale per this many metres of stroke.
  static constexpr float kSpiralMetresPerScale = 3.5f;
  // The level-end dance: the turn to face the camera, then (real seconds from the start) the
  // confetti and the result.
  static constexpr float kDanceTurnSeconds = 0.5f;
  static constexpr float kConfettiDelay = 1.5f;
  static constexpr float kResultDelay = 3.0f;
  // The confetti pair: the second sound this long after the first, the next pair after the gap.
  static constexpr float kConfettiEcho = 0.7f;
  static constexpr float kConfettiGap = 1.8f;

  static void Describe(engine::reflect::TypeBuilder<PlayerController>& type);

  engine::Event<> Pushed;
  // Enemies stop chasing on it.
  engine::Event<> Falled;
  // Raised when a fallen player is back at the level's start: enemies chase again.
  engine::Event<> GotUp;

  void PushPlayer();
  void OnPushed();
  void UpgradePusher(UpgradeType upgradeType, int level);
  void GetOutFromCannon();
  // Only the first push collider.
  void ToggleCollider(bool state);
  // Out of a weapon's seat: the body moves with physics again, the pusher and its spring show,
  // the character stands on its own (no longer carried by the seat, its world pose kept) and its
  // upper body plays again.
  void LeaveSeat();
  // The ring that fills while the player enters a weapon station: hidden, its fill stopped.
  void HideWeaponEnterRing();
  void ResetPosition();
  void DancePlayer();
  // The dance is over: the joystick walks the character again (a closing scene of the level that
  // needs it on its feet). Nothing while it is not dancing.
  void EndDance();
  bool IsDancing() const { return levelComplete; }
  engine::Routine PlayConfettiSound();
  void PlayerControllerOnGameStart();

  void HandleRotation();
  void HandleMovement();
  void HandleSmoothRotation();
  void HandleSmoothMovement();
  // 1 while the joystick is pushed at all, else 0.
  float InputY() const;

  std::vector<LevelPositions> _LevelPositions;

 private:
  bool _useSmooth = false;

 public:
  engine::Ref<engine::Animator> _anim;
  engine::Ref<engine::Rigidbody> _rb;
  engine::Ref<engine::Collider> _Collider;

 private:
  std::vector<engine::Ref<engine::Collider>> pushCollider;
  std::vector<engine::Ref<engine::Collider>> hitCollider;
  engine::NodeRef pusher;

 public:
  engine::NodeRef spiral;

 private:
  float m_MoveSpeed = 5.0f;
  float m_TurnMultiplier = 5.0f;
  void (PlayerController::*_rotation)() = &PlayerController::HandleRotation;
  void (PlayerController::*_movement)() = &PlayerController::HandleMovement;

 public:
  bool isReadyToPush = false;
  bool isFall = false;
  bool isPushed = false;

 private:
  float pushDistance = 1.0f;
  float pushSpeed = 0.2f;

 public:
  float pusherSpeed = 0.0f;
  float pusherDistance = 4.0f;

 private:
  engine::Ref<GameController> _gameController;
  engine::Ref<AudioManager> _audioManager;
  engine::Ref<LevelManager> _levelManager;

 public:
  engine::Ref<PusherUpgrade> _PusherUpgrade;
  engine::Ref<Stacker> _Stacker;
  engine::Ref<engine::ParticleEffect> runSmoke;
  engine::Ref<engine::UiImage> weaponEnterSlider;
  std::vector<engine::NodeRef> levelCompleteHide;

 private:
  bool levelComplete = false;

 public:
  engine::Ref<engine::ParticleEffect> confetti;
  engine::Event<> GetFromCannon;
  engine::Ref<engine::Canvas> _Canvas;
  engine::Ref<CameraFollow> _CameraFollow;

 protected:
  void OnAwake() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnPhysicsStep() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool InputBlocked() const { return isPushed || isFall || levelComplete; }
  void Walk(const engine::Vec3& groundVelocity);
  // Hidden push colliders (and one switched off by ToggleCollider) cannot be touched.
  bool TouchesPushCollider(const engine::Collider& other) const;
  void FallOff();
  void SetPushCollidersActive(bool active);
  void ShowPushCollidersLater();
  void RecoverFromPush();
  engine::Tween StrokeOut();
  void StrokeBack();
  void PlaceAtLevelStart();
  void PlaySound(std::string_view name) const;

  engine::Tween pushMove_;
  engine::Subscription onGameStart_;
  // The ground velocity of the push under way; one push runs at a time, so its tween reads it
  // here and keeps a callback small enough to need no allocation.
  engine::Vec3 pushSlide_{0.0f};
};
