#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::detail {

// Bullet's dynamics world with its passes over every body cut down to the bodies that need them.
// A scene full of animated figures holds thousands of kinematic bones that the sync places every
// step; Bullet would visit each of them in several more passes per step for nothing.
// - Velocities: a kinematic body placed by the sync is teleported and keeps no velocity, so only
//   the bodies sent travelling this step (`Travel`) and those that travelled at the step before
//   (which come to rest) get their velocity from Bullet.
// - Boxes: whoever moves a static collider, a trigger or a kinematic body brings its box up to
//   date at once, while the object is at hand; the step's box pass covers the awake dynamic
//   bodies alone, which only the step itself moves.
// - Forces, gravity, integration, motion states and sleep: Bullet's list of moving bodies holds
//   the dynamic ones only. Kinematic bodies take no forces and are not integrated; whoever moves
//   them wakes them, and lets them fall asleep once they have stayed still for Bullet's
//   deactivation time (`SleepsAfter`).
// - Islands: only dynamic bodies join islands, so only they are numbered at every step, in the
//   order of the world's list as Bullet numbers them (so the islands and the order they are
//   solved in stay Bullet's own); a static or kinematic object is marked as outside every island
//   once, when it enters the world (no object changes between dynamic and not while in it).
class SimulationWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // A kinematic body that moves towards a target during the next step.
  void Travel(btRigidBody& body);
  // How long a body that nobody wakes stays awake, in seconds; 0 when bodies never fall asleep.
  static float SleepsAfter();

  void addCollisionObject(btCollisionObject* object, int group, int mask) override;
  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  void removeCollisionObject(btCollisionObject* object) override;
  void updateAabbs() override;

 protected:
  void saveKinematicState(btScalar timeStep) override;
  void calculateSimulationIslands() override;

 private:
  void Sort(btRigidBody* body);

  std::vector<btRigidBody*> dynamic_;    // in the world and moved by the simulation
  std::vector<btRigidBody*> numbered_;   // the same in the order of the world's list, for islands
  bool renumber_ = false;                // numbered_ is out of date
  std::vector<btRigidBody*> travelling_;  // kinematic, sent travelling for the next step
  std::vector<btRigidBody*> arriving_;    // kinematic, travelled during the step before
};

}  // namespace engine::detail
