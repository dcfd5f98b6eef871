#include "workers/NavAgent.h"

#include <utility>

#include "framework/AnimatorParams.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/reflect/Type.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"

void NavAgent::Describe(engine::reflect::TypeBuilder<NavAgent>& type) {
  type.Field("_agent", &NavAgent::_agent).Field("_animator", &NavAgent::_animator);
}

void NavAgent::OnCreate() { CachedBehaviour::OnCreate(); }

engine::NavMeshAgent* NavAgent::Agent() {
  if (!_agent) _agent = sceneObject().GetComponent<engine::NavMeshAgent>();
  return _agent.get();
}

void NavAgent::SetMove(bool moving) {
  if (!_animator) _animator = sceneObject().GetComponentInChildren<engine::Animator>();
  if (_animator) _animator->SetBool(KORVEL::AnimatorParams::Move, moving);
}

void NavAgent::SetAgentTarget(engine::Vec3 target, engine::Quat rotAtEnd, std::function<void()> onStopAction) {
  _rotate = true;
  _rotAtEnd = rotAtEnd;
  Walk(target, std::move(onStopAction));
}

void NavAgent::SetAgentTarget(engine::Vec3 target, std::function<void()> onStopAction) {
  _rotate = false;
  Walk(target, std::move(onStopAction));
}

// Either form walks on from a halt: a walker stopped by anyone starts again when sent somewhere.
void NavAgent::Walk(engine::Vec3 target, std::function<void()> onStopAction) {
  if (const auto onSurface = engine::Navigation::SamplePosition(target, kSnapDistance)) target = *onSurface;
  // The turn of a former arrival would fight the steering of this walk.
  engine::Tweens::Kill(engine::TweenId(*this));
  SetMove(true);
  if (engine::NavMeshAgent* agent = Agent()) {
    agent->SetEnabled(true);
    agent->SetIsStopped(false);
  }
  destination_ = target;
  stalledFor_ = 0.0f;
  AskForDestination();
  OnStopAgent = std::move(onStopAction);
}

void NavAgent::AskForDestination() {
  engine::NavMeshAgent* agent = Agent();
  destinationTaken_ = agent && agent->isActiveAndEnabled() && agent->SetDestination(destination_);
}

bool NavAgent::IsWalking() const {
  const engine::NavMeshAgent* agent = _agent.get();
  return agent && agent->isActiveAndEnabled();
}

// Only the end of a complete path is an arrival: a partial path ends short of the target, a lost
// one (after a rebuild) has no end, and an agent without a destination reads no distance left.
bool NavAgent::HasArrived() const {
  const engine::NavMeshAgent* agent = _agent.get();
  return IsWalking() && destinationTaken_ && !agent->pathPending() && agent->hasPath() &&
         agent->pathStatus() == engine::NavPathStatus::Complete &&
         agent->remainingDistance() < agent->stoppingDistance() + kArrivalMargin;
}

bool NavAgent::IsStalled() const {
  const engine::NavMeshAgent* agent = _agent.get();
  if (!destinationTaken_) return true;
  if (agent->pathPending()) return false;
  if (!agent->hasPath() || agent->pathStatus() != engine::NavPathStatus::Complete) return true;
  return !agent->isStopped() && engine::Magnitude(agent->velocity()) < kStandingSpeed;
}

void NavAgent::OnUpdate() {
  if (!IsWalking()) return;
  if (HasArrived()) {
    OnReachDestination();
    return;
  }
  stalledFor_ = IsStalled() ? stalledFor_ + engine::Time::deltaTime() : 0.0f;
  if (stalledFor_ >= kRetrySeconds) {
    stalledFor_ = 0.0f;
    AskForDestination();
  }
}

void NavAgent::OnReachDestination() {
  if (engine::NavMeshAgent* agent = Agent()) agent->SetEnabled(false);
  destinationTaken_ = false;
  SetMove(false);
  if (_rotate) engine::Tweens::Rotate(node(), _rotAtEnd, kTurnSeconds).SetId(engine::TweenId(*this));
  // A copy runs: the callback usually starts the next walk, which replaces OnStopAgent (and with
  // it the function running) while it runs.
  if (std::function<void()> onStop = OnStopAgent) onStop();
}
