/*
 * Hands out records and takes them back for reuse, moving each between the lists in use, buried
 * and spare. Records are held by pointer, so their addresses stay fixed while the lists grow or
 * shuffle. After events that ran during removals, Unbury must be called before those records can
 * be reused.
 */
#include "platform/physics/RecordPool.h"

#include <btBulletDynamicsCommon.h>

#include <utility>

namespace engine::detail {

namespace {

// A fresh record that keeps the room its lists had.
void Reset(ColliderRecord& record) { record = ColliderRecord(); }
void Reset(JointRecord& record) { record = JointRecord(); }
void Reset(BodyRecord& record) {
  std::vector<ColliderRecord*> solids = std::move(record.solids);
  std::vector<ColliderRecord*> triggers = std::move(record.triggers);
  std::vector<JointRecord*> joints = std::move(record.joints);
  record = BodyRecord();
  // The moved lists still hold the old pointers; clearing drops them but keeps the capacity.
  solids.clear();
  triggers.clear();
  joints.clear();
  record.solids = std::move(solids);
  record.triggers = std::move(triggers);
  record.joints = std::move(joints);
}

}  // namespace

template <class T>
T& RecordPool<T>::Add() {
  if (spare.empty()) {
    records.push_back(std::make_unique<T>());
  } else {
    records.push_back(std::move(spare.back()));
    spare.pop_back();
  }
  // Set for new and reused records alike, since Remove finds a record by its slot alone.
  records.back()->slot = records.size() - 1;
  return *records.back();
}

template <class T>
void RecordPool<T>::Remove(T& record, bool eventsRunning) {
  const std::size_t slot = record.slot;
  std::unique_ptr<T> taken = std::move(records[slot]);
  // The last record fills the gap, so removal takes constant time but changes the order: removing
  // slot 1 of four moves the record from slot 3 to slot 1. The last record itself is simply
  // popped.
  if (slot + 1 != records.size()) {
    records[slot] = std::move(records.back());
    records[slot]->slot = slot;
  }
  records.pop_back();
  if (eventsRunning) {
    buried.push_back(std::move(taken));
    return;
  }
  Reset(*taken);
  spare.push_back(std::move(taken));
}

template <class T>
void RecordPool<T>::Unbury() {
  for (std::unique_ptr<T>& record : buried) {
    Reset(*record);
    spare.push_back(std::move(record));
  }
  buried.clear();
}

// The member definitions are visible only here, so a further record kind needs its own line here.
template struct RecordPool<ColliderRecord>;
template struct RecordPool<BodyRecord>;
template struct RecordPool<JointRecord>;

}  // namespace engine::detail
