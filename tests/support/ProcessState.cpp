/*
 * Puts process-wide state back to one fixed starting point: the random source gets the same
 * constant seed on each call, so its draws repeat, and the services and game statics are reset.
 */
#include "support/ProcessState.h"

#include "framework/GameStatics.h"
#include "platform/core/Random.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Haptics.h"
#include "platform/sdk/ReviewService.h"
#include "platform/sdk/WebLinks.h"

namespace test_support {

void StartProcessAfresh() {
  engine::Random::InitState(1234);
  engine::Haptics::Reset();
  engine::ReviewService::Reset();
  engine::WebLinks::Reset();
  engine::AdNetwork::Reset();
  engine::Analytics::Reset();
  engine::SocialSdk::Reset();
  engine::Device::Reset();
  KORVEL::GameStatics::Reset();
}

}  // namespace test_support
