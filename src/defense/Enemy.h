#pragma once
#include <cstdint>

#include "framework/CachedBehaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine {
class Animator;
class Collider;
class NavMeshAgent;
class Rigidbody;
enum class RigidbodyConstraints : std::uint32_t;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class ActiveRD;
class GameController;
class PlayerController;
class UIManager;
class Enemy;

// One life of an enemy, from its start at the foot of the wall until it vanishes. Reads empty once
// the enemy is destroyed or has gone back to the start for another life, so that what one life
// scheduled never acts on the next.
class EnemyLife {
 public:
  EnemyLife() = default;
  explicit EnemyLife(Enemy& enemy);

  Enemy* get() const;
  Enemy* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  engine::Ref<Enemy> enemy_;
  std::uint32_t life_ = 0;
};

// An enemy: climbs the fence, drops over the top and chases the player. Pushed, blasted or
// dropped through a floor it goes down as a ragdoll and gets up again, unless its hips reach a
// fall zone: then it pays its worth once and vanishes.
class Enemy : public KORVEL::CachedBehaviour {
 public:
  static constexpr float kClimbTop = 10.0f;
  static constexpr float kClimbSpeed = 3.0f;
  static constexpr float kHangTime = 0.85f;
  static constexpr float kStepDelay = 0.1f;
  static constexpr float kStepLength = 2.0f;
  static constexpr float kStepHeight = 0.5219727f;
  static constexpr float kStepSpeed = 4.5f;
  static constexpr float kPushForce = 10.5f;
  static constexpr float kPushOutForce = 2.0f;
  static constexpr float kBlastForce = 35.0f;
  static constexpr float kVanishDelay = 2.0f;
  static constexpr float kGetUpDelay = 0.35f;
  static constexpr int kPathRequestInterval = 30;
  // A body still down this long after it went down (resting on something that is neither floor
  // nor fence, or thrown again and again) gets up anyway, so that its wave can still be cleared.
  static constexpr float kStuckDownTime = 15.0f;
  // How far an enemy that gets up off the walkable floor (on top of the fence, say) looks for it.
  static constexpr float kFloorReach = 3.0f;
  // A chasing enemy whose agent moves it faster than this runs; slower, it stands idle.
  static constexpr float kRunSpeed = 0.2f;

  static void Describe(engine::reflect::TypeBuilder<Enemy>& type);

  void Climb();
  void ClimbUp();
  // The rise stops where it is (a blocker on the wall): the root joins the model up on the wall,
  // and the enemy hangs there until the pusher or a blast brings it down.
  void StopClimbing();
  void GetPush();
  void GetBlast(engine::Vec3 position, bool isUFO);
  void OnFall();
  void FallEnemy(engine::Vec3 hibsPos);
  void FollowPlayer();
  void StopFollow();
  // The player is back on the level after a fall: the chase the fall interrupted goes on.
  void FollowAgain();
  // Counts the knock-downs, so that what one of them scheduled can tell a later one happened.
  int knockDowns() const { return knockDowns_; }
  // Back at the foot of the wall for another life, as a fresh copy of the template starts there:
  // the flags, the body and its collider, the agent, the ragdoll, the hips and the animator as they
  // were on the first start, nothing the last life scheduled still pending, and the climb begun.
  // Meant for an enemy out of play (hidden): place its node, call this, then show it.
  void ReturnToStart();
  // Which life the enemy is in; a new one begins at every ReturnToStart.
  std::uint32_t life() const { return life_; }

  // Raised once an enemy that fell out of the level has vanished: it is out of play from then on.
  engine::Event<Enemy&> Vanished;

  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Collider> _Collider;
  engine::Ref<ActiveRD> _Ragdoll;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::Rigidbody> rb;
  bool isFall = false;
  bool isReadyToPush = false;
  bool isFollow = false;
  bool isClimbing = false;

 private:
  engine::Ref<PlayerController> _playerController;
  engine::Ref<GameController> _gameController;
  engine::Ref<UIManager> _uiManager;

  // What the start hook finds set by the template, for ReturnToStart to set again.
  struct StartState {
    bool bodyKinematic = false;
    engine::RigidbodyConstraints bodyConstraints{};
    bool colliderEnabled = true;
    bool agentStopped = false;
    bool rootMotion = false;
  };

  void RecordStart();
  void BeginClimb();
  void StopWhatTheLastLifeStarted();
  void DropOverTheTop();
  void StepOffTheWall();
  void StartChase();
  void PushOut();
  void PlayFallSound();
  void KnockDown(engine::Vec3 direction, float force, bool isExplosion, bool isUfo);
  void GetUpIfStillDown(int downTime);
  int knockDowns_ = 0;
  bool running_ = false;  // what the animator was last told of "Move"
  int downTimes_ = 0;     // counts the times the enemy went down from standing
  std::uint32_t life_ = 1;
  StartState start_;
  void EndClimb();
  void ResumeChase();
  // The agent on and walking; false when the enemy stands off the walkable floor with none in
  // reach.
  bool WalkAgain();
  void ShowRunning();
  void HideLater();
  engine::Vec3 PlayerFacing() const;

 public:
  int count = 10;
  bool isBlasted = false;

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  // The player's Pushed, Falled and GotUp; the player may be gone first.
  engine::Subscriptions playerEvents_;
};
