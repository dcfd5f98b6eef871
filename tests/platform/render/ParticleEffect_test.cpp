/*
 * Steps particle effects through the fixture's fixed frames and checks their play state, their
 * particle counts and how particles move and fade. One fixture builds a small tree of effects for
 * calls that spread to children; the other makes a single quiet effect to which a test adds just
 * what it measures. Emit creates particles at once, while rates, bursts and ageing advance as the
 * world steps. Emitting and playing are separate states: an effect that no longer emits keeps
 * playing until its last particle dies.
 */
#include "platform/render/ParticleEffect.h"

#include <gtest/gtest.h>

#include "platform/scene/SceneObject.h"
#include "support/AllocationCounter.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {
// An effect with a child effect and a grandchild effect under a node that has none.
class ParticleEffectTest : public test_support::WorldFixture {
 protected:
  // The sparks hang below the blast but not below the smoke, so a test can tell which subtree a
  // call reached. The node between has no effect, and a walk down the tree must not end there.
  void SetUp() override {
    WorldFixture::SetUp();
    SceneObject& root = scene().CreateObject("blast");
    SceneObject& plain = scene().CreateObject("plain", &root.node());
    root_ = &root.AddComponent<ParticleEffect>();
    child_ = &scene().CreateObject("smoke", &root.node()).AddComponent<ParticleEffect>();
    grandchild_ = &scene().CreateObject("sparks", &plain.node()).AddComponent<ParticleEffect>();
  }
  // The scene owns the effects; these pointers only refer to them.
  ParticleEffect* root_ = nullptr;
  ParticleEffect* child_ = nullptr;
  ParticleEffect* grandchild_ = nullptr;
};
}  // namespace

TEST_F(ParticleEffectTest, WithChildrenReachesEveryEffectBelow) {
  // Without children the call stays on the root. The second call reaches the others even though
  // the root is already playing.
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
  // No frame is stepped in this test, so particles neither age nor appear by rate, and the counts
  // change only through the calls made here.
  EXPECT_EQ(grandchild_->particleCount(), 4);
  // The effects have already stopped emitting, yet this second stop must still clear what they
  // hold.
  root_->Stop(true, StopBehavior::StopEmittingAndClear);
  EXPECT_EQ(root_->particleCount(), 0);
  EXPECT_EQ(grandchild_->particleCount(), 0);

  child_->Play();
  child_->Emit(2);
  child_->Clear();
  EXPECT_EQ(child_->particleCount(), 0);
  EXPECT_TRUE(child_->isPlaying()) << "clearing does not stop";
}

TEST_F(ParticleEffectTest, ReplayingAPooledEffectWithItsChildrenAllocatesNothing) {
  // As an explosion from its pool: played with its children, shown a while, stopped and cleared.
  auto blast = [&] {
    root_->Play(true);
    for (ParticleEffect* effect : {root_, child_, grandchild_}) effect->Emit(6);
    Frames(5);
    root_->Stop(true, StopBehavior::StopEmittingAndClear);
  };
  // An unmeasured first run lets the effects get the memory they need; the ten measured runs must
  // manage with that.
  blast();
  const long allocations = test_support::AllocationsDuring([&] {
    for (int i = 0; i < 10; ++i) blast();
  });
  // Where the build cannot count allocations only this check falls away; the blasts still run and
  // the state below is still checked.
  if (test_support::kAllocationsCounted) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_FALSE(grandchild_->isEmitting());
  EXPECT_EQ(child_->particleCount(), 0);
}

namespace {
// One effect stepped at the fixture's 60 frames a second.
class ParticleTimingTest : public test_support::WorldFixture {
 protected:
  // Makes an effect that does nothing by itself: no rate, no speed, and a lifetime and duration of
  // 100 s, longer than any test here runs. Particles then come, move or die only through what the
  // test sets or calls.
  ParticleEffect& MakeEffect() {
    ParticleEffect& effect = scene().CreateObject("effect").AddComponent<ParticleEffect>();
    ParticleSettings& s = effect.settings();
    s.emissionRate = 0.0f;
    s.startSpeedMin = s.startSpeedMax = 0.0f;
    s.startLifetimeMin = s.startLifetimeMax = 100.0f;
    s.duration = 100.0f;
    return effect;
  }
  // Checks sit one frame before and one frame after the expected moment, so rounding in the summed
  // frame times cannot tip them over.
  static constexpr float kSlack = 1.0f / 60.0f;  // one frame
};
}  // namespace

TEST_F(ParticleTimingTest, RateEmitsOverTimeAndBurstsRepeatEachCycle) {
  ParticleEffect& steady = MakeEffect();
  steady.settings().emissionRate = 20.0f;
  ParticleEffect& pulses = MakeEffect();
  pulses.settings().duration = 0.5f;
  pulses.settings().bursts = {{0.0f, 3}, {0.25f, 2}};
  steady.Play();
  pulses.Play();
  Seconds(1.0f);
  EXPECT_NEAR(steady.particleCount(), 20, 1) << "20 a second, one frame of slack";
  // Cycles start at 0 and 0.5 (the one at 1.0 has not started within the slack): 2 x (3 + 2).
  EXPECT_NEAR(pulses.particleCount(), 10, 3);
  // At about 1.1 s the third cycle has given its 3 particles, making 13; its second burst is due
  // only at 1.25 s.
  Seconds(0.1f);
  EXPECT_EQ(pulses.particleCount(), 13) << "the third cycle's first burst";
}

TEST_F(ParticleTimingTest, ParticlesDieAtTheEndOfTheirLifetime) {
  ParticleEffect& effect = MakeEffect();
  effect.settings().startLifetimeMin = effect.settings().startLifetimeMax = 0.5f;
  // Emit is called without Play, so the effect has live particles but never emits by itself.
  effect.Emit(5);
  Seconds(0.5f - kSlack);
  EXPECT_EQ(effect.particleCount(), 5);
  EXPECT_TRUE(effect.isPlaying()) << "live particles keep a stopped effect playing";
  EXPECT_FALSE(effect.isEmitting());
  Seconds(2 * kSlack);
  EXPECT_EQ(effect.particleCount(), 0) << "gone within a frame of 0.5 s";
  EXPECT_FALSE(effect.isPlaying());
}

TEST_F(ParticleTimingTest, AnEffectThatDoesNotLoopStopsAfterItsDuration) {
  ParticleEffect& effect = MakeEffect();
  ParticleSettings& s = effect.settings();
  s.looping = false;
  s.duration = 1.0f;
  s.emissionRate = 10.0f;
  s.startLifetimeMin = s.startLifetimeMax = 0.25f;
  effect.Play();
  Seconds(1.0f - kSlack);
  EXPECT_TRUE(effect.isEmitting());
  Seconds(2 * kSlack);
  EXPECT_FALSE(effect.isEmitting()) << "done emitting within a frame of its duration";
  EXPECT_TRUE(effect.isPlaying());
  // This comes to about 1.27 s. A particle born just before the effect stopped at 1.0 s dies by
  // about 1.25 s.
  Seconds(0.25f);
  EXPECT_FALSE(effect.isPlaying()) << "its last particles lived 0.25 s more";
  effect.Play();
  EXPECT_TRUE(effect.isEmitting()) << "playing again starts a new cycle";
}

TEST_F(ParticleTimingTest, ParticlesFlyFallAndChangeOverTheirLife) {
  ParticleEffect& effect = MakeEffect();
  ParticleSettings& s = effect.settings();
  s.gravityModifier = 1.0f;
  s.startColor = Color{1, 0, 0, 1};
  s.endColor = Color{0, 0, 1, 0};
  s.startSizeMin = s.startSizeMax = 2.0f;
  s.endSize = 0.0f;
  s.startLifetimeMin = s.startLifetimeMax = 2.0f;
  s.maxParticles = 3;
  effect.node().SetPosition(Vec3(0, 10, 0));
  // Asks for two more than maxParticles allows; the surplus is dropped.
  effect.Emit(5);
  EXPECT_EQ(effect.particleCount(), 3) << "capped at maxParticles";
  Seconds(1.0f);
  const ParticleEffect::Particle& p = effect.particles().front();
  // With no starting speed, gravity alone moves the particle: 10 - 4.905 = 5.095. Adding velocity
  // in steps of 1/60 s can miss the exact fall by about 0.08, which the tolerance covers.
  EXPECT_NEAR(p.position.y, 10.0f - 0.5f * 9.81f, 0.2f) << "a free fall of one second";
  // One second is half of the 2 s life, so every value is halfway: red from 1 to 0, alpha from 1
  // to 0, size from 2 to 0.
  EXPECT_NEAR(effect.ColorOf(p).r, 0.5f, 0.02f);
  EXPECT_NEAR(effect.ColorOf(p).a, 0.5f, 0.02f);
  EXPECT_NEAR(effect.SizeOf(p), 1.0f, 0.02f);
}

TEST_F(ParticleTimingTest, ConeAndSphereShapesAimTheParticles) {
  ParticleEffect& cone = MakeEffect();
  cone.settings().startSpeedMin = cone.settings().startSpeedMax = 1.0f;
  cone.settings().shapeAngle = 20.0f;
  cone.node().SetEulerAngles(Vec3(-90, 0, 0));  // forward turned to +y
  cone.Emit(50);
  // The dot product of two unit vectors is the cosine of the angle between them, so staying within
  // 20 degrees of up means at least about 0.94.
  for (const auto& p : cone.particles())
    EXPECT_GE(glm::dot(Normalized(p.velocity), axis::up), std::cos(glm::radians(20.0f)) - 1e-4f);

  ParticleEffect& sphere = MakeEffect();
  sphere.settings().shape = ParticleShape::Sphere;
  sphere.settings().startSpeedMin = sphere.settings().startSpeedMax = 1.0f;
  sphere.Emit(200);
  // Random directions cancel out: the mean of 200 unit vectors is typically about 1 / sqrt(200) =
  // 0.07 long, half the limit. About 100 should point down, and a half sphere facing up would give
  // none.
  Vec3 sum(0.0f);
  int downward = 0;
  for (const auto& p : sphere.particles()) {
    EXPECT_NEAR(Magnitude(p.velocity), 1.0f, 1e-4f);
    sum += p.velocity;
    downward += p.velocity.y < 0.0f;
  }
  EXPECT_LT(Magnitude(sum) / 200.0f, 0.15f) << "every way alike";
  EXPECT_GT(downward, 60);
}
