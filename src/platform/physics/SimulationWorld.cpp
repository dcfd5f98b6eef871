#include "platform/physics/SimulationWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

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

// Adding a rigid body comes here as well.
void SimulationWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  if (!object->isStaticOrKinematicObject()) return;
  object->setIslandTag(-1);
  object->setCompanionId(-2);
  object->setHitFraction(1.0f);
}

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
    renumber_ = true;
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
  renumber_ = true;
}

// The world fills the hole with its last object.
void SimulationWorld::removeCollisionObject(btCollisionObject* object) {
  btDiscreteDynamicsWorld::removeCollisionObject(object);
  renumber_ = true;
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

// Bullet's islands, numbering the dynamic bodies alone: the union of bodies in touch (through a
// pair, a predictive contact or a joint), then each body's island and its place in the world's
// list, which the island manager reads.
void SimulationWorld::calculateSimulationIslands() {
  if (renumber_) {
    numbered_.assign(dynamic_.begin(), dynamic_.end());
    std::sort(numbered_.begin(), numbered_.end(), [](const btRigidBody* a, const btRigidBody* b) {
      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    renumber_ = false;
  }
  btSimulationIslandManager& islands = *getSimulationIslandManager();
  int index = 0;
  for (btRigidBody* body : numbered_) {
    body->setIslandTag(index++);
    body->setCompanionId(-1);
    body->setHitFraction(1.0f);
  }
  islands.initUnionFind(index);
  islands.findUnions(getDispatcher(), this);
  btUnionFind& unions = islands.getUnionFind();
  const auto unite = [&](const btCollisionObject& a, const btCollisionObject& b) {
    if (!a.isStaticOrKinematicObject() && !b.isStaticOrKinematicObject()) unions.unite(a.getIslandTag(), b.getIslandTag());
  };
  for (int i = 0; i < m_predictiveManifolds.size(); ++i)
    unite(*m_predictiveManifolds[i]->getBody0(), *m_predictiveManifolds[i]->getBody1());
  for (int i = 0; i < m_constraints.size(); ++i)
    if (m_constraints[i]->isEnabled()) unite(m_constraints[i]->getRigidBodyA(), m_constraints[i]->getRigidBodyB());
  index = 0;
  for (btRigidBody* body : numbered_) {
    body->setIslandTag(unions.find(index));
    unions.getElement(index).m_sz = body->getWorldArrayIndex();
    ++index;
  }
}

}  // namespace engine::detail
