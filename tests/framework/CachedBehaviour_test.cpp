/*
 * Checks that the component fills its cached node and object pointers in its creation hook, which
 * waits for the object to be active; until then both are null and must not be followed.
 */
#include "framework/CachedBehaviour.h"

#include <gtest/gtest.h>

#include "support/WorldFixture.h"

namespace {

using CachedBehaviourTest = test_support::WorldFixture;

TEST_F(CachedBehaviourTest, CachesItsNodeAndObjectWhenCreated) {
  engine::SceneObject& object = scene().CreateObject("crate");
  object.SetActive(false);  // no creation hook until the object is active
  auto& cached = object.AddComponent<KORVEL::CachedBehaviour>();
  EXPECT_EQ(cached.CachedNode, nullptr);
  EXPECT_EQ(cached.CachedSceneObject, nullptr);

  object.SetActive(true);
  EXPECT_EQ(cached.CachedNode, &object.node());
  EXPECT_EQ(cached.CachedSceneObject, &object);
}

}  // namespace
