// Worlds keep their run-time state to themselves: a second one can load and play the shipped game
// while the first waits, and the first then plays on as if it had been alone.
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/EngineTypes.h"
#include "platform/app/World.h"
#include "platform/core/Context.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/NodeTweens.h"
#include "support/GameSceneFixture.h"

using namespace engine;

namespace {

// Runs one small physics and tween scene twice and compares where things end up: first in a world
// alone, then in the fixture's world with a second world playing the shipped game halfway through.
// Both runs take 60 frames, so positions must match exactly, and state leaking between worlds
// would show as a difference. That holds only while the fixture's Frames steps by this same
// length.
constexpr float kFrame = 1.0f / 60.0f;

// A ball dropping onto a floor and a box sliding 4 m along x in 2 s.
struct DropScene {
  // The floor is 1 m thick and centred at y = -0.5, so its top lies at y = 0. The slider gets no
  // collider or body, so the tween alone moves it.
  explicit DropScene(World& world) {
    Scene& scene = world.scene();
    SceneObject& floor = scene.CreateObject("floor");
    floor.node().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    floor.AddComponent<BoxCollider>().SetSize(Vec3(20.0f, 1.0f, 20.0f));
    ball = &scene.CreateObject("ball");
    ball->node().SetPosition(Vec3(0.0f, 5.0f, 0.0f));
    ball->AddComponent<SphereCollider>().SetRadius(0.5f);
    ball->AddComponent<Rigidbody>();
    slider = &scene.CreateObject("slider");
    Tweens::Move(slider->node(), Vec3(4.0f, 0.0f, 0.0f), 2.0f);
  }
  Vec3 ballAt() const { return ball->node().position(); }
  Vec3 sliderAt() const { return slider->node().position(); }

  // The scene owns both objects, so a DropScene must not be used after its world is gone.
  SceneObject* ball;
  SceneObject* slider;
};

class SecondWorld : public test_support::GameSceneFixture {};

TEST_F(SecondWorld, PlaysTheShippedGameWhileTheFirstWaitsAndLeavesTheFirstAsIfAlone) {
  Vec3 aloneBall;
  Vec3 aloneSlider;
  {
    World alone;
    DropScene drop(alone);
    alone.StepFrames(60, kFrame);
    aloneBall = drop.ballAt();
    aloneSlider = drop.sliderAt();
  }

  DropScene drop(world());
  Frames(30);
  {
    World second;
    ASSERT_GT(reflect::LoadAllSceneFiles(second), 0u);
    ASSERT_TRUE(second.LoadSceneNow("Game"));
    // 240 frames are 4 s, longer than the slider's 2 s tween, so steps leaking into the first
    // world would carry the slider to its end.
    second.StepFrames(240, kFrame);
    EXPECT_EQ(second.context().clock.frameCount, 240);
    EXPECT_GT(second.context().Find<RenderRegistry>()->meshRenderers.items().size(), 10u) << "the level is drawn";
    EXPECT_NE(second.context().Find<PhysicsWorld>(), world().context().Find<PhysicsWorld>());
  }
  EXPECT_EQ(Context::Current(), &world().context()) << "the first world is current again";
  Frames(30);

  // 30 frames before the second world and 30 after, with none of its 240 counted.
  EXPECT_EQ(Time::frameCount(), 60);
  EXPECT_EQ(drop.ballAt(), aloneBall);
  EXPECT_EQ(drop.sliderAt(), aloneSlider);
  // Equality alone would also hold if the slider had moved in neither run.
  EXPECT_GT(drop.sliderAt().x, 0.5f) << "the tween ran in its own world";
  EXPECT_TRUE(world().context().Find<RenderRegistry>()->meshRenderers.items().empty());
}

}  // namespace
