#pragma once
#include <cstdint>

#include "platform/sdk/AsyncOperation.h"

namespace engine {

enum class ReviewError : std::uint8_t {
  None,
  ServiceUnavailable,
  NetworkError,
  // The launch was given information that no successful request produced.
  InvalidRequest,
};

// What a successful review-flow request hands to the launch.
struct ReviewInfo {
  std::uint32_t id = 0;
};

using ReviewRequest = AsyncOperation<ReviewInfo, ReviewError>;
using ReviewLaunch = AsyncOperation<void, ReviewError>;

// The in-app store review, simulated: there is no store on a desktop. A request and a launch
// each complete after the latency of unscaled time (never on the frame they were made), and the
// service records how often each was asked for. Main thread only.
class ReviewService {
 public:
  static constexpr float kDefaultLatency = 0.1f;

  static ReviewRequest RequestReviewFlow();
  static ReviewLaunch LaunchReviewFlow(const ReviewInfo& info);

  static void SetLatency(float seconds);
  static float Latency();
  // The next request (only) fails with `error`.
  static void SetNextRequestError(ReviewError error);
  static int RequestCount();
  static int LaunchCount();
  // Default latency, no pending error, counts at zero.
  static void Reset();
};

}  // namespace engine
