/*
 * Keeps one planned failure per operation in a table behind a mutex: Inject writes a plan, Take
 * uses it up call by call, and Clear drops them all.
 */
#include "platform/storage/StorageFaults.h"

#include <array>
#include <atomic>
#include <mutex>

namespace engine::StorageFaults {

namespace {
struct Planned {
  int errorNumber = 0;
  int times = 0;
  int skip = 0;
};

struct FaultState {
  std::mutex mutex;
  std::array<Planned, kOperationCount> planned;
  // Lets every storage call skip the lock while no test has asked for a fault.
  std::atomic<bool> armed{false};
};

FaultState& State() {
  static FaultState state;
  return state;
}
}  // namespace

void Inject(Operation operation, int errorNumber, int times, int skip) {
  FaultState& state = State();
  std::lock_guard lock(state.mutex);
  // Replaces what was left of the operation's earlier plan; counts do not add up.
  state.planned[static_cast<std::size_t>(operation)] = {errorNumber, times, skip};
  state.armed = true;
}

void Clear() {
  FaultState& state = State();
  std::lock_guard lock(state.mutex);
  state.planned = {};
  state.armed = false;
}

int Take(Operation operation) {
  FaultState& state = State();
  if (!state.armed) return 0;
  std::lock_guard lock(state.mutex);
  Planned& planned = state.planned[static_cast<std::size_t>(operation)];
  // With times 2 and skip 1, the first call returns 0, the next two return errorNumber and later
  // ones 0.
  if (planned.times <= 0) return 0;
  if (planned.skip > 0) {
    --planned.skip;
    return 0;
  }
  --planned.times;
  return planned.errorNumber;
}

}  // namespace engine::StorageFaults
