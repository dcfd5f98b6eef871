#include "platform/render/ParticleEffect.h"

#include <gtest/gtest.h>

#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {
// An effect with a child effect and a grandchild effect under a node that has none.
class ParticleEffectTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    SceneObject& root = scene().CreateObject("blast");
    SceneObject& plain = scene().CreateObject("plain", &root.node());
    root_ = &root.AddComponent<ParticleEffect>();
    child_ = &scene().CreateObject("smoke", &root.node()).AddComponent<ParticleEffect>();
    grandchild_ = &scene().CreateObject("sparks", &plain.node()).AddComponent<ParticleEffect>();
  }
  ParticleEffect* root_ = nullptr;
  ParticleEffect* child_ = nullptr;
  ParticleEffect* grandchild_ = nullptr;
};
}  // namespace

TEST_F(ParticleEffectTest, WithChildrenReachesEveryEffectBelow) {
  root_->Play(false);
  EXPECT_TRUE(root_->isPlaying());
  EXPECT_FALSE(child_->isPlaying());
  root_->Play(true);
  EXPECT_TRUE(child_->isPlaying());
  EXPECT_TRUE(grandchild_->isEmitting());
  child_->Stop(true);
  EXPECT_TRUE(root_->isPlaying()) << "children never reach up";
  EXPECT_TRUE(grandchild_->isPlaying()) << "not below the smoke";
}

TEST_F(ParticleEffectTest, StoppingKeepsOrClearsTheLiveParticles) {
  for (ParticleEffect* effect : {root_, child_, grandchild_}) {
    effect->Play();
    effect->Emit(4);
  }
  root_->Stop(true, StopBehavior::StopEmitting);
  EXPECT_FALSE(grandchild_->isEmitting());
  EXPECT_EQ(grandchild_->particleCount(), 4);
  root_->Stop(true, StopBehavior::StopEmittingAndClear);
  EXPECT_EQ(root_->particleCount(), 0);
  EXPECT_EQ(grandchild_->particleCount(), 0);

  child_->Play();
  child_->Emit(2);
  child_->Clear();
  EXPECT_EQ(child_->particleCount(), 0);
  EXPECT_TRUE(child_->isPlaying()) << "clearing does not stop";
}
