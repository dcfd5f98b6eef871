#pragma once
// The joints of the simulation. Internal to the physics module.
#include <vector>

#include "platform/physics/PhysicsRecords.h"

namespace engine::detail {

class SimulationWorld;

// Links each enabled joint to its bodies with a cone-twist constraint once both are in the world,
// and lets go when one leaves. A constraint is kept while its joint waits and used again when it
// links the same bodies; it is solved only while one of them is dynamic.
class JointLinker {
 public:
  explicit JointLinker(SimulationWorld& world);

  void MarkDirty(JointRecord& record);
  // The joint is off: it leaves the world and waits no more.
  void Disable(JointRecord& record);
  // The record goes away for good.
  void Forget(JointRecord& record);
  // Takes the joint's constraint out of the world and keeps it.
  void Unlink(JointRecord& record);

  // The body leaves the world: its joints let go and link again once it is back.
  void Loosen(BodyRecord& body);
  // The body was rebuilt: its joints link again with its new centre of mass.
  void Relink(BodyRecord& body);
  // The body goes away for good, and its joints' constraints with it.
  void ReleaseAll(BodyRecord& body);
  // Bodies entered the world: the joints that waited for one try again at the next flush.
  void BodiesArrived() { bodiesArrived_ = true; }

  // Links or unlinks every joint marked since the last flush.
  void Flush();

 private:
  void Rebuild(JointRecord& record);
  // Unlinks the joint and lets go of its constraint and bodies.
  void Release(JointRecord& record);

  SimulationWorld& world_;
  std::vector<JointRecord*> dirty_;
  std::vector<JointRecord*> waiting_;
  bool bodiesArrived_ = false;
};

}  // namespace engine::detail
