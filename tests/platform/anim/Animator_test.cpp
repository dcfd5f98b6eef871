/*
 * Exercises Animator through its parameters, layers and state queries on one object, "Hero", that
 * SetUp builds afresh for each test. Parameters are addressed by the hash of their name, so the
 * constants below have to be hashed from the same strings SetUp declares. Bad calls are judged
 * twice: the values must still be what they were, and the log gathered by the world fixture must
 * hold the expected warning. The tests of repeated misuse compare the whole log, which also shows
 * that a warning isn't given again.
 */
#include "platform/anim/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Published FNV-1a values: ids are stored in data files, so the hash must never change.
static_assert(Animator::StringToHash("") == -2128831035);
// The unsigned 32-bit hash is read as a signed int: 3826002220 for "a", less 2^32, is -468965076.
static_assert(Animator::StringToHash("a") == -468965076);
static_assert(Animator::StringToHash("foobar") == -1080231576);

const int kMove = Animator::StringToHash("Move");
const int kJump = Animator::StringToHash("Jump");
const int kLevel = Animator::StringToHash("Level");
const int kSpeed = Animator::StringToHash("Speed");
// Never declared by SetUp, so each use of it takes the path for unknown ids.
const int kMissing = Animator::StringToHash("Missing");

class AnimatorTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    anim_ = &scene().CreateObject("Hero").AddComponent<Animator>();
    // Defaults are passed as a double whatever the kind: 1.0 reads back as true here, and 3.0 as
    // the integer 3 for Level.
    anim_->AddParameter("Move", AnimatorParameterType::Bool, 1.0);
    anim_->AddParameter("Jump", AnimatorParameterType::Trigger, 1.0);  // triggers start cleared anyway
    anim_->AddParameter("Level", AnimatorParameterType::Int, 3.0);
    anim_->AddParameter("Speed", AnimatorParameterType::Float, 0.5);
    anim_->SetDefaultState(0, "Idle");
  }

  // Mirrors the values declared in SetUp; change both together. Tests call it after a refused
  // write or a Rebind to show that no parameter moved.
  void ExpectDefaults() const {
    EXPECT_TRUE(anim_->GetBool(kMove));
    EXPECT_FALSE(anim_->GetTrigger(kJump));
    EXPECT_EQ(anim_->GetInteger(kLevel), 3);
    EXPECT_FLOAT_EQ(anim_->GetFloat(kSpeed), 0.5f);
  }

  // The prefix carries the name of the object, so the expected texts hold only while SetUp calls
  // it "Hero".
  std::string Warning(std::string_view text) const { return "Animator on 'Hero': " + std::string(text); }

  Animator* anim_ = nullptr;
};

TEST_F(AnimatorTest, DeclaredParametersStartAtTheirDefaultsAndKeepWhatIsSet) {
  ExpectDefaults();
  anim_->SetBool(kMove, false);
  anim_->SetInteger(kLevel, -7);
  anim_->SetFloat(kSpeed, 2.25f);
  EXPECT_FALSE(anim_->GetBool(kMove));
  EXPECT_EQ(anim_->GetInteger(kLevel), -7);
  EXPECT_FLOAT_EQ(anim_->GetFloat(kSpeed), 2.25f);
  // Calls that match the declared kind must not warn.
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(AnimatorTest, TriggerStaysSetAcrossFramesUntilReset) {
  anim_->SetTrigger(kJump);
  Frames(3);
  EXPECT_TRUE(anim_->GetTrigger(kJump));
  anim_->ResetTrigger(kJump);
  EXPECT_FALSE(anim_->GetTrigger(kJump));
}

TEST_F(AnimatorTest, UnknownIdWarnsOncePerIdAndChangesNothing) {
  const int other = Animator::StringToHash("Other");
  // Nine calls, two setters and a getter in three rounds, share one unknown id and yield one
  // warning. The second id still gets its own, so the memory is kept per id.
  for (int i = 0; i < 3; ++i) {
    anim_->SetBool(kMissing, true);
    anim_->SetFloat(kMissing, 1.0f);
    EXPECT_FALSE(anim_->GetBool(kMissing));
  }
  anim_->SetTrigger(other);
  ExpectDefaults();
  EXPECT_EQ(log_.Lines(),
            (std::vector<LogLine>{
                {LogLevel::Warning, Warning("parameter id " + std::to_string(kMissing) + " does not exist.")},
                {LogLevel::Warning, Warning("parameter id " + std::to_string(other) + " does not exist.")}}));
}

TEST_F(AnimatorTest, WrongKindWarnsOnceAndLeavesTheValue) {
  anim_->SetFloat(kMove, 0.0f);
  anim_->SetFloat(kMove, 0.0f);
  anim_->SetInteger(kSpeed, 9);
  // Reading with the wrong kind also warns, and yields false.
  EXPECT_EQ(anim_->GetBool(kJump), false);  // a trigger is not a bool
  ExpectDefaults();
  EXPECT_EQ(log_.Lines(),
            (std::vector<LogLine>{{LogLevel::Warning, Warning("parameter 'Move' is a Bool, not a Float.")},
                                  {LogLevel::Warning, Warning("parameter 'Speed' is a Float, not a Int.")},
                                  {LogLevel::Warning, Warning("parameter 'Jump' is a Trigger, not a Bool.")}}));
}

TEST_F(AnimatorTest, RedeclaringAParameterKeepsTheFirstDeclaration) {
  // The id is the hash of the name, so even the refused declaration returns kLevel.
  EXPECT_EQ(anim_->AddParameter("Level", AnimatorParameterType::Float, 8.0), kLevel);
  EXPECT_EQ(anim_->GetInteger(kLevel), 3);
  EXPECT_TRUE(
      log_.Contains(LogLevel::Warning, Warning("parameter 'Level' is declared twice; the first declaration stays.")));
}

TEST_F(AnimatorTest, BaseLayerWeightIsFixedAndOtherWeightsAreClamped) {
  EXPECT_EQ(anim_->layerCount(), 1);
  const int upper = anim_->AddLayer("Upper", 0.25f);
  // The base layer exists from the start as index 0, so the first added layer gets 1.
  EXPECT_EQ(upper, 1);
  EXPECT_EQ(anim_->layerCount(), 2);
  EXPECT_FLOAT_EQ(anim_->GetLayerWeight(upper), 0.25f);

  // The write to layer 0 is ignored without a warning, as the empty log at the end shows.
  anim_->SetLayerWeight(0, 0.2f);
  EXPECT_FLOAT_EQ(anim_->GetLayerWeight(0), 1.0f);
  struct Case {
    float set;
    float read;
  };
  for (const Case c : {Case{0.6f, 0.6f}, Case{1.5f, 1.0f}, Case{-2.0f, 0.0f}}) {
    anim_->SetLayerWeight(upper, c.set);
    EXPECT_FLOAT_EQ(anim_->GetLayerWeight(upper), c.read) << "set " << c.set;
  }
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(AnimatorTest, LayerOutsideTheRangeWarnsOncePerIndex) {
  anim_->SetLayerWeight(2, 1.0f);
  // Index 2 was reported by the write above, so this read only returns 0 and adds no second
  // warning.
  EXPECT_FLOAT_EQ(anim_->GetLayerWeight(2), 0.0f);
  EXPECT_EQ(anim_->GetCurrentStateInfo(-1).shortNameHash, 0);
  EXPECT_EQ(log_.Lines(),
            (std::vector<LogLine>{{LogLevel::Warning, Warning("layer index 2 is out of range (1 layers).")},
                                  {LogLevel::Warning, Warning("layer index -1 is out of range (1 layers).")}}));
}

TEST_F(AnimatorTest, CurrentStateAnswersToItsShortNameAndFullPath) {
  const AnimatorStateInfo info = anim_->GetCurrentStateInfo(0);
  EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Idle"));
  EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base.Idle"));
  EXPECT_TRUE(info.IsName("Idle"));
  EXPECT_TRUE(info.IsName("Base.Idle"));
  EXPECT_FALSE(info.IsName("Run"));
  // The short name matches, but a path counts only with its own layer in front.
  EXPECT_FALSE(info.IsName("Upper.Idle"));

  const int upper = anim_->AddLayer("Upper", 1.0f);
  // A layer without a default state has no current state: both hashes are 0 and no name matches,
  // not even the empty one.
  const AnimatorStateInfo empty = anim_->GetCurrentStateInfo(upper);
  EXPECT_EQ(empty.shortNameHash, 0);
  EXPECT_EQ(empty.fullPathHash, 0);
  EXPECT_FALSE(empty.IsName(""));
  anim_->SetDefaultState(upper, "Wave");
  EXPECT_TRUE(anim_->GetCurrentStateInfo(upper).IsName("Upper.Wave"));
}

TEST_F(AnimatorTest, RebindRestoresParametersWeightsAndStates) {
  const int upper = anim_->AddLayer("Upper", 0.0f);
  anim_->SetDefaultState(upper, "Wave");
  anim_->SetBool(kMove, false);
  anim_->SetTrigger(kJump);
  anim_->SetInteger(kLevel, 10);
  anim_->SetFloat(kSpeed, 4.0f);
  // By now each parameter and the weight of the upper layer differ from their start values, so one
  // that Rebind skipped would show.
  anim_->SetLayerWeight(upper, 1.0f);

  anim_->Rebind();

  ExpectDefaults();
  EXPECT_FLOAT_EQ(anim_->GetLayerWeight(0), 1.0f);
  // The weight goes back to the 0 given to AddLayer, not to full weight.
  EXPECT_FLOAT_EQ(anim_->GetLayerWeight(upper), 0.0f);
  EXPECT_TRUE(anim_->GetCurrentStateInfo(0).IsName("Idle"));
  EXPECT_TRUE(anim_->GetCurrentStateInfo(upper).IsName("Wave"));
}

}  // namespace
