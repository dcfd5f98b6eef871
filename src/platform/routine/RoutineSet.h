#pragma once
#include <cstdint>
#include <vector>

#include "platform/routine/Routine.h"

namespace engine {

// The routines one component runs: those it owns (started from a temporary) and those it
// borrows (started from a routine object the component keeps, so it can stop and resume it).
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

  // Called by a routine's promise when it finishes or its frame goes away.
  void Forget(Routine::promise_type& routine);

 private:
  std::vector<Routine::promise_type*> members_;
  std::vector<Routine> owned_;
};

}  // namespace engine
