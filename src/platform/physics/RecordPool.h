#pragma once
// The simulation's records of one kind, kept for reuse. Internal to the physics module.
#include <memory>
#include <vector>

#include "platform/physics/PhysicsRecords.h"

namespace engine::detail {

// A record whose component went away is reset and kept for the next component; one that went
// while events were being delivered waits until they are over, since the events may still name it.
template <class T>
struct RecordPool {
  std::vector<std::unique_ptr<T>> records;  // in use, each at its `slot`
  std::vector<std::unique_ptr<T>> buried;
  std::vector<std::unique_ptr<T>> spare;

  T& Add();
  void Remove(T& record, bool eventsRunning);
  // Resets the records buried while events ran and keeps them.
  void Unbury();
};

extern template struct RecordPool<ColliderRecord>;
extern template struct RecordPool<BodyRecord>;
extern template struct RecordPool<JointRecord>;

}  // namespace engine::detail
