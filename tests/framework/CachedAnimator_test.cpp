/*
 * Checks that a driver component passes parameter changes, rebinds and state queries on to the
 * animator it points at. The fixture puts both on one object, with one parameter of each kind and
 * two layers, and the tests compare what the driver was told with what the animator holds. Without
 * an animator the calls do nothing, return defaults and log one error.
 */
#include "framework/CachedAnimator.h"

#include <gtest/gtest.h>

#include "support/WorldFixture.h"

using engine::Animator;
using engine::AnimatorParameterType;
using engine::LogLevel;
using KORVEL::CachedAnimator;

namespace {

// True if PlayAnim takes an Arg after the id. The requires expression turns a call that does not
// compile into false instead of an error.
template <class Arg>
constexpr bool kPlayable = requires(CachedAnimator& c, const int& id, Arg arg) {
  c.PlayAnim(id, arg);
};
static_assert(kPlayable<bool> && kPlayable<int> && kPlayable<float>);
// A pointer converts to bool implicitly in C++, so a plain bool overload would accept a text and
// set the parameter to true.
static_assert(!kPlayable<const char*>, "a text must not turn into a bool parameter");

const int kMove = Animator::StringToHash("Move");
const int kJump = Animator::StringToHash("Jump");
const int kLevel = Animator::StringToHash("Level");
const int kSpeed = Animator::StringToHash("Speed");

class CachedAnimatorTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::SceneObject& hero = scene().CreateObject("Hero");
    anim_ = &hero.AddComponent<Animator>();
    // Each id has one kind, so an overload that picked the wrong setter would log a warning.
    anim_->AddParameter("Move", AnimatorParameterType::Bool);
    anim_->AddParameter("Jump", AnimatorParameterType::Trigger);
    // The default of 1 lets a test tell a return to the default from a reset to zero.
    anim_->AddParameter("Level", AnimatorParameterType::Int, 1.0);
    anim_->AddParameter("Speed", AnimatorParameterType::Float);
    anim_->SetDefaultState(0, "Idle");
    // AddLayer returns the index of the new layer, which the tests query as layer 1.
    anim_->SetDefaultState(anim_->AddLayer("Upper", 1.0f), "Wave");
    driver_ = &hero.AddComponent<CachedAnimator>();
    driver_->_anim = anim_;
  }

  Animator* anim_ = nullptr;
  CachedAnimator* driver_ = nullptr;
};

TEST_F(CachedAnimatorTest, EachOverloadSetsItsOwnKindOfParameter) {
  driver_->PlayAnim(kMove, true);
  driver_->PlayAnim(kLevel, 3);
  driver_->PlayAnim(kSpeed, 2.5f);
  driver_->PlayAnim(kJump);
  EXPECT_TRUE(anim_->GetBool(kMove));
  EXPECT_TRUE(driver_->GetBool(kMove));
  EXPECT_EQ(anim_->GetInteger(kLevel), 3);
  EXPECT_FLOAT_EQ(anim_->GetFloat(kSpeed), 2.5f);
  EXPECT_TRUE(anim_->GetTrigger(kJump));
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0u);
}

TEST_F(CachedAnimatorTest, RebindAndStateInfoReachTheAnimator) {
  driver_->PlayAnim(kMove, true);
  driver_->PlayAnim(kLevel, 5);
  driver_->Rebind();
  EXPECT_FALSE(driver_->GetBool(kMove));
  EXPECT_EQ(anim_->GetInteger(kLevel), 1);
  EXPECT_TRUE(driver_->GetAnimStateInfo(0).IsName("Idle"));
  EXPECT_TRUE(driver_->GetAnimStateInfo(1).IsName("Wave"));
}

TEST_F(CachedAnimatorTest, WithoutAnAnimatorCallsDoNothingAndTheFaultIsLoggedOnce) {
  // The driver was already wired, so this covers a reference that has gone dead, not one that was
  // never set.
  scene().Destroy(*anim_);
  driver_->PlayAnim(kMove, true);
  driver_->PlayAnim(kJump);
  driver_->Rebind();
  EXPECT_FALSE(driver_->GetBool(kMove));
  EXPECT_EQ(driver_->GetAnimStateInfo(0).shortNameHash, 0);
  // Five calls have met the missing animator, yet the whole log must be this single line.
  EXPECT_EQ(log_.Lines(),
            (std::vector<engine::LogLine>{{LogLevel::Error, "CachedAnimator on 'Hero' has no animator to drive."}}));
}

}  // namespace
