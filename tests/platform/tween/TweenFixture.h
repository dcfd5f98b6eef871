#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "platform/scene/Scene.h"
#include "platform/tween/Tweens.h"
#include "support/WorldFixture.h"

namespace tween_test {

// The world fixture (each world has a tween pool of its own) with objects to tween.
class TweenFixture : public test_support::WorldFixture {
 protected:
  engine::SceneObject& MakeObject(const char* name = "thing", const engine::Vec3& at = engine::Vec3(0.0f)) {
    engine::SceneObject& object = scene().CreateObject(name);
    object.node().SetPosition(at);
    return object;
  }

  // Steps frames until `done()` holds; returns the number of frames stepped, or -1 after `limit`.
  int FramesUntil(const std::function<bool()>& done, int limit = 10000) {
    for (int frame = 1; frame <= limit; ++frame) {
      world().Step(kFrame);
      if (done()) return frame;
    }
    return -1;
  }
};

}  // namespace tween_test
