/*
 * Keeps an agent's steering values in range and hands its requests to the crowd, which does the
 * moving. A crowdIndex_ of zero or more marks a member: only then do the setters push a value and
 * do destination, reset and warp requests reach the crowd. For a non-member the values are just
 * stored until OnEnable adds the agent.
 */
#include "platform/nav/NavMeshAgent.h"

#include <algorithm>

#include "platform/core/Context.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/reflect/Type.h"

namespace engine {

void NavMeshAgent::Describe(reflect::TypeBuilder<NavMeshAgent>& type) {
  type.Field("speed", &NavMeshAgent::speed_)
      .Field("acceleration", &NavMeshAgent::acceleration_)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed_)
      .Field("radius", &NavMeshAgent::radius_)
      .Field("height", &NavMeshAgent::height_)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance_)
      .Field("isStopped", &NavMeshAgent::isStopped_);
}

// Looked up on each call, not stored; null when no navigation world is current.
NavCrowd* NavMeshAgent::crowd() const {
  NavigationWorld* navigation = TryCurrent<NavigationWorld>();
  return navigation ? &navigation->crowd() : nullptr;
}

void NavMeshAgent::SetSpeed(float metresPerSecond) {
  speed_ = std::max(metresPerSecond, 0.0f);
  if (crowdIndex_ >= 0) crowd()->ApplyParameters(*this);
}

void NavMeshAgent::SetAcceleration(float metresPerSecondSquared) {
  acceleration_ = std::max(metresPerSecondSquared, 0.0f);
  if (crowdIndex_ >= 0) crowd()->ApplyParameters(*this);
}

// Stored without a call to ApplyParameters, as is the stopping distance.
void NavMeshAgent::SetAngularSpeed(float degreesPerSecond) { angularSpeed_ = std::max(degreesPerSecond, 0.0f); }

void NavMeshAgent::SetRadius(float metres) {
  radius_ = std::max(metres, 0.0f);
  if (crowdIndex_ >= 0) crowd()->ApplyParameters(*this);
}

void NavMeshAgent::SetHeight(float metres) {
  height_ = std::max(metres, 0.01f);
  if (crowdIndex_ >= 0) crowd()->ApplyParameters(*this);
}

void NavMeshAgent::SetStoppingDistance(float metres) { stoppingDistance_ = std::max(metres, 0.0f); }

bool NavMeshAgent::SetDestination(const Vec3& target) {
  return crowdIndex_ >= 0 && crowd()->RequestMove(*this, target);
}

void NavMeshAgent::ResetPath() {
  if (crowdIndex_ >= 0) crowd()->ResetMove(*this);
}

bool NavMeshAgent::Warp(const Vec3& position) { return crowdIndex_ >= 0 && crowd()->Warp(*this, position); }

// The distance becomes 0, not kUnknownDistance, because that is the reading without a destination;
// destination_ keeps its old value.
void NavMeshAgent::ClearPathState() {
  hasDestination_ = false;
  pathPending_ = false;
  hasPath_ = false;
  pathStatus_ = NavPathStatus::Complete;
  remainingDistance_ = 0.0f;
}

void NavMeshAgent::OnEnable() {
  // Values read from a file have not been through the setters.
  speed_ = std::max(speed_, 0.0f);
  acceleration_ = std::max(acceleration_, 0.0f);
  angularSpeed_ = std::max(angularSpeed_, 0.0f);
  radius_ = std::max(radius_, 0.0f);
  height_ = std::max(height_, 0.01f);
  stoppingDistance_ = std::max(stoppingDistance_, 0.0f);
  // Joining comes last so that the crowd meets values already in range.
  if (NavCrowd* c = crowd()) c->Add(*this);
}

void NavMeshAgent::OnDisable() {
  // An agent enabled without a navigation world never joined, so the index is tested before
  // crowd() is dereferenced.
  if (crowdIndex_ >= 0) crowd()->Remove(*this);
}

}  // namespace engine
