#pragma once
#include <vector>

#include "platform/core/Math.h"

// The navigation module's own files only: this header is not for gameplay code.
class dtCrowd;
struct dtCrowdAgent;
struct dtCrowdAgentParams;

namespace engine {

class NavMeshAgent;
class NavSurface;
struct NavPoint;

// The agents on the surface, steered together by the crowd simulation. Slot i of the crowd
// belongs to agents_[i]; an agent leaves (OnDisable, which the scene also sends before it frees
// a component) before its memory goes, so the raw pointers never dangle.
class NavCrowd {
 public:
  explicit NavCrowd(NavSurface& surface, int capacity);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  dtCrowd& crowd() { return *crowd_; }
  int agentCount() const { return agentCount_; }

  void Add(NavMeshAgent& agent);
  void Remove(NavMeshAgent& agent);
  void ApplyParameters(NavMeshAgent& agent);
  bool RequestMove(NavMeshAgent& agent, const Vec3& target);
  void ResetMove(NavMeshAgent& agent);
  bool Warp(NavMeshAgent& agent, const Vec3& position);

  // One navigation step of `deltaTime` scaled seconds.
  void Update(float deltaTime);
  // After the surface changed under the agents: those whose ground went away stand on the
  // nearest surface again (or off it when none is near), and every destination is asked for anew.
  void Replan();
  // Moves every agent to a fresh crowd on `surface` (new settings, or more room).
  void Rebind(NavSurface& surface, int capacity);

 private:
  void CreateCrowd(int capacity);
  int Join(NavMeshAgent& agent, const Vec3& position);
  bool Request(int index, NavMeshAgent& agent);
  void Reground(dtCrowdAgent& member) const;
  void FollowMovedNodes();
  void Publish(NavMeshAgent& agent, dtCrowdAgent& member, float deltaTime);
  void WriteNode(NavMeshAgent& agent, const dtCrowdAgent& member, float deltaTime);
  Vec3 placementExtents() const;
  static void FillParameters(const NavMeshAgent& agent, dtCrowdAgentParams& params);
  static float SpeedLimit(const NavMeshAgent& agent, const dtCrowdAgent& member);

  NavSurface* surface_;
  dtCrowd* crowd_ = nullptr;
  std::vector<NavMeshAgent*> agents_;
  int agentCount_ = 0;
};

}  // namespace engine
