// The shipped first level played by the bot, headless as `bastion-stack --headless --autoplay`
// plays it (the null renderer draws every frame, the null audio output plays the sounds): once
// the level has warmed up, its frames allocate nothing, enemy falls, ragdolls, rewards and new
// waves included.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>

#include "autoplay/AutoplayBot.h"
#include "defense/WaveManager.h"
#include "framework/PlayerPrefsKey.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClips.h"
#include "platform/core/Time.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Prefs.h"
#include "support/AllocationCounter.h"
#include "support/GameSceneFixture.h"

namespace {

// The bot buys the level out within its first waves and wins it a wave later. Held short of the
// win, the level goes on repeating its last three waves, as it does for as long as a player is
// still buying: its steady play. The pools of enemies, bombs and pickups, the tweens and the
// simulation's buffers grow as the play first needs more of them and keep what they have; in this
// seeded play they have all reached what the counted stretch needs by the 36th wave. Over longer
// play a pool still meets a new peak now and then (one bomb more in use than ever before, a bigger
// batch of contacts), grows once and keeps it. An allocation in the stretch that repeats is a
// frame that allocates; one that happens once is a peak the warm-up falls short of.
constexpr int kWarmUpWaves = 20;
constexpr int kCountedFrames = 9000;  // two and a half minutes of play
// Steady play allocates nothing: what happens again and again (a fall, a shot, a wave, a bomb
// carried) must not allocate, and the stretch holds dozens of each. A pool or a list that reaches a
// new largest size still grows once, and a long stretch reaches one now and then; so a few frames
// may allocate, but never as many as the stretch has falls. Frames in which the bot pays into a pad,
// and the second after, while it steps off, are not counted: a pad stores its record, as a file,
// at every step it takes and when the visit ends.
constexpr int kRareGrowthFrames = 5;
constexpr int kSteppingOff = 60;

class SteadyPlayAllocations : public test_support::GameSceneFixture {
 protected:
  void SetUp() override {
    GameSceneFixture::SetUp();
    engine::Audio::Init(engine::AudioOutput::Null);
    ASSERT_TRUE(engine::AudioClips::LoadBuiltIn());
    render_ = &world().AttachRenderer(backend_);
  }
  void TearDown() override {
    world().DetachRenderer();
    render_ = nullptr;
    engine::Audio::Shutdown();
    GameSceneFixture::TearDown();
  }

  // One frame of the game program's loop, the level held short of its win.
  void Frame() {
    if (waves_) waves_->SetIsReadyToComplete(false);
    world().Step(kFrame);
    render_->Render();
  }

  engine::NullRenderBackend backend_;
  engine::RenderSystem* render_ = nullptr;  // the world's
  WaveManager* waves_ = nullptr;
  std::ostream botOutput_{nullptr};  // the bot's lines are dropped: a growing text would allocate
};

TEST_F(SteadyPlayAllocations, TheWarmedUpLevelAllocatesNothingPerFrame) {
  if (!test_support::kAllocationsCounted) GTEST_SKIP() << "the sanitizer owns the allocation functions";
  engine::Prefs::SetInt(KORVEL::PlayerPrefsKey::LevelIndex, 0);
  LoadShippedScene();
  waves_ = scene().FindObjectOfType<WaveManager>();
  ASSERT_NE(waves_, nullptr);
  const AutoplayBot& bot = AutoplayBot::Start(world(), botOutput_);
  bool boughtOut = false;
  while (bot.log().wavesStarted() < kWarmUpWaves && bot.log().stalls() == 0) {
    boughtOut = boughtOut || waves_->isReadyToComplete();
    Frame();
  }
  ASSERT_TRUE(boughtOut) << "the bot bought the level out during the warm-up";
  const int fallsBefore = bot.log().enemiesFallen();
  const int wavesBefore = bot.log().wavesStarted();

  // The frames that allocated, kept in place: the list must not allocate either.
  std::array<int, 16> allocatingFrames{};
  std::size_t listed = 0;
  int allocating = 0;
  long allocations = 0;
  int payingFrames = 0;
  int lastPaying = -kSteppingOff - 1;
  for (int frame = 0; frame < kCountedFrames; ++frame) {
    if (bot.brain().errand() == BotErrand::Pay) lastPaying = frame;
    const long made = test_support::AllocationsDuring([&] { Frame(); });
    if (bot.brain().errand() == BotErrand::Pay) lastPaying = frame;
    if (frame - lastPaying <= kSteppingOff) {
      ++payingFrames;
      continue;
    }
    if (made == 0) continue;
    ++allocating;
    allocations += made;
    if (listed < allocatingFrames.size()) allocatingFrames[listed++] = frame;
  }

  std::string where;
  for (std::size_t i = 0; i < listed; ++i) where += " " + std::to_string(allocatingFrames[i]);
  EXPECT_LE(allocating, kRareGrowthFrames)
      << allocations << " allocations in the counted frames" << where << " (game time at the start "
      << engine::Time::timeAsDouble() - kCountedFrames * kFrame << " s)";
  EXPECT_LT(payingFrames, kCountedFrames / 2) << "most of the stretch is steady play, not paying";
  EXPECT_GE(bot.log().enemiesFallen() - fallsBefore, 80) << "the counted stretch saw enemies fall";
  EXPECT_GE(bot.log().wavesStarted() - wavesBefore, 8) << "and waves come";
  EXPECT_EQ(bot.log().levelsWon(), 0);
  EXPECT_EQ(bot.log().stalls(), 0);
}

}  // namespace
