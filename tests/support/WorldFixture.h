#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/World.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace testing_support {

// A fresh world per test, stepped at a fixed frame step with a seeded random source.
class WorldFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine::Random::InitState(1234);
    world_ = std::make_unique<engine::World>();
  }
  void TearDown() override { world_.reset(); }

  engine::World& world() { return *world_; }
  engine::Scene& scene() { return world_->scene(); }
  void Frames(int n) { world_->StepFrames(n, kFrame); }
  void Seconds(float s) { world_->StepSeconds(s, kFrame); }

  engine::LogCapture log_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace testing_support
