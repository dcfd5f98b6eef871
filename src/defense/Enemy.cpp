#include "defense/Enemy.h"

#include "defense/ActiveRD.h"
#include "defense/Hibs.h"
#include "defense/Wave.h"
#include "economy/UIManager.h"
#include "framework/AnimatorParams.h"
#include "framework/Extentions.h"
#include "framework/GameController.h"
#include "framework/SoundConstants.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Type.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerController.h"
#include "services/AudioManager.h"

using engine::Vec3;
using KORVEL::AnimatorParams;

namespace {
// The random wait, in seconds, keeps enemies that start together from playing the climb animation
// in step.
constexpr float kClimbStartMin = 0.3f;
constexpr float kClimbStartMax = 1.0f;
constexpr float kClimbSettleDelay = 0.2f;
constexpr float kStrayPushSpeed = 1.0f;
constexpr float kKinematicPulse = 0.01f;
}  // namespace

void Enemy::Describe(engine::reflect::TypeBuilder<Enemy>& type) {
  type.Field("anim", &Enemy::anim)
      .Field("_Collider", &Enemy::_Collider)
      .Field("_Ragdoll", &Enemy::_Ragdoll)
      .Field("agent", &Enemy::agent)
      .Field("rb", &Enemy::rb)
      .Field("isFall", &Enemy::isFall)
      .Field("isReadyToPush", &Enemy::isReadyToPush)
      .Field("isFollow", &Enemy::isFollow)
      .Field("isClimbing", &Enemy::isClimbing)
      .Field("count", &Enemy::count, {0, kMostEnemyMoney})
      .Field("isBlasted", &Enemy::isBlasted);
  type.Operation("Climb", &Enemy::Climb)
      .Operation("ClimbUp", &Enemy::ClimbUp)
      .Operation("GetPush", &Enemy::GetPush)
      .Operation("OnFall", &Enemy::OnFall)
      .Operation("FollowPlayer", &Enemy::FollowPlayer)
      .Operation("StopFollow", &Enemy::StopFollow);
}

EnemyLife::EnemyLife(Enemy& enemy) : enemy_(enemy), life_(enemy.life()) {}

// A handle made in life 1 reads null as soon as ReturnToStart raises life_ to 2, even though the
// enemy itself still exists.
Enemy* EnemyLife::get() const {
  Enemy* enemy = enemy_.get();
  return enemy && enemy->life() == life_ ? enemy : nullptr;
}

void Enemy::OnStart() {
  _playerController = PlayerController::Instance();
  _gameController = GameController::Instance();
  _uiManager = UIManager::Instance();
  if (PlayerController* player = _playerController.get()) {
    playerEvents_.Add(player->Pushed.Subscribe(this, &Enemy::GetPush))
        .Add(player->Falled.Subscribe(this, &Enemy::StopFollow))
        .Add(player->GotUp.Subscribe(this, &Enemy::FollowAgain));
  }
  RecordStart();
  BeginClimb();
}

void Enemy::RecordStart() {
  if (const engine::Rigidbody* body = rb.get()) {
    start_.bodyKinematic = body->isKinematic();
    start_.bodyConstraints = body->constraints();
  }
  if (const engine::Collider* body = _Collider.get()) start_.colliderEnabled = body->enabled();
  if (const engine::NavMeshAgent* walker = agent.get()) start_.agentStopped = walker->isStopped();
  if (const engine::Animator* animator = anim.get()) start_.rootMotion = animator->applyRootMotion();
}

void Enemy::BeginClimb() {
  const EnemyLife self(*this);
  engine::Tweens::DelayedCall(engine::Random::Range(kClimbStartMin, kClimbStartMax), [self] {
    if (self && self->anim) self->anim->SetTrigger(AnimatorParams::Climb);
  });
  isClimbing = true;
  // An enabled agent would steer the root while the enemy is on the wall. StartChase turns it on
  // again, or ResumeChase after a knock-down.
  if (engine::NavMeshAgent* walker = agent.get()) walker->SetEnabled(false);
  Climb();
}

void Enemy::ReturnToStart() {
  ++life_;
  StopWhatTheLastLifeStarted();
  if (engine::Animator* animator = anim.get()) {
    if (animator->node().parent() != &node()) animator->node().SetParent(&node(), false);
    animator->SetApplyRootMotion(start_.rootMotion);
  }
  // The ragdoll puts every node below the root back, the model included.
  if (ActiveRD* ragdoll = _Ragdoll.get()) ragdoll->ReturnToBindPose();
  if (Hibs* hibs = sceneObject().GetComponentInChildren<Hibs>(true)) hibs->ReturnToStart();
  isFall = false;
  isReadyToPush = false;
  isFollow = false;
  isBlasted = false;
  running_ = false;
  knockDowns_ = 0;
  downTimes_ = 0;
  if (engine::NavMeshAgent* walker = agent.get()) {
    walker->ResetPath();
    walker->SetIsStopped(start_.agentStopped);
  }
  if (engine::Collider* body = _Collider.get()) body->SetEnabled(start_.colliderEnabled);
  if (engine::Rigidbody* body = rb.get()) {
    body->SetConstraints(start_.bodyConstraints);
    body->SetVelocity(Vec3(0.0f));
    body->SetIsKinematic(start_.bodyKinematic);
  }
  BeginClimb();
}

// Delayed calls end with the life that made them (EnemyLife); the tweens of the body and the model
// are stopped here.
void Enemy::StopWhatTheLastLifeStarted() {
  engine::Tweens::Kill(engine::TweenId(*this));
  engine::Tweens::KillTarget(sceneObject());
  if (const engine::Animator* animator = anim.get()) {
    // Climb tags the model's rise with the model's own object, so killing by this enemy's id does
    // not reach it.
    engine::Tweens::Kill(engine::TweenId(animator->sceneObject()));
    engine::Tweens::KillTarget(animator->sceneObject());
  }
}

// The model rises while the root stays at the foot of the wall.
void Enemy::Climb() {
  engine::Animator* animator = anim.get();
  if (!animator) return;
  // Speed-based, so kClimbSpeed is units per second and not a duration: a model starting at height
  // 1 has 9 units to rise and takes 3 seconds.
  engine::Tweens::MoveY(animator->node(), kClimbTop, kClimbSpeed)
      .SetSpeedBased()
      .SetId(engine::TweenId(animator->sceneObject()));
}

void Enemy::StopClimbing() {
  engine::Tweens::Kill(engine::TweenId(*this));
  if (engine::Animator* animator = anim.get()) {
    engine::Tweens::Kill(engine::TweenId(animator->sceneObject()));
    engine::Node& model = animator->node();
    model.SetParent(nullptr, true);
    node().SetPosition(model.position());
    model.SetParent(&node(), true);
    animator->SetApplyRootMotion(false);
  }
  isClimbing = false;
}

// Hands the last stretch to the animation. The rise is stopped, the model leaves the root with its
// world pose kept, and root motion moves it alone while the root stays below. Until DropOverTheTop
// joins them again, a model whose parent is not this node means the enemy is hanging; EndClimb and
// ReturnToStart both test for that.
void Enemy::ClimbUp() {
  engine::Animator* animator = anim.get();
  if (!animator) return;
  engine::Tweens::KillTarget(animator->sceneObject());
  animator->node().SetParent(nullptr, true);
  animator->SetApplyRootMotion(true);
  animator->SetBool(AnimatorParams::Hang, true);
  const EnemyLife self(*this);
  engine::Tweens::DelayedCall(kHangTime, [self] {
    if (self) self->DropOverTheTop();
  }).SetId(engine::TweenId(*this));
}

void Enemy::DropOverTheTop() {
  if (engine::Animator* animator = anim.get()) {
    engine::Node& model = animator->node();
    // The root moves to the model before the model is attached again, which leaves the model with
    // no offset from the root. In the reverse order, moving the root would carry the model along
    // past the wall.
    node().SetPosition(model.position());
    model.SetParent(&node(), true);
    animator->SetApplyRootMotion(false);
    animator->SetBool(AnimatorParams::Hang, false);
    animator->SetBool(AnimatorParams::Fall, true);
  }
  isClimbing = false;
  const EnemyLife self(*this);
  engine::Tweens::DelayedCall(kStepDelay, [self] {
    if (self) self->StepOffTheWall();
  }).SetId(engine::TweenId(*this));
}

void Enemy::StepOffTheWall() {
  // The height is replaced, not added to: from (0, 10, 5) facing +z the target is (0, 0.52, 7).
  // That path is about 9.7 units long, so at kStepSpeed it takes roughly 2.2 seconds.
  Vec3 target = node().position() + node().forward() * kStepLength;
  target.y = kStepHeight;
  const EnemyLife self(*this);
  engine::Tweens::Move(node(), target, kStepSpeed)
      .SetSpeedBased()
      .SetEase(engine::Ease::Linear)
      .SetId(engine::TweenId(*this))
      .OnComplete([self] {
        if (self) self->StartChase();
      });
}

void Enemy::StartChase() {
  if (engine::Animator* animator = anim.get()) animator->SetBool(AnimatorParams::Fall, false);
  if (engine::NavMeshAgent* walker = agent.get()) walker->SetEnabled(true);
  isFollow = true;
  const EnemyLife self(*this);
  engine::Tweens::DelayedCall(kClimbSettleDelay, [self] {
    if (self) self->isClimbing = false;
  });
}

// The agent moves the enemy, not physics: stray pushes are cancelled between path requests (a
// kinematic body takes none).
void Enemy::OnUpdate() {
  ShowRunning();
  if (engine::Time::frameCount() % kPathRequestInterval != 0) {
    engine::Rigidbody* body = rb.get();
    if (body && !body->isKinematic() && glm::length(body->velocity()) > kStrayPushSpeed) body->SetVelocity(Vec3(0.0f));
    return;
  }
  engine::NavMeshAgent* walker = agent.get();
  PlayerController* player = _playerController.get();
  // Nobody chases a player who is off the level; the chase goes on when the player is back.
  if (!isFollow || !walker || !walker->enabled() || walker->pathPending() || !player || player->isFall) return;
  walker->SetDestination(KORVEL::Extentions::With(player->node().position(), {}, node().position().y));
}

// The run plays while the agent carries the chasing enemy along, the idle pose while it stands.
void Enemy::ShowRunning() {
  const engine::NavMeshAgent* walker = agent.get();
  const bool running =
      isFollow && walker && walker->enabled() && !walker->isStopped() && glm::length(walker->velocity()) > kRunSpeed;
  if (running == running_) return;
  running_ = running;
  if (engine::Animator* animator = anim.get()) animator->SetBool(AnimatorParams::Move, running);
}

void Enemy::OnTriggerEnter(engine::Collider& other) {
  if (isClimbing || isFall || !enabled()) return;
  const engine::SceneObject& zone = other.sceneObject();
  // Entering the zone only marks the enemy. If the player is ready to push at that moment the push
  // happens at once, without waiting for the next Pushed event.
  if (!isReadyToPush && zone.CompareTag("Pusher")) {
    isReadyToPush = true;
    if (_playerController && _playerController->isReadyToPush) GetPush();
  }
  // Touching the outside counts only for an enemy still marked by a pusher; one that wanders there
  // on its own is not pushed out.
  if (!isFall && zone.CompareTag("Outside") && isReadyToPush) PushOut();
}

void Enemy::OnTriggerExit(engine::Collider& other) {
  if (!other.sceneObject().CompareTag("Pusher")) return;
  // While the player is ready to push, the mark survives leaving the zone, so the enemy can still
  // go out through the "Outside" trigger.
  if (_playerController && _playerController->isReadyToPush) return;
  isReadyToPush = false;
  engine::Rigidbody* body = rb.get();
  if (!body) return;
  // A kinematic pulse drops whatever velocity the pusher gave the body.
  body->SetIsKinematic(true);
  const EnemyLife self(*this);
  engine::Tweens::DelayedCall(kKinematicPulse, [self] {
    if (engine::Rigidbody* pulsed = self ? self->rb.get() : nullptr) pulsed->SetIsKinematic(false);
  });
}

void Enemy::PushOut() {
  isFall = true;
  PlayFallSound();
  if (_gameController) _gameController->Vibrate();
  if (_uiManager) _uiManager->OnGetMoney(node().position(), count, true);
  isFollow = false;
  if (engine::NavMeshAgent* walker = agent.get(); walker && walker->enabled()) walker->SetIsStopped(true);
  if (engine::Collider* body = _Collider.get()) body->SetEnabled(false);
  if (ActiveRD* ragdoll = _Ragdoll.get()) ragdoll->RagdollIn(-node().forward(), kPushOutForce, false, true);
  HideLater();
}

void Enemy::GetPush() {
  if (!isReadyToPush || isFall) return;
  KnockDown(PlayerFacing(), kPushForce, false, true);
}

void Enemy::GetBlast(Vec3 position, bool isUFO) {
  if (isFall) return;
  isBlasted = true;
  // With isExplosion true the first argument is the place of the blast; for pushes and falls it is
  // a direction.
  KnockDown(position, kBlastForce, true, isUFO);
}

// The body goes limp without a push.
void Enemy::OnFall() {
  if (isFall) return;
  KnockDown(PlayerFacing(), 0.0f, false, true);
}

// Down, the ragdoll carries the character: no chase, the agent halted, the body collider off and
// the root body kinematic. A second knock-down while down only throws the body again.
void Enemy::KnockDown(Vec3 direction, float force, bool isExplosion, bool isUfo) {
  // Comes before the ragdoll takes over, so that no climb tween keeps moving the model and the
  // model is back under the root.
  EndClimb();
  ActiveRD* ragdoll = _Ragdoll.get();
  // Read before RagdollIn, which can change State; read afterwards, a first knock-down could pass
  // for a repeated one and get no time-out.
  const bool wasDown = ragdoll && ragdoll->State == ActiveState::IsActivated;
  if (ragdoll) ragdoll->RagdollIn(direction, force, isExplosion, isUfo);
  isFollow = false;
  if (engine::NavMeshAgent* walker = agent.get(); walker && walker->enabled()) walker->SetIsStopped(true);
  if (engine::Collider* body = _Collider.get()) body->SetEnabled(false);
  if (engine::Rigidbody* body = rb.get()) body->SetIsKinematic(true);
  isReadyToPush = false;
  ++knockDowns_;
  if (wasDown) return;
  // Blasts that keep throwing a body that is already down do not put its time-out off.
  const int downTime = ++downTimes_;
  const EnemyLife self(*this);
  engine::Tweens::DelayedCall(kStuckDownTime, [self, downTime] {
    if (self) self->GetUpIfStillDown(downTime);
  });
}

void Enemy::GetUpIfStillDown(int downTime) {
  // Only the time-out of the latest descent acts. If the enemy went down as number 1, got up and
  // went down again as number 2, the call holding 1 returns here and the second descent keeps its
  // full kStuckDownTime.
  if (isFall || downTime != downTimes_) return;
  if (ActiveRD* ragdoll = _Ragdoll.get(); ragdoll && ragdoll->State == ActiveState::IsActivated)
    if (Hibs* hibs = sceneObject().GetComponentInChildren<Hibs>()) hibs->GetUp();
}

// An enemy brought down from the fence is off it for good: its rise and its way over the top stop,
// and the model goes back onto the root if it hung on its own.
void Enemy::EndClimb() {
  isClimbing = false;
  // The same id is on the pending calls of ClimbUp and DropOverTheTop and on the step off the
  // wall, so no later stage can start. The count tells below whether a climb was really
  // interrupted.
  int stopped = engine::Tweens::Kill(engine::TweenId(*this));
  engine::Animator* animator = anim.get();
  if (!animator) return;
  stopped += engine::Tweens::Kill(engine::TweenId(animator->sceneObject()));
  const bool hanging = animator->node().parent() != &node();
  if (hanging) {
    animator->node().SetParent(&node(), true);
    animator->SetApplyRootMotion(false);
  }
  // A knock-down with nothing stopped and the model in place leaves the animator's flags alone.
  if (stopped > 0 || hanging) {
    animator->SetBool(AnimatorParams::Hang, false);
    animator->SetBool(AnimatorParams::Fall, false);
  }
}

void Enemy::FallEnemy(Vec3 hibsPos) {
  if (isFall) return;
  isFall = true;
  PlayFallSound();
  // A blasted enemy pays without the flying pickups.
  if (_uiManager) _uiManager->OnGetMoney(hibsPos, count, !isBlasted);
  isFollow = false;
  if (engine::NavMeshAgent* walker = agent.get()) walker->SetEnabled(false);
  if (engine::Collider* body = _Collider.get()) body->SetEnabled(false);
  if (engine::Rigidbody* body = rb.get()) body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
  HideLater();
}

void Enemy::PlayFallSound() {
  if (AudioManager* audio = AudioManager::Instance()) audio->Play(KORVEL::SoundConstants::Clip_EnemyFall);
}

void Enemy::FollowPlayer() {
  const EnemyLife self(*this);
  engine::Tweens::DelayedCall(kGetUpDelay, [self] {
    if (self) self->ResumeChase();
  });
}

// An enemy that fell out or was knocked down again while getting up stays as it is; one brought
// down from the fence has had no agent yet and walks from here on.
void Enemy::ResumeChase() {
  if (isFall) return;
  if (const ActiveRD* ragdoll = _Ragdoll.get(); ragdoll && ragdoll->State == ActiveState::IsActivated) return;
  // Got up beside the level with no floor in reach (caught on its side, say): it cannot stand
  // there, so it goes limp again and drops into the fall zone below.
  if (!WalkAgain()) {
    KnockDown(PlayerFacing(), 0.0f, false, true);
    return;
  }
  isFollow = true;
  if (engine::Collider* body = _Collider.get()) body->SetEnabled(true);
  if (engine::Rigidbody* body = rb.get()) body->SetIsKinematic(false);
  isBlasted = false;
}

bool Enemy::WalkAgain() {
  engine::NavMeshAgent* walker = agent.get();
  if (!walker) return true;
  walker->SetEnabled(true);
  walker->SetIsStopped(false);
  // Without any walkable surface built, nothing tells the floor from the void.
  if (walker->isOnNavMesh() || !engine::Navigation::HasSurface()) return true;
  const std::optional<Vec3> floor = engine::Navigation::SamplePosition(node().position(), kFloorReach);
  return floor && walker->Warp(*floor);
}

// Only an enemy that was chasing, on its feet, takes the chase up again: one down or on the fence
// starts walking when it gets up or comes over the top.
void Enemy::FollowAgain() {
  if (isFall || !isFollow) return;
  if (const ActiveRD* ragdoll = _Ragdoll.get(); ragdoll && ragdoll->State == ActiveState::IsActivated) return;
  WalkAgain();
}

void Enemy::StopFollow() {
  if (engine::NavMeshAgent* walker = agent.get()) {
    walker->SetDestination(node().position());
    walker->SetEnabled(false);
  }
  running_ = false;
  if (engine::Animator* animator = anim.get()) animator->SetBool(AnimatorParams::Move, false);
}

Vec3 Enemy::PlayerFacing() const {
  const PlayerController* player = _playerController.get();
  // Without a player the direction is zero.
  return player ? player->node().forward() : Vec3(0.0f);
}

void Enemy::HideLater() {
  const EnemyLife self(*this);
  engine::Tweens::DelayedCall(kVanishDelay, [self] {
    Enemy* enemy = self.get();
    if (!enemy) return;
    // Hidden before the event is raised, because a listener may take the enemy as free for reuse
    // from then on, as EnemyPool does.
    KORVEL::Extentions::Hide(*enemy);
    enemy->Vanished.Invoke(*enemy);
  });
}
