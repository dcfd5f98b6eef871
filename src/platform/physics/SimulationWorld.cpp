#include "platform/physics/SimulationWorld.h"

#include <algorithm>

namespace engine::detail {

namespace {
// A travelling body carries a mark until the step has taken its velocity.
constexpr int kTravels = 1;

void EraseFrom(std::vector<btRigidBody*>& list, const btRigidBody* body) {
  if (const auto found = std::find(list.begin(), list.end(), body); found != list.end()) {
    *found = list.back();
    list.pop_back();
  }
}
}  // namespace

void SimulationWorld::Travel(btRigidBody& body) {
  if (body.getUserIndex3() == kTravels) return;
  body.setUserIndex3(kTravels);
  travelling_.push_back(&body);
}

float SimulationWorld::SleepsAfter() { return gDisableDeactivation ? 0.0f : gDeactivationTime; }

void SimulationWorld::addRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::addRigidBody(body);
  Sort(body);
}

void SimulationWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
  Sort(body);
}

// Bullet has just listed a body that is not static among its moving bodies, last.
void SimulationWorld::Sort(btRigidBody* body) {
  if (!body->isStaticOrKinematicObject()) {
    dynamic_.push_back(body);
  } else if (body->isKinematicObject()) {
    const int last = m_nonStaticRigidBodies.size() - 1;
    if (last >= 0 && m_nonStaticRigidBodies[last] == body)
      m_nonStaticRigidBodies.pop_back();
    else
      m_nonStaticRigidBodies.remove(body);
  }
}

// Removing a collision object that is a rigid body comes here as well.
void SimulationWorld::removeRigidBody(btRigidBody* body) {
  EraseFrom(dynamic_, body);
  EraseFrom(travelling_, body);
  body->setUserIndex3(0);
  EraseFrom(arriving_, body);
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

// A body without colliders (an empty shape) meets nothing, so its box is of no use.
void SimulationWorld::updateAabbs() {
  for (btRigidBody* body : dynamic_)
    if (body->isActive() && body->getCollisionShape()->getShapeType() != EMPTY_SHAPE_PROXYTYPE)
      updateSingleAabb(body);
}

// What Bullet's own pass computes: the velocity from the pose at the step before to the pose now,
// which is zero for every kinematic body that does not travel now: one that arrives comes to
// rest, and a body placed by its node teleports. A travelling body keeps the pose it travels
// from until its own turn comes.
void SimulationWorld::saveKinematicState(btScalar timeStep) {
  for (btRigidBody* body : arriving_)
    if (body->getUserIndex3() != kTravels && body->getActivationState() != ISLAND_SLEEPING) {
      body->setInterpolationWorldTransform(body->getWorldTransform());  // placed since, if at all
      body->saveKinematicState(timeStep);
    }
  for (btRigidBody* body : travelling_) {
    body->setUserIndex3(0);
    if (body->isKinematicObject() && body->getActivationState() != ISLAND_SLEEPING) body->saveKinematicState(timeStep);
  }
  arriving_.swap(travelling_);
  travelling_.clear();
}

}  // namespace engine::detail
