#pragma once
#include <limits>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {

class NavCrowd;
namespace reflect {
template <class T>
class TypeBuilder;
}

enum class NavPathStatus { Complete, Partial, Invalid };

// Walks its node over the walkable surface. While enabled (on an active object) it is one
// member of the crowd, standing on the surface point nearest its node when one is within reach
// (two of the surface's agent radii across, one and a half up or down); otherwise it is off the
// surface until a rebuild brings one near or it is warped. Disabling it takes it out of the
// crowd and forgets its destination. The crowd steers every member in the navigation phase of
// the frame, with the frame's scaled time, writes each node's position and turns the node about
// the vertical towards its velocity. Moving the node meanwhile slides the agent along the
// surface to it; Warp jumps.
class NavMeshAgent : public Component {
 public:
  // Scene files set the steering values; they are brought into range when the agent joins.
  static void Describe(reflect::TypeBuilder<NavMeshAgent>& type);

  static constexpr float kUnknownDistance = std::numeric_limits<float>::infinity();

  float speed() const { return speed_; }
  void SetSpeed(float metresPerSecond);
  float acceleration() const { return acceleration_; }
  void SetAcceleration(float metresPerSecondSquared);
  float angularSpeed() const { return angularSpeed_; }  // degrees per second
  void SetAngularSpeed(float degreesPerSecond);
  float radius() const { return radius_; }
  void SetRadius(float metres);
  float height() const { return height_; }
  void SetHeight(float metres);
  // The agent brakes to a stop this far from the end of its path.
  float stoppingDistance() const { return stoppingDistance_; }
  void SetStoppingDistance(float metres);
  // A stopped agent brakes to a halt and keeps its path; clearing the flag walks it on.
  bool isStopped() const { return isStopped_; }
  void SetIsStopped(bool stopped) { isStopped_ = stopped; }

  // Asks for a path to the surface point nearest `target`; the answer comes in a later
  // navigation update (pathPending until then). False, changing nothing, when the agent is not
  // on the surface or no surface lies near `target`.
  bool SetDestination(const Vec3& target);
  Vec3 destination() const { return destination_; }
  // Drops the path; the agent brakes to a halt.
  void ResetPath();
  // Puts the agent at the surface point nearest `position`, without a path. False, changing
  // nothing, when no surface lies within reach of it.
  bool Warp(const Vec3& position);

  bool isOnNavMesh() const { return onSurface_; }
  bool pathPending() const { return pathPending_; }
  bool hasPath() const { return hasPath_; }
  NavPathStatus pathStatus() const { return pathStatus_; }
  // Along the path to its end; kUnknownDistance while the path is pending or when there is
  // none to a destination; 0 without a destination.
  float remainingDistance() const { return remainingDistance_; }
  Vec3 velocity() const { return velocity_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavCrowd;

  NavCrowd* crowd() const;
  void ClearPathState();

  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float angularSpeed_ = 120.0f;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float stoppingDistance_ = 0.0f;
  bool isStopped_ = false;

  // Kept by the crowd.
  int crowdIndex_ = -1;
  bool onSurface_ = false;
  bool hasDestination_ = false;
  Vec3 destination_{0.0f};
  bool pathPending_ = false;
  bool hasPath_ = false;
  NavPathStatus pathStatus_ = NavPathStatus::Complete;
  float remainingDistance_ = 0.0f;
  Vec3 velocity_{0.0f};
  Vec3 writtenPosition_{0.0f};
};

}  // namespace engine
