/*
 * Checks that each listed parameter id equals the animator's hash of its name, so an id paired
 * with the wrong name fails.
 */
#include "framework/AnimatorParams.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/anim/Animator.h"

using KORVEL::AnimatorParams;

TEST(AnimatorParams, EachIdIsTheHashOfItsOwnNameAndAllDiffer) {
  const struct {
    int id;
    const char* name;
  } params[] = {
      {AnimatorParams::Move, "Move"},
      {AnimatorParams::Start, "Start"},
      {AnimatorParams::Fall, "Fall"},
      {AnimatorParams::Hang, "Hang"},
      {AnimatorParams::Climb, "Climb"},
      {AnimatorParams::Jump, "Jump"},
      {AnimatorParams::Throw, "Throw"},
      {AnimatorParams::Sit, "Sit"},
      {AnimatorParams::CannonFire, "CannonFire"},
      {AnimatorParams::CannonKnock, "CannonKnock"},
      {AnimatorParams::Wave, "Wave"},
      {AnimatorParams::Dance, "Dance"},
  };
  std::set<int> distinct;
  for (const auto& p : params) {
    EXPECT_EQ(p.id, engine::Animator::StringToHash(p.name)) << p.name;
    distinct.insert(p.id);
  }
  // The set drops duplicates, so it matches the table's size only if no two ids collide; colliding
  // ids would address the same parameter.
  EXPECT_EQ(distinct.size(), std::size(params));
}
