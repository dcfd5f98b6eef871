#pragma once
#include <functional>

#include "framework/CachedBehaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine {
class Animator;
class NavMeshAgent;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// The walking base of every helper and worker. A caller names a target, optionally the rotation
// to take there, and what to do next; the character walks there with its walk animation on,
// stops, turns and runs that callback once. Work loops are chains of such walks, each callback
// usually starting the next walk.
class NavAgent : public KORVEL::CachedBehaviour {
 public:
  // A target is moved onto the walkable surface when a point of it lies this near.
  static constexpr float kSnapDistance = 3.0f;
  // Arrived once the path left is shorter than the agent's stopping distance and this.
  static constexpr float kArrivalMargin = 0.1f;
  static constexpr float kTurnSeconds = 0.15f;
  // A walker that gets nowhere (no complete path, or standing still short of its target) asks
  // for its destination again this often, in game time, so it walks on once a way opens.
  static constexpr float kRetrySeconds = 1.0f;
  static constexpr float kStandingSpeed = 0.05f;

  static void Describe(engine::reflect::TypeBuilder<NavAgent>& type);

  void OnCreate() override;
  void OnUpdate() override;

  // Walks to `target`, turns to `rotAtEnd` there, then runs `onStopAction`.
  virtual void SetAgentTarget(engine::Vec3 target, engine::Quat rotAtEnd, std::function<void()> onStopAction);
  // Walks to `target` and keeps its heading there, then runs `onStopAction`.
  virtual void SetAgentTarget(engine::Vec3 target, std::function<void()> onStopAction);
  // The arrival step: stops, ends the walk animation, turns when asked to and runs the callback.
  virtual void OnReachDestination();

  // Whether the per-frame check would take the walker as arrived now.
  bool HasArrived() const;
  // Walking towards a target (between a SetAgentTarget and its arrival).
  bool IsWalking() const;

  // What runs on the next arrival; each SetAgentTarget replaces it, and it may be empty.
  std::function<void()> OnStopAgent = [] {};
  engine::Ref<engine::NavMeshAgent> _agent;
  engine::Ref<engine::Animator> _animator;

 protected:
  engine::NavMeshAgent* Agent();
  void SetMove(bool moving);

  engine::Quat _rotAtEnd = engine::IdentityQuat();
  bool _rotate = false;

 private:
  void Walk(engine::Vec3 target, std::function<void()> onStopAction);
  void AskForDestination();
  bool IsStalled() const;

  engine::Vec3 destination_{0.0f};
  bool destinationTaken_ = false;  // the agent accepted the last request for destination_
  float stalledFor_ = 0.0f;
};
