#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/World.h"
#include "platform/core/Log.h"
#include "support/TempFolder.h"

namespace test_support {

// A fresh world per test, stepped at a fixed frame step, in a process started afresh (see
// StartProcessAfresh), with the data folder in a temporary folder of its own.
class WorldFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override;
  void TearDown() override;

  engine::World& world() { return *world_; }
  engine::Scene& scene() { return world_->scene(); }
  void Frames(int n) { world_->StepFrames(n, kFrame); }
  void Seconds(float s) { world_->StepSeconds(s, kFrame); }

  engine::LogCapture log_;
  std::unique_ptr<TempFolder> data_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace test_support
