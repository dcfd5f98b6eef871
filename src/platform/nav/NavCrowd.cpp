/*
 * Keeps the engine's agents and the members of a Detour crowd in step. Each Update first hands
 * nodes moved from outside to the crowd, then runs the simulation, then publishes every member's
 * state to its agent and node. Publishing also sets the speed limit that the next simulation step
 * obeys. Join is the one way into the crowd, shared by Add, Warp and Rebind, and Request is the
 * one way to ask for a path. An agent's crowdIndex_ is both its crowd slot and its place in
 * agents_.
 */
#include "platform/nav/NavCrowd.h"

#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavSurface.h"
#include "platform/scene/Node.h"

namespace engine {

namespace {
constexpr unsigned char kUpdateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                                       DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
constexpr float kSeparationWeight = 2.0f;
// An agent this close past its stopping distance counts as there. The crowd slows agents in
// proportion to their distance from the end, so without it an agent with no stopping distance
// would creep towards the end for ever.
constexpr float kArrivalTolerance = 0.05f;
// A node found farther than this from where the crowd last put it was moved by someone else.
constexpr float kMovedNodeTolerance = 1e-3f;
// Slower than this the heading is kept: the direction of a near-zero velocity is noise.
constexpr float kTurningSpeed = 0.1f;
// Degrees: a node this close to its velocity's heading is left alone.
constexpr float kFacingTolerance = 0.01f;

Vec3 ToVec3(const float* p) { return Vec3(p[0], p[1], p[2]); }

// A root node's world pose is its local pose: reading that spares rebuilding its world matrix.
Vec3 WorldPosition(const Node& node) { return node.parent() ? node.position() : node.localPosition(); }
Quat WorldRotation(const Node& node) { return node.parent() ? node.rotation() : node.localRotation(); }

// Degrees about the vertical from the forward axis to `direction`.
float Heading(const Vec3& direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

// Along the corners the crowd found this update; when the path runs on past the last corner,
// the straight line from there to the path's end (a lower bound for the rest).
float RemainingAlongCorners(const dtCrowdAgent& member) {
  // For example, 3 to the first corner, 4 to the second and 5 from there to the target add up to
  // 12.
  const Vec3 position = ToVec3(member.npos);
  const Vec3 end = ToVec3(member.corridor.getTarget());
  // No corners leaves only the straight line to the target.
  if (member.ncorners == 0) return Distance(position, end);
  float distance = Distance(position, ToVec3(&member.cornerVerts[0]));
  for (int i = 1; i < member.ncorners; ++i)
    distance += Distance(ToVec3(&member.cornerVerts[(i - 1) * 3]), ToVec3(&member.cornerVerts[i * 3]));
  const int last = member.ncorners - 1;
  // Without the end flag the last corner is just the farthest one found, not the target.
  if (!(member.cornerFlags[last] & DT_STRAIGHTPATH_END))
    distance += Distance(ToVec3(&member.cornerVerts[last * 3]), end);
  return distance;
}

bool IsPending(unsigned char targetState) {
  // The states between asking for a path and getting an answer.
  return targetState == DT_CROWDAGENT_TARGET_REQUESTING || targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}
}  // namespace

NavCrowd::NavCrowd(NavSurface& surface, int capacity) : surface_(&surface) { CreateCrowd(capacity); }

// Frees the crowd only; the surface and the agents belong to others.
NavCrowd::~NavCrowd() { dtFreeCrowd(crowd_); }

void NavCrowd::CreateCrowd(int capacity) {
  // Overwrites crowd_ without freeing it, so Rebind frees the old crowd first.
  crowd_ = dtAllocCrowd();
  if (!crowd_->init(capacity, surface_->settings().agentRadius, &surface_->mesh()))
    Log::Error("The navigation crowd could not be set up.");
  // Copies profile 0, changes a few fields and writes it back. Members use this profile because
  // FillParameters leaves their avoidance type at zero.
  dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(0);
  avoidance.velBias = 0.5f;
  avoidance.adaptiveDivs = 5;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 2;
  crowd_->setObstacleAvoidanceParams(0, &avoidance);
  // One entry per crowd slot, so every index the crowd hands out is valid here.
  agents_.assign(static_cast<std::size_t>(capacity), nullptr);
}

Vec3 NavCrowd::placementExtents() const { return ToVec3(crowd_->getQueryHalfExtents()); }

void NavCrowd::FillParameters(const NavMeshAgent& agent, dtCrowdAgentParams& params) {
  // Zeroing also selects avoidance profile 0 and query filter 0, the ones used elsewhere in this
  // class.
  params = {};
  params.radius = agent.radius_;
  params.height = agent.height_;
  params.maxAcceleration = agent.acceleration_;
  params.maxSpeed = agent.speed_;
  // Ranges grow with the agent: a radius of 0.5 looks 6 units around for neighbours and walls, and
  // 15 units along the path.
  params.collisionQueryRange = agent.radius_ * 12.0f;
  params.pathOptimizationRange = agent.radius_ * 30.0f;
  params.separationWeight = kSeparationWeight;
  params.updateFlags = kUpdateFlags;
}

int NavCrowd::Join(NavMeshAgent& agent, const Vec3& position) {
  dtCrowdAgentParams params;
  FillParameters(agent, params);
  // Detour puts the member on the nearest polygon within the placement extents. With none there it
  // still takes a slot, but in the invalid state; a negative index means that no slot was free.
  const int index = crowd_->addAgent(&position.x, &params);
  if (index < 0) {
    Log::Error("The navigation crowd is full; " + agent.name() + " stays where it is.");
    agent.crowdIndex_ = -1;
    agent.onSurface_ = false;
    return -1;
  }
  agents_[static_cast<std::size_t>(index)] = &agent;
  ++agentCount_;
  agent.crowdIndex_ = index;
  // Rebind saves the destination before calling Join and restores it afterwards because of this
  // reset.
  agent.ClearPathState();
  agent.velocity_ = Vec3(0.0f);
  const dtCrowdAgent& member = *crowd_->getAgent(index);
  agent.onSurface_ = member.state == DT_CROWDAGENT_STATE_WALKING;
  if (agent.onSurface_) agent.node().SetPosition(ToVec3(member.npos));
  // Read back after the snap to the surface, so FollowMovedNodes does not take that snap for a
  // move from outside.
  agent.writtenPosition_ = agent.node().position();
  return index;
}

void NavCrowd::Add(NavMeshAgent& agent) {
  // Doubles a full crowd, say from 64 to 128 slots. Rebind recreates it, so existing members may
  // change slots and their paths are requested again.
  if (agentCount_ == static_cast<int>(agents_.size())) Rebind(*surface_, static_cast<int>(agents_.size()) * 2);
  Join(agent, agent.node().position());
}

void NavCrowd::Remove(NavMeshAgent& agent) {
  // The agent must hold a slot: its index is used here and below, and is reset only after that.
  crowd_->removeAgent(agent.crowdIndex_);
  agents_[static_cast<std::size_t>(agent.crowdIndex_)] = nullptr;
  --agentCount_;
  agent.crowdIndex_ = -1;
  agent.onSurface_ = false;
  agent.ClearPathState();
  agent.velocity_ = Vec3(0.0f);
}

void NavCrowd::ApplyParameters(NavMeshAgent& agent) {
  dtCrowdAgentParams params;
  FillParameters(agent, params);
  crowd_->updateAgentParameters(agent.crowdIndex_, &params);
}

// Asks for a path to the surface point nearest to destination_. It fails when the agent is off the
// surface, no point lies within the search range or the crowd refuses. Success only means that the
// search has begun; Publish reports the outcome. hasDestination_ is left to the callers.
bool NavCrowd::Request(int index, NavMeshAgent& agent) {
  if (!agent.onSurface_) return false;
  const std::optional<NavPoint> end =
      surface_->FindNearest(agent.destination_, Vec3(surface_->settings().destinationSearchRange));
  if (!end || !crowd_->requestMoveTarget(index, end->polygon, &end->position.x)) return false;
  agent.pathPending_ = true;
  agent.remainingDistance_ = NavMeshAgent::kUnknownDistance;
  return true;
}

bool NavCrowd::RequestMove(NavMeshAgent& agent, const Vec3& target) {
  const bool hadDestination = agent.hasDestination_;
  const Vec3 previous = agent.destination_;
  // Request reads destination_, so it is set before the outcome is known and put back on failure,
  // leaving an earlier move as it was.
  agent.destination_ = target;
  if (Request(agent.crowdIndex_, agent)) {
    agent.hasDestination_ = true;
    return true;
  }
  agent.destination_ = previous;
  agent.hasDestination_ = hadDestination;
  return false;
}

void NavCrowd::ResetMove(NavMeshAgent& agent) {
  crowd_->resetMoveTarget(agent.crowdIndex_);
  agent.ClearPathState();
}

bool NavCrowd::Warp(NavMeshAgent& agent, const Vec3& position) {
  // Checked with the same extents that addAgent uses, and before anything is removed, so a failed
  // warp leaves the agent and its path alone.
  if (!surface_->FindNearest(position, placementExtents())) return false;
  const int index = agent.crowdIndex_;
  crowd_->removeAgent(index);
  agents_[static_cast<std::size_t>(index)] = nullptr;
  --agentCount_;
  // The slot just freed guarantees room. The crowd takes the first free slot, so the index may
  // differ from before.
  Join(agent, position);
  return true;
}

void NavCrowd::Reground(dtCrowdAgent& member) const {
  const std::optional<NavPoint> ground = surface_->FindNearest(ToVec3(member.npos), placementExtents());
  if (!ground) {
    // Polygon 0 means no ground; the crowd does not steer a member in the invalid state.
    member.corridor.reset(0, member.npos);
    member.state = DT_CROWDAGENT_STATE_INVALID;
    return;
  }
  member.corridor.reset(ground->polygon, &ground->position.x);
  // Forgets the walls gathered around the old polygon.
  member.boundary.reset();
  member.npos[0] = ground->position.x;
  member.npos[1] = ground->position.y;
  member.npos[2] = ground->position.z;
  member.state = DT_CROWDAGENT_STATE_WALKING;
}

void NavCrowd::Replan() {
  for (std::size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent* agent = agents_[i];
    if (!agent) continue;
    const int index = static_cast<int>(i);
    dtCrowdAgent& member = *crowd_->getEditableAgent(index);
    // Polygon references change when their tile is rebuilt, so a stale first polygon shows that
    // the ground under the agent was replaced.
    if (!surface_->query().isValidPolyRef(member.corridor.getFirstPoly(), crowd_->getFilter(0))) Reground(member);
    // Must come before Request, which refuses agents that are off the surface.
    agent->onSurface_ = member.state == DT_CROWDAGENT_STATE_WALKING;
    if (!agent->hasDestination_ || Request(index, *agent)) continue;
    // Only the path is given up. hasDestination_ and destination_ stay, so a later Replan tries
    // again.
    crowd_->resetMoveTarget(index);
    agent->pathPending_ = false;
    agent->hasPath_ = false;
    agent->pathStatus_ = NavPathStatus::Invalid;
    agent->remainingDistance_ = NavMeshAgent::kUnknownDistance;
  }
}

void NavCrowd::Rebind(NavSurface& surface, int capacity) {
  std::vector<std::pair<NavMeshAgent*, Vec3>> members;
  // Positions are gathered before the crowd is freed, since npos lives inside it. Agents off the
  // surface have only their node's position to go by.
  for (std::size_t i = 0; i < agents_.size(); ++i)
    if (NavMeshAgent* agent = agents_[i])
      members.emplace_back(
          agent, agent->onSurface_ ? ToVec3(crowd_->getAgent(static_cast<int>(i))->npos) : agent->node().position());
  dtFreeCrowd(crowd_);
  surface_ = &surface;
  // Join counts the members again from zero.
  agentCount_ = 0;
  CreateCrowd(capacity);
  for (auto& [agent, position] : members) {
    const bool hadDestination = agent->hasDestination_;
    const Vec3 destination = agent->destination_;
    const int index = Join(*agent, position);
    // An agent that found no slot has already been logged and stays out of the crowd.
    if (index < 0 || !hadDestination) continue;
    agent->hasDestination_ = true;
    agent->destination_ = destination;
    Request(index, *agent);
  }
}

void NavCrowd::FollowMovedNodes() {
  for (std::size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent* agent = agents_[i];
    if (!agent || !agent->onSurface_) continue;
    const Vec3 position = WorldPosition(agent->node());
    // Compares squared lengths to avoid a root; the tolerance absorbs rounding from the parent's
    // transform.
    if (SqrMagnitude(position - agent->writtenPosition_) <= kMovedNodeTolerance * kMovedNodeTolerance) continue;
    dtCrowdAgent& member = *crowd_->getEditableAgent(static_cast<int>(i));
    // Slides the start of the path along the surface, so a node pushed over an edge stops there.
    // Unlike Warp, this keeps the path.
    member.corridor.movePosition(&position.x, &surface_->query(), crowd_->getFilter(0));
    const float* moved = member.corridor.getPos();
    member.npos[0] = moved[0];
    member.npos[1] = moved[1];
    member.npos[2] = moved[2];
  }
}

float NavCrowd::SpeedLimit(const NavMeshAgent& agent, const dtCrowdAgent& member) {
  // Stopping only caps the speed at zero; the path remains for resuming.
  if (agent.isStopped_) return 0.0f;
  if (member.targetState != DT_CROWDAGENT_TARGET_VALID) return agent.speed_;
  // Brakes at the agent's own acceleration so that it halts at the stopping distance.
  const float slack = agent.remainingDistance_ - agent.stoppingDistance_;
  if (slack <= kArrivalTolerance) return 0.0f;
  // From v * v = 2 * a * s: with acceleration 8 and slack 0.25 the cap is 2, and with slack 1 it
  // is 4 or speed_, whichever is smaller.
  return std::min(agent.speed_, std::sqrt(2.0f * agent.acceleration_ * slack));
}

void NavCrowd::Publish(NavMeshAgent& agent, dtCrowdAgent& member, float deltaTime) {
  agent.onSurface_ = member.state != DT_CROWDAGENT_STATE_INVALID;
  agent.velocity_ = ToVec3(member.vel);
  if (IsPending(member.targetState)) {
    agent.pathPending_ = true;
    // When the crowd replans by itself, the last known distance is kept instead of flickering to
    // unknown.
    if (!member.targetReplan) agent.remainingDistance_ = NavMeshAgent::kUnknownDistance;
  } else if (member.targetState == DT_CROWDAGENT_TARGET_VALID) {
    agent.pathPending_ = false;
    agent.hasPath_ = true;
    agent.pathStatus_ = member.partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    agent.remainingDistance_ = RemainingAlongCorners(member);
  } else {
    // Failed, or dropped by the crowd because the destination's ground went away.
    agent.pathPending_ = false;
    agent.hasPath_ = false;
    // An agent without a destination is merely idle and reports a complete path with nothing left;
    // one with a destination has lost its way.
    const bool lost = agent.hasDestination_;
    agent.pathStatus_ = lost ? NavPathStatus::Invalid : NavPathStatus::Complete;
    agent.remainingDistance_ = lost ? NavMeshAgent::kUnknownDistance : 0.0f;
  }
  // Must follow the update of remainingDistance_, from which the braking speed is worked out.
  member.params.maxSpeed = SpeedLimit(agent, member);
  if (agent.onSurface_ && agent.IsAlive()) WriteNode(agent, member, deltaTime);
}

// Turns about the vertical only: the node stays upright, facing between its old heading and
// its velocity.
void NavCrowd::WriteNode(NavMeshAgent& agent, const dtCrowdAgent& member, float deltaTime) {
  Node& node = agent.node();
  // Climbing or descending must not affect the heading.
  const Vec3 velocity(member.vel[0], 0.0f, member.vel[2]);
  if (SqrMagnitude(velocity) > kTurningSpeed * kTurningSpeed) {
    const float facing = Heading(WorldRotation(node) * axis::forward);
    const float turn = DeltaAngle(facing, Heading(velocity));
    // At 120 degrees per second and a step of 0.02 seconds, a turn of 90 degrees advances by 2.4.
    const float step = agent.angularSpeed_ * deltaTime;
    if (std::fabs(turn) > kFacingTolerance)
      node.SetRotation(AngleAxis(facing + std::clamp(turn, -step, step), axis::up));
  }
  const Vec3 position = ToVec3(member.npos);
  node.SetPosition(position);
  // Remembered so that FollowMovedNodes can tell this write from anyone else's.
  agent.writtenPosition_ = position;
}

void NavCrowd::Update(float deltaTime) {
  // With no time passing nothing is written, so a node moved meanwhile is still noticed at the
  // next real step.
  if (deltaTime <= 0.0f || agentCount_ == 0) return;
  FollowMovedNodes();
  crowd_->update(deltaTime, nullptr);
  for (std::size_t i = 0; i < agents_.size(); ++i)
    if (NavMeshAgent* agent = agents_[i]) Publish(*agent, *crowd_->getEditableAgent(static_cast<int>(i)), deltaTime);
}

}  // namespace engine
