#pragma once
#include <cstdint>

#include "platform/routine/Routine.h"

namespace engine {

// The routines one component runs: those it owns (started from a temporary) and those it
// borrows (started from a routine object the component keeps, so it can stop and resume it).
// Nobody can resume an owned routine once it is stopped, so stopping one releases its frame,
// unless it is the code running now (it then stays parked until the component goes away).
class RoutineSet {
 public:
  RoutineSet() = default;
  RoutineSet(const RoutineSet&) = delete;
  RoutineSet& operator=(const RoutineSet&) = delete;
  ~RoutineSet();

  // Starts a routine the set keeps until it finishes; returns its id for Stop.
  std::uint64_t StartOwned(Routine&& routine);
  void StartBorrowed(Routine& routine);
  void Stop(std::uint64_t id);
  void Stop(Routine& routine);
  void StopAll();
  // Stops everything and destroys the owned routines (the component is going away).
  void Clear();

  std::size_t RunningCount() const;

  // Called by a routine's promise when it finishes or its frame goes away; destroys the frame of
  // an owned routine.
  void Forget(Routine::promise_type& routine);

 private:
  void Link(Routine::promise_type& routine);
  void Unlink(Routine::promise_type& routine);
  // Stops `routine`; an owned one that is not running now is released.
  void StopMember(Routine::promise_type& routine);
  // A stopped owned routine whose frame can go now, if any.
  Routine::promise_type* FirstReleasable() const;

  Routine::promise_type* first_ = nullptr;
};

}  // namespace engine
