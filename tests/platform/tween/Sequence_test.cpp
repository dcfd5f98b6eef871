/*
 * Builds sequences out of tweens, pauses, callbacks and other sequences, then steps the game and
 * checks when each part ran, in which order and where the values ended. Callbacks made by the
 * fixture write a name and the game time into a journal, which the tests read back afterwards. The
 * cases also cover loops, killing and completing, a target destroyed midway, and the tweens a
 * sequence refuses. Timed checks allow about one frame, since things happen only when a frame is
 * stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "platform/core/Time.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"

using namespace engine;

namespace {
// Start times are checked to one frame of slack.
constexpr float kSlack = 1.0f / 60.0f + 1e-4f;

// Keeps the journal as two lists that grow together: entry i of the times belongs to entry i of
// the names, so both must be appended in the same callback.
class SequenceTest : public tween_test::TweenFixture {
 protected:
  // A journal line with the game time it was written at.
  std::function<void()> Note(const std::string& what) {
    // The name is copied into the callback because it runs long after the argument is gone; the
    // fixture is held by pointer and has to outlive the tweens.
    return [this, what] {
      journal.push_back(what);
      times.push_back(Time::time());
    };
  }
  float TimeOf(const std::string& what) const {
    for (std::size_t i = 0; i < journal.size(); ++i)
      if (journal[i] == what) return times[i];
    // No start time can be negative, so a missing entry fails the caller's time check.
    return -1.0f;
  }
  std::vector<std::string> journal;
  std::vector<float> times;
};
}  // namespace

TEST_F(SequenceTest, AppendedTweensRunOneAfterAnotherEachFromWhereThePreviousEnded) {
  SceneObject& mover = MakeObject("mover");
  Sequence s = Tweens::NewSequence();
  s.Append(
       Tweens::MoveX(mover.node(), 1.0f, 0.5f).SetEase(Ease::Linear).OnStart(Note("a start")).OnComplete(Note("a end")))
      .AppendCallback(Note("callback"))
      .Append(Tweens::MoveX(mover.node(), 3.0f, 0.5f)
                  .SetEase(Ease::Linear)
                  .OnStart(Note("b start"))
                  .OnComplete(Note("b end")))
      .OnComplete(Note("sequence end"));
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  EXPECT_EQ(Tweens::Count(), 1u) << "the tweens belong to the sequence";

  Seconds(0.75f);
  // The second move must read its start when its turn comes: 1 + (3 - 1) / 2 = 2. Had it kept the
  // 0 from when it was made, x would be 1.5 here. At 4 units a second the slack is one frame of
  // motion.
  EXPECT_NEAR(mover.node().position().x, 2.0f, 4.0f * kSlack) << "halfway from 1 to 3";
  Seconds(0.25f + kSlack);
  EXPECT_EQ(mover.node().position().x, 3.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a start", "a end", "callback", "b start", "b end", "sequence end"}));
  EXPECT_NEAR(TimeOf("b start"), 0.5f, kSlack);
  EXPECT_EQ(Tweens::Count(), 0u);
}

TEST_F(SequenceTest, JoinAndInsertPlaceTweensBesideOthers) {
  SceneObject& a = MakeObject("a");
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::MoveX(a.node(), 1.0f, 0.5f).OnStart(Note("move")))
      .Join(Tweens::Scale(a.node(), 2.0f, 0.25f).OnStart(Note("scale")))
      .AppendInterval(0.25f)
      .Append(Tweens::MoveY(a.node(), 1.0f, 0.25f).OnStart(Note("rise")))
      .Join(Tweens::Rotate(a.node(), Vec3(0.0f, 90.0f, 0.0f), 0.5f).OnStart(Note("turn")))
      .Insert(0.3f, Tweens::MoveZ(a.node(), 1.0f, 0.1f).SetDelay(0.1f).OnStart(Note("inserted")))
      .InsertCallback(0.6f, Note("at 0.6"));
  // The move fills 0 to 0.5 with the scale beside it, and the pause lasts to 0.75. The rise and
  // the turn both start there, and the longer turn ends at 0.75 + 0.5 = 1.25. The inserted tween
  // runs from 0.4 to 0.5 and adds no length.
  EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
  Seconds(1.25f + kSlack);
  // Tweens at the very start of the timeline begin in the first frame stepped, so one frame is the
  // earliest time they can note.
  EXPECT_NEAR(TimeOf("move"), kFrame, kSlack);
  EXPECT_NEAR(TimeOf("scale"), kFrame, kSlack);
  EXPECT_NEAR(TimeOf("inserted"), 0.4f, kSlack) << "its own delay counts inside the sequence";
  EXPECT_NEAR(TimeOf("at 0.6"), 0.6f, kSlack);
  EXPECT_NEAR(TimeOf("rise"), 0.75f, kSlack);
  EXPECT_NEAR(TimeOf("turn"), 0.75f, kSlack);
  EXPECT_EQ(a.node().position(), Vec3(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(a.node().localScale(), Vec3(2.0f));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, LoopsReplayTheTimeline) {
  struct Case {
    LoopType type;
    int loops;
    float endX;
    int callbacks;  // callbacks run on forward passes only
  };
  for (const Case c :
       {Case{LoopType::Restart, 3, 2.0f, 3}, Case{LoopType::Yoyo, 2, 0.0f, 1}, Case{LoopType::Yoyo, 3, 2.0f, 2}}) {
    SCOPED_TRACE(c.loops);
    Tweens::Reset();
    SceneObject& mover = MakeObject("mover");
    int calls = 0;
    int completions = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::MoveX(mover.node(), 1.0f, 0.25f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++calls; })
        .Append(Tweens::MoveX(mover.node(), 2.0f, 0.25f).SetEase(Ease::Linear));
    s.SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
    // One pass lasts 0.5 s, so this is 0.125 s into the second. At 4 units a second, Restart has
    // gone from 0 to 0.5, and Yoyo has come back from 2 to 1.5.
    Seconds(0.625f);  // an eighth into the second pass
    EXPECT_NEAR(mover.node().position().x, c.type == LoopType::Restart ? 0.5f : 1.5f, 4.0f * kSlack)
        << "the second pass plays the timeline again, or backward";
    Seconds(0.5f * c.loops - 0.625f + kSlack);
    EXPECT_EQ(mover.node().position().x, c.endX);
    // Yoyo with three loops goes forward, back and forward, so the callback runs twice; with two
    // loops it runs once.
    EXPECT_EQ(calls, c.callbacks);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(SequenceTest, KillingASequenceStopsItsTweensAndCompletingRunsTheRestInOrder) {
  for (const bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "complete" : "kill");
    Tweens::Reset();
    journal.clear();
    SceneObject& mover = MakeObject("mover");
    Sequence s = Tweens::NewSequence();
    const Tween first = Tweens::MoveX(mover.node(), 1.0f, 0.5f).OnComplete(Note("first"));
    s.Append(first)
        .AppendCallback(Note("callback"))
        .Append(Tweens::MoveX(mover.node(), 3.0f, 0.5f).OnComplete(Note("second")));
    s.SetId("show").OnComplete(Note("done")).OnKill(Note("killed"));
    Seconds(0.25f);
    // Killing the inner tween directly must do nothing: it stays active until its sequence ends.
    first.Kill();  // a tween inside a sequence lives and dies with it
    EXPECT_TRUE(first.IsActive());
    // The count is 1 because the id finds the sequence alone; the tweens inside are not counted.
    EXPECT_EQ(Tweens::Kill("show", complete), 1);
    if (complete) {
      EXPECT_EQ(journal, (std::vector<std::string>{"first", "callback", "second", "done", "killed"}));
      EXPECT_EQ(mover.node().position().x, 3.0f);
    } else {
      EXPECT_EQ(journal, (std::vector<std::string>{"killed"}));
      // The kill came at 0.25 s, halfway through the first move, and leaves the mover where it
      // was.
      EXPECT_LT(mover.node().position().x, 1.0f);
    }
    EXPECT_FALSE(first.IsActive());
    // A further second of frames must not move the node, which shows that no inner tween outlived
    // the sequence.
    const float x = mover.node().position().x;
    Seconds(1.0f);
    EXPECT_EQ(mover.node().position().x, x);
  }
}

TEST_F(SequenceTest, ACallbackMayCompleteOrKillItsOwnSequence) {
  float value = 0.0f;
  Sequence s = Tweens::NewSequence();
  s.AppendInterval(0.2f)
      .AppendCallback([&] { s.Complete(); })
      .Append(Tweens::To(value, 1.0f, 0.5f))
      .AppendCallback(Note("after"))
      .OnComplete(Note("done"));
  // By itself the value would reach 1 only at 0.7 s. Having it at 0.25 s shows that completing
  // from inside the callback ran the rest at once, later callbacks included, with a single "done".
  Seconds(0.25f);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"after", "done"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, OnlyFreshTweensJoinAndOnlyUnstartedSequencesTakeThem) {
  float value = 0.0f;
  const Tween running = Tweens::To(value, 1.0f, 1.0f);
  // One frame is enough to make this tween a running one, which a sequence must refuse.
  Frames(1);
  Sequence s = Tweens::NewSequence();
  s.AppendInterval(1.0f).Append(running);
  EXPECT_TRUE(log_.Contains(LogLevel::Error,
                            "Only a tween that has not run yet, and is in no sequence, can be added to a sequence."));
  s.Append(Tweens::To(value, 2.0f, 1.0f).SetLoops(-1));
  EXPECT_TRUE(log_.Contains(LogLevel::Error,
                            "A tween in a sequence needs a known length: it cannot be speed-based or loop endlessly."));
  // Only the first pause counts: both the running tween and the endless one were turned away.
  EXPECT_EQ(s.Duration(), 1.0f) << "refused tweens add no length";
  // This frame starts the sequence, so the next addition comes too late.
  Frames(1);
  s.AppendInterval(1.0f);
  EXPECT_TRUE(log_.Contains(LogLevel::Error,
                            "A sequence that has started, or sits in another sequence, takes no more tweens."));
  EXPECT_TRUE(running.IsActive()) << "a refused tween carries on by itself";
}

TEST_F(SequenceTest, ASequenceOfATweenWhoseTargetDiesCarriesOnWithoutIt) {
  SceneObject& doomed = MakeObject("doomed");
  SceneObject& other = MakeObject("other");
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::MoveX(doomed.node(), 1.0f, 0.5f).OnComplete(Note("doomed")))
      .Join(Tweens::MoveX(other.node(), 1.0f, 0.5f).OnComplete(Note("other")))
      .OnComplete(Note("done"));
  Frames(5);
  scene().Destroy(doomed);
  Seconds(0.5f + kSlack);
  // The destroyed object's tween never reports completion, yet the sequence still reaches its own
  // end through the other tween.
  EXPECT_EQ(journal, (std::vector<std::string>{"other", "done"}));
  EXPECT_EQ(other.node().position().x, 1.0f);
}

TEST_F(SequenceTest, SequencesNest) {
  float value = 0.0f;
  Sequence inner = Tweens::NewSequence();
  inner.Append(Tweens::To(value, 1.0f, 0.25f).SetEase(Ease::Linear)).AppendCallback(Note("inner"));
  Sequence outer = Tweens::NewSequence();
  outer.AppendInterval(0.25f).Append(inner).AppendCallback(Note("outer"));
  EXPECT_FLOAT_EQ(outer.Duration(), 0.5f);
  Seconds(0.375f);
  // The inner sequence starts at 0.25 s, so at 0.375 s its 0.25 s tween is half done.
  EXPECT_NEAR(value, 0.5f, 4.0f * kSlack);
  Seconds(0.125f + kSlack);
  EXPECT_EQ(value, 1.0f);
  // Both callbacks fall due at 0.5 s, and the inner one must run first.
  EXPECT_EQ(journal, (std::vector<std::string>{"inner", "outer"}));
}
