#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::detail {

// Bullet's dynamics world with two of its passes over every object cut down to the objects that
// need them. A scene full of animated figures holds thousands of kinematic bones that the sync
// places every step; Bullet would visit each of them twice more per step for nothing.
// - Velocities: a kinematic body placed by the sync is teleported and keeps no velocity, so only
//   the bodies sent travelling this step (`Travel`) and those that travelled at the step before
//   (which come to rest) get their velocity from Bullet.
// - Boxes: whoever moves a static collider, a trigger or a kinematic body brings its box up to
//   date at once, while the object is at hand; the step's box pass covers the awake dynamic
//   bodies alone, which only the step itself moves.
class SimulationWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // A kinematic body that moves towards a target during the next step.
  void Travel(btRigidBody& body);

  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  void updateAabbs() override;

 protected:
  void saveKinematicState(btScalar timeStep) override;

 private:
  std::vector<btRigidBody*> dynamic_;    // in the world and moved by the simulation
  std::vector<btRigidBody*> travelling_;  // kinematic, sent travelling for the next step
  std::vector<btRigidBody*> arriving_;    // kinematic, travelled during the step before
};

}  // namespace engine::detail
