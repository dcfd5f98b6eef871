/*
 * Checks the ids in AnimatorParams against the controller assets of the shipped game. A table
 * pairs an id with the controller it is set on and the kind it is set as; the test loads that
 * controller, hashes its parameter names and looks for one that agrees in both hash and kind. The
 * shipped assets have to be in use before the first load and are dropped again at the end.
 */
#include "framework/AnimatorParams.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/reflect/AssetDatabase.h"
#include "support/GameSceneFixture.h"

using KORVEL::AnimatorParams;
using engine::AnimatorParameterType;

namespace {

// Every id the game sets is a parameter of the controller it sets it on, of the kind it sets.
TEST(AnimatorParams, EachIdNamesAParameterOfItsControllerOfTheKindTheGameSets) {
  constexpr const char* kHumanoid = "anim/Humanoid.controller.json";
  constexpr const char* kTransition = "prefabs/levels/Transition.controller.json";
  const struct {
    int id;
    const char* controller;
    AnimatorParameterType type;
  } params[] = {
      {AnimatorParams::Move, kHumanoid, AnimatorParameterType::Bool},
      {AnimatorParams::Fall, kHumanoid, AnimatorParameterType::Bool},
      {AnimatorParams::Hang, kHumanoid, AnimatorParameterType::Bool},
      {AnimatorParams::Climb, kHumanoid, AnimatorParameterType::Trigger},
      {AnimatorParams::Jump, kHumanoid, AnimatorParameterType::Bool},
      {AnimatorParams::Throw, kHumanoid, AnimatorParameterType::Bool},
      {AnimatorParams::Sit, kHumanoid, AnimatorParameterType::Bool},
      {AnimatorParams::CannonFire, kHumanoid, AnimatorParameterType::Trigger},
      {AnimatorParams::CannonKnock, kHumanoid, AnimatorParameterType::Trigger},
      {AnimatorParams::Wave, kHumanoid, AnimatorParameterType::Bool},
      {AnimatorParams::Dance, kHumanoid, AnimatorParameterType::Bool},
      {AnimatorParams::Start, kTransition, AnimatorParameterType::Trigger},
  };
  test_support::UseShippedGame();
  // Collects the ids so that two constants with the same value are caught after the loop; the
  // lookup alone would pass both if their rows ask for the same kind on the same controller.
  std::set<int> distinct;
  for (const auto& p : params) {
    const auto* controller = engine::reflect::AssetDatabase::Load<engine::AnimatorController>(p.controller);
    ASSERT_NE(controller, nullptr) << p.controller;
    // Stays empty unless hash and kind both match, so a Bool parameter in a row that asks for a
    // Trigger counts as missing.
    std::string found;
    for (const engine::AnimatorParameter& parameter : controller->parameters())
      if (engine::AnimatorHash(parameter.name) == p.id && parameter.type == p.type) found = parameter.name;
    EXPECT_FALSE(found.empty()) << "id " << p.id << " is no " << engine::AnimatorParameterTypeName(p.type)
                                << " parameter of " << p.controller;
    distinct.insert(p.id);
  }
  EXPECT_EQ(distinct.size(), std::size(params));
  test_support::ForgetShippedAssets();
}

}  // namespace
