#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "platform/app/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/Navigation.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/scene/Scene.h"
#include "support/WorldFixture.h"

namespace nav_test {

using engine::Vec3;

// The world fixture with helpers that lay out boxes of level geometry and place agents.
class NavFixture : public test_support::WorldFixture {
 protected:
  engine::NavigationWorld& navigation() { return world().navigation(); }

  // A walkable box from `min` to `max`, placed by its node (the box is centred on the node).
  engine::SceneObject& Floor(const char* name, const Vec3& min, const Vec3& max) {
    engine::SceneObject& object = scene().CreateObject(name);
    object.node().SetPosition((min + max) * 0.5f);
    object.AddComponent<engine::NavWalkable>().SetBox(Vec3(0.0f), max - min);
    return object;
  }

  engine::SceneObject& Obstacle(const char* name, const Vec3& min, const Vec3& max) {
    engine::SceneObject& object = scene().CreateObject(name);
    object.node().SetPosition((min + max) * 0.5f);
    auto& obstacle = object.AddComponent<engine::NavObstacle>();
    obstacle.SetSize(max - min);
    return object;
  }

  engine::NavMeshAgent& Agent(const Vec3& at, const char* name = "agent") {
    engine::SceneObject& object = scene().CreateObject(name);
    object.node().SetPosition(at);
    return object.AddComponent<engine::NavMeshAgent>();
  }

  static Vec3 PositionOf(const engine::NavMeshAgent& agent) { return agent.node().position(); }
  // Distance on the ground plane: the surface sits up to one cell height above the geometry.
  static float Flat(const Vec3& a, const Vec3& b) { return engine::Distance(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z)); }
  // Whether `y` is on the surface built over geometry whose top is at `top`.
  bool OnTop(float y, float top) { return y >= top - 0.001f && y <= top + navigation().settings().cellHeight + 0.001f; }

  // Steps frames until `done()` holds, calling `eachFrame` after every frame; returns the frames
  // stepped, or -1 when `limit` frames pass first.
  int FramesUntil(const std::function<bool()>& done, int limit, const std::function<void()>& eachFrame = {}) {
    for (int frame = 1; frame <= limit; ++frame) {
      world().Step(kFrame);
      if (eachFrame) eachFrame();
      if (done()) return frame;
    }
    return -1;
  }

  // An agent halts within 5 cm past its stopping distance.
  static constexpr float kArrivalAccuracy = 0.06f;
  static bool Arrived(const engine::NavMeshAgent& agent) {
    return !agent.pathPending() && agent.remainingDistance() <= agent.stoppingDistance() + kArrivalAccuracy &&
           engine::Magnitude(agent.velocity()) < 0.05f;
  }
};

}  // namespace nav_test
