/*
 * Checks a simulated review prompt whose requests and launches complete only as the test's clock
 * moves on. NextFrame adds one frame to the unscaled time, and FramesUntilDone keeps stepping
 * until an operation reports that it is done. A launch takes the result of a finished request, so
 * the order is request, wait, launch, wait. Latency, injected error and counts belong to the
 * shared service, so it is reset around each test.
 */
#include "platform/sdk/ReviewService.h"

#include <gtest/gtest.h>

#include "platform/core/Context.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 120.0f;

class ReviewServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Clock().unscaledTime = 3.0f;  // a request made some time into the run
    ReviewService::Reset();
  }
  void TearDown() override { ReviewService::Reset(); }

  // A clock of the test's own, with no world around it.
  Context context_;
  Context::Scope running_{context_};

  static void NextFrame() { Time::Clock().unscaledTime += kFrame; }

  // Frames stepped until `operation` is done; -1 when it is not done after `limit` frames.
  template <typename Operation>
  static int FramesUntilDone(const Operation& operation, int limit = 1000) {
    // Looks before it steps, so 0 means done already and -1 means never within the limit. Callers
    // that assert a count above 0 therefore rule out both.
    for (int frames = 0; frames <= limit; ++frames) {
      if (operation.IsDone()) return frames;
      NextFrame();
    }
    return -1;
  }
};

TEST_F(ReviewServiceTest, RequestCompletesAfterTheLatencyNeverAtOnce) {
  struct Case {
    float latency;
    int frames;  // the first frame at or past the latency
  };
  // The counts are the latency times 120 frames a second: 0.5 s gives 60, and 12 fits a default of
  // 0.1 s, so it must change with that default. A latency of 0 still takes one frame.
  const Case cases[] = {{0.0f, 1}, {ReviewService::kDefaultLatency, 12}, {0.5f, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latency);
    ReviewService::SetLatency(c.latency);
    const ReviewRequest request = ReviewService::RequestReviewFlow();
    EXPECT_FALSE(request.IsDone()) << "never on the frame it was asked";
    const int frames = FramesUntilDone(request);
    // One frame of slack for the rounding of the clock.
    EXPECT_GE(frames, c.frames);
    EXPECT_LE(frames, c.frames + 1);
    EXPECT_EQ(request.Error(), ReviewError::None);
    // An id of 0 means no result, as before completion or after an error.
    EXPECT_NE(request.Result().id, 0u);
  }
  EXPECT_EQ(ReviewService::RequestCount(), 3);
}

TEST_F(ReviewServiceTest, RequestThenLaunchAsTheReviewRoutineDoes) {
  const ReviewRequest request = ReviewService::RequestReviewFlow();
  const ReviewRequest copy = request;
  EXPECT_EQ(request.Result().id, 0u) << "no result before completion";
  ASSERT_GT(FramesUntilDone(request), 0);
  EXPECT_TRUE(copy.IsDone()) << "copies share one state";

  const ReviewLaunch launch = ReviewService::LaunchReviewFlow(request.Result());
  EXPECT_FALSE(launch.IsDone());
  ASSERT_GT(FramesUntilDone(launch), 0);
  EXPECT_EQ(launch.Error(), ReviewError::None);
  EXPECT_EQ(ReviewService::RequestCount(), 1);
  EXPECT_EQ(ReviewService::LaunchCount(), 1);
}

TEST_F(ReviewServiceTest, InjectedErrorFailsOnlyTheNextRequestAndShowsOnCompletion) {
  ReviewService::SetNextRequestError(ReviewError::NetworkError);
  const ReviewRequest failing = ReviewService::RequestReviewFlow();
  const ReviewRequest next = ReviewService::RequestReviewFlow();
  EXPECT_EQ(failing.Error(), ReviewError::None) << "the outcome is not known before completion";

  ASSERT_GT(FramesUntilDone(failing), 0);
  EXPECT_EQ(failing.Error(), ReviewError::NetworkError);
  EXPECT_EQ(failing.Result().id, 0u);
  // Both were requested on the same frame with the same latency, so the second is done without
  // further steps.
  EXPECT_TRUE(next.IsDone());
  EXPECT_EQ(next.Error(), ReviewError::None);
  EXPECT_EQ(ReviewService::RequestCount(), 2);

  // The failed request's result has id 0. The launch still takes its time and reports the error
  // only on completion.
  const ReviewLaunch launch = ReviewService::LaunchReviewFlow(failing.Result());
  ASSERT_GT(FramesUntilDone(launch), 0);
  EXPECT_EQ(launch.Error(), ReviewError::InvalidRequest);
}

TEST_F(ReviewServiceTest, DefaultHandleIsNeverDone) {
  const ReviewRequest empty;
  // A default handle belongs to no request, so a loop waiting on it without a limit would not end.
  EXPECT_EQ(FramesUntilDone(empty, 100), -1);
  EXPECT_EQ(empty.Error(), ReviewError::None);
}

}  // namespace
}  // namespace engine
