#include "support/WorldFixture.h"

#include "platform/core/Random.h"
#include "platform/sdk/Haptics.h"
#include "platform/sdk/ReviewService.h"

namespace test_support {

void WorldFixture::SetUp() {
  data_ = std::make_unique<TempFolder>();
  engine::Random::InitState(1234);
  engine::Haptics::Reset();
  engine::ReviewService::Reset();
  world_ = std::make_unique<engine::World>();
}

void WorldFixture::TearDown() {
  world_.reset();
  data_.reset();
}

}  // namespace test_support
