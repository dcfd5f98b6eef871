/*
 * Simulates the store with counters and a latency. A request takes the prepared error or a fresh
 * id, and a launch checks the id it is given against those issued. Both outcomes are settled at
 * the call and only shown later by the AsyncOperation.
 */
#include "platform/sdk/ReviewService.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
struct ReviewState {
  float latency = ReviewService::kDefaultLatency;
  ReviewError nextRequestError = ReviewError::None;
  int requests = 0;
  int launches = 0;
  // Ids 1..issued came from successful requests.
  std::uint32_t issued = 0;
};

ReviewState& State() {
  static ReviewState state;
  return state;
}
}  // namespace

ReviewRequest ReviewService::RequestReviewFlow() {
  ReviewState& state = State();
  ++state.requests;
  // Reading the error also clears it, so one prepared failure hits one request and uses up no id.
  const ReviewError error = std::exchange(state.nextRequestError, ReviewError::None);
  if (error != ReviewError::None) return ReviewRequest::Start(state.latency, error);
  return ReviewRequest::Start(state.latency, ReviewError::None, ReviewInfo{++state.issued});
}

ReviewLaunch ReviewService::LaunchReviewFlow(const ReviewInfo& info) {
  ReviewState& state = State();
  ++state.launches;
  // After two successful requests ids 1 and 2 pass, while 3 and 0, the default of ReviewInfo, give
  // InvalidRequest.
  const bool issued = info.id != 0 && info.id <= state.issued;
  return ReviewLaunch::Start(state.latency, issued ? ReviewError::None : ReviewError::InvalidRequest);
}

void ReviewService::SetLatency(float seconds) { State().latency = std::max(seconds, 0.0f); }
float ReviewService::Latency() { return State().latency; }
void ReviewService::SetNextRequestError(ReviewError error) { State().nextRequestError = error; }
int ReviewService::RequestCount() { return State().requests; }
int ReviewService::LaunchCount() { return State().launches; }

void ReviewService::Reset() {
  // Issued ids stay valid across a reset, as a real store would still honour them.
  const std::uint32_t issued = State().issued;
  State() = ReviewState{};
  State().issued = issued;
}

}  // namespace engine
