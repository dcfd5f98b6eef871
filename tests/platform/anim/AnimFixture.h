#pragma once
// A world with a temporary asset folder for small clip and controller files, and a stick figure
// to play them on: Figure (the animator) > Hips (1 m up) > Arm, Leg.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/app/EngineTypes.h"
#include "platform/reflect/AssetDatabase.h"
#include "support/WorldFixture.h"

namespace anim_test {

// Degrees between two rotations (either sign of the quaternion).
inline float DegreesBetween(const engine::Quat& a, const engine::Quat& b) { return engine::Angle(a, b); }

class AnimFixture : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    root_ = data_->File("assets");
    std::filesystem::create_directories(root_);
    ::setenv("BASTION_ASSET_DIR", root_.c_str(), 1);
    engine::reflect::AssetDatabase::Reset();
    engine::reflect::RegisterEngineTypes();
  }
  void TearDown() override {
    engine::reflect::AssetDatabase::Reset();
    ::unsetenv("BASTION_ASSET_DIR");
    WorldFixture::TearDown();
  }

  // Writes `text` to `path` under the asset folder.
  void Write(std::string_view path, std::string_view text) {
    const std::filesystem::path full = std::filesystem::path(root_) / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full) << text;
  }

  // A one-bone clip holding `bone` at Euler angles `rotation` for 1 s, looping.
  void WritePose(std::string_view path, std::string_view bone, std::string_view rotation) {
    Write(path, R"({"type": "AnimationClip", "length": 1, "bones": {")" + std::string(bone) +
                    R"(": {"rotations": [{"time": 0, "rotation": )" + std::string(rotation) + "}]}}}");
  }

  engine::AnimatorController* Controller(std::string_view path) {
    return engine::reflect::AssetDatabase::Load<engine::AnimatorController>(path);
  }

  // The stick figure, its animator playing `controller`.
  engine::Animator& Figure(engine::AnimatorController* controller) {
    engine::SceneObject& figure = scene().CreateObject("Figure");
    hips_ = &scene().CreateObject("Hips", &figure.node()).node();
    hips_->SetLocalPosition({0.0f, 1.0f, 0.0f});
    arm_ = &scene().CreateObject("Arm", hips_).node();
    arm_->SetLocalPosition({0.2f, 0.3f, 0.0f});
    leg_ = &scene().CreateObject("Leg", hips_).node();
    engine::Animator& animator = figure.AddComponent<engine::Animator>();
    animator.SetController(controller);
    return animator;
  }

  std::string root_;
  engine::Node* hips_ = nullptr;
  engine::Node* arm_ = nullptr;
  engine::Node* leg_ = nullptr;
};

}  // namespace anim_test
