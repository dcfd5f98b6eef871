/*
 * Creates the world last and destroys it first, so the temporary data folder outlives it.
 */
#include "support/WorldFixture.h"

#include "support/ProcessState.h"

namespace test_support {

void WorldFixture::SetUp() {
  data_ = std::make_unique<TempFolder>();
  StartProcessAfresh();
  world_ = std::make_unique<engine::World>();
}

void WorldFixture::TearDown() {
  world_.reset();
  data_.reset();
}

}  // namespace test_support
