/*
 * Turns reports of single writes into one notice per spell of failure. ReportFailure makes a
 * notice only when no source was failing before; ReportSuccess clears its own source, and the
 * spell ends once both are clear. A notice that no listener showed waits in the shared state until
 * SetListener brings one.
 */
#include "platform/storage/SaveHealth.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>
#include <system_error>

namespace engine::SaveHealth {

namespace {
struct HealthState {
  std::mutex mutex;
  // Indexed by Source: Store is 0, Records is 1. A new source needs a longer array and a place in
  // ReportSuccess's test.
  std::array<bool, 2> failing{};
  // Lets every successful write skip the lock while nothing fails.
  std::atomic<bool> anyFailing{false};
  Listener listener;
  std::optional<std::string> untold;
};

HealthState& State() {
  static HealthState state;
  return state;
}

void Keep(const std::string& notice) {
  HealthState& state = State();
  std::lock_guard lock(state.mutex);
  // Replaces an older untold notice, so just the latest one waits.
  state.untold = notice;
}
}  // namespace

std::string NoticeFor(std::string_view reason) { return "progress cannot be saved: " + std::string(reason); }

std::string ReasonFor(int errorNumber) {
  if (errorNumber == ENOSPC || errorNumber == EDQUOT) return "disk full";
  if (errorNumber == EIO) return "disk I/O error";
  return std::error_code(errorNumber, std::generic_category()).message();
}

bool ReportFailure(Source source, std::string_view reason) {
  HealthState& state = State();
  Listener listener;
  std::string notice;
  {
    std::lock_guard lock(state.mutex);
    // With Store already failing, a failure of Records is marked but returns false and makes no
    // second notice.
    const bool wasFailing = state.anyFailing;
    state.failing[static_cast<std::size_t>(source)] = true;
    state.anyFailing = true;
    if (wasFailing) return false;
    notice = NoticeFor(reason);
    if (!state.listener) {
      state.untold = notice;
      return true;
    }
    listener = state.listener;
  }
  // Told outside the lock: the listener may write to the store again.
  if (!listener(notice)) Keep(notice);
  return true;
}

void ReportSuccess(Source source) {
  HealthState& state = State();
  if (!state.anyFailing) return;
  std::lock_guard lock(state.mutex);
  state.failing[static_cast<std::size_t>(source)] = false;
  state.anyFailing = state.failing[0] || state.failing[1];
}

bool Failing() { return State().anyFailing; }

void SetListener(Listener listener) {
  HealthState& state = State();
  std::optional<std::string> untold;
  {
    std::lock_guard lock(state.mutex);
    state.listener = std::move(listener);
    // An empty listener leaves the untold notice waiting.
    if (state.listener) untold.swap(state.untold);
    if (!untold) return;
    // The parameter was moved from above, so it is filled again for the call outside the lock.
    listener = state.listener;
  }
  if (!listener(*untold)) Keep(*untold);
}

// The listener stays set.
void Reset() {
  HealthState& state = State();
  std::lock_guard lock(state.mutex);
  state.failing = {};
  state.anyFailing = false;
  state.untold.reset();
}

}  // namespace engine::SaveHealth
