/*
 * Drives a GameController through whole levels: a scene is loaded, a result is given, and the
 * stored counts, panels, callbacks and review requests are checked. The fixture registers a
 * builder for the Game scene, so a load makes a new controller with its panels, while Prefs keeps
 * its values between loads and carries progress from one level to the next. Handlers for the start
 * event have to be added before the load, because it is raised during it. Handlers for the result
 * can be added after the load but before Result.
 */
#include "framework/GameController.h"

#include <gtest/gtest.h>

#include <limits>

#include "framework/LevelController.h"
#include "framework/PlayerPrefsKey.h"
#include "framework/Singleton.h"
#include "platform/render/Material.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/Haptics.h"
#include "platform/sdk/ReviewService.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"
#include "support/WorldFixture.h"

using namespace engine;
using KORVEL::PlayerPrefsKey;

namespace {
class GameControllerTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // The level index is static and one test sets it to 2, so it is put back before the scene is
    // built.
    LevelController::LevelIndex = 0;
    border_.SetColor("_Color", Color::Black());
    world().RegisterScene("Game", [this](Scene& s) { Build(s); });
  }

  // Runs again on a further load and points the fixture's members at the new objects. The builder
  // captures the fixture, so the counters it feeds live outside the scene.
  void Build(Scene& s) {
    auto& label = s.CreateObject("LevelText").AddComponent<Text>();
    victory_ = &s.CreateObject("Victory");
    // The panels start hidden, so finding one active later proves that the controller showed it.
    victory_->SetActive(false);
    gameOver_ = &s.CreateObject("GameOver");
    gameOver_->SetActive(false);
    stopClimb_ = &s.CreateObject("StopClimb");
    stopClimb_->SetActive(false);
    auto& object = s.CreateObject("GameController");
    auto& controller = object.AddComponent<GameController>();
    controller.levelText = &label;
    controller.victoryPanel = victory_;
    controller.gameOverPanel = gameOver_;
    controller.stopClimb = stopClimb_;
    // One colour for each of the level indices 0 to 2; index 2 picks blue.
    controller.borderColor = {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}};
    controller.border = &border_;
    controller.hapticType = HapticPreset::HeavyImpact;
    controller.onLoad.Add(controller, "count", [this] { ++loads_; });
    controller.onStart.Add(controller, "count", [this] { ++starts_; });
    controller.onResult.Add(controller, "count", [this] { ++results_; });
    label_ = &label;
  }

  // A test that plays several levels calls this once per level, because a controller takes one
  // result. Go on with the returned controller and the members as they are after the call, not
  // with those of an earlier load.
  GameController& Load() {
    EXPECT_TRUE(world().LoadSceneNow("Game"));
    return *GameController::Instance();
  }

  Material border_;
  Text* label_ = nullptr;
  SceneObject* victory_ = nullptr;
  SceneObject* gameOver_ = nullptr;
  SceneObject* stopClimb_ = nullptr;
  // These add up over all loads of a test and are not reset by Build; a new test starts from zero
  // because it gets a new fixture.
  int loads_ = 0, starts_ = 0, results_ = 0;
};
}  // namespace

TEST_F(GameControllerTest, AFreshInstallStartsLevelOneAndShowsTheClimbBlockerOnce) {
  int started = 0;
  GameController::OnGameStart.Add([&] { ++started; });
  Load();
  EXPECT_EQ(label_->text(), "LEVEL 1");
  EXPECT_EQ(GameController::GamePlayCount, 1);
  EXPECT_EQ(GameController::Attempts, 1);
  EXPECT_EQ(Time::targetFrameRate(), 120);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(loads_, 1);
  EXPECT_EQ(starts_, 1);
  EXPECT_TRUE(stopClimb_->activeSelf());
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(Prefs::GetInt(PlayerPrefsKey::IsFirstTime, -1), 0);

  Load();
  EXPECT_FALSE(stopClimb_->activeSelf()) << "hidden from the second start on";
}

TEST_F(GameControllerTest, TheBorderTakesTheColourOfTheLevel) {
  LevelController::LevelIndex = 2;
  Load();
  EXPECT_EQ(border_.GetColor("_Color"), (Color{0, 0, 1, 1}));
}

TEST_F(GameControllerTest, WinningTheFirstLevelCountsAndAsksForAReviewOnce) {
  GameController& controller = Load();
  std::vector<bool> finishes;
  GameController::OnGameFinish.Add([&](bool win) { finishes.push_back(win); });
  // Called without an argument, Result counts as a win, as the recorded true shows. The play count
  // goes from 1 to 2 and becomes the next level's label.
  controller.Result();
  EXPECT_EQ(Prefs::GetInt(PlayerPrefsKey::GamePlayCount, 0), 2);
  EXPECT_EQ(Prefs::GetInt(PlayerPrefsKey::Attempts, 0), 1);
  EXPECT_TRUE(victory_->activeSelf());
  EXPECT_FALSE(gameOver_->activeSelf());
  EXPECT_EQ(results_, 1);
  EXPECT_EQ(finishes, std::vector<bool>{true});
  // The review runs as a routine over several frames, so the world has to step before its counts
  // can be checked.
  Seconds(1.0f);
  EXPECT_EQ(ReviewService::RequestCount(), 1);
  EXPECT_EQ(ReviewService::LaunchCount(), 1);
  EXPECT_TRUE(controller.reviewRoutine().done());

  GameController& next = Load();
  EXPECT_EQ(label_->text(), "LEVEL 2");
  next.Result(true);
  Seconds(1.0f);
  EXPECT_EQ(Prefs::GetInt(PlayerPrefsKey::GamePlayCount, 0), 3);
  EXPECT_EQ(ReviewService::RequestCount(), 1) << "only the first win of the install asks";
}

TEST_F(GameControllerTest, AFailedReviewRequestLaunchesNothing) {
  // The error has to be set before the result, since the win is what starts the request. The
  // request itself still counts as made.
  ReviewService::SetNextRequestError(ReviewError::NetworkError);
  Load().Result(true);
  Seconds(1.0f);
  EXPECT_EQ(ReviewService::RequestCount(), 1);
  EXPECT_EQ(ReviewService::LaunchCount(), 0);
}

// Attempts start at 1: the first loss stores 2, the second 3, and the win puts 1 back. The loads
// in between show that the number survives through Prefs.
TEST_F(GameControllerTest, AttemptsGrowWithLossesAndResetOnAWin) {
  std::vector<int> stored;
  for (int i = 0; i < 2; ++i) {
    Load().Result(false);
    stored.push_back(Prefs::GetInt(PlayerPrefsKey::Attempts, 0));
  }
  Load().Result(true);
  stored.push_back(Prefs::GetInt(PlayerPrefsKey::Attempts, 0));
  EXPECT_EQ(stored, (std::vector<int>{2, 3, 1}));
}

// A stored count at the top of int (a damaged or hand-edited store) stays there after a result
// instead of wrapping round to a negative level.
TEST_F(GameControllerTest, CountsAtTheTopOfIntStayThere) {
  // One more than this would overflow int. The loss tries the limit on Attempts and the win tries
  // it on the play count, both in Prefs and in the static copy.
  constexpr int kTop = std::numeric_limits<int>::max();
  Prefs::SetInt(PlayerPrefsKey::GamePlayCount, kTop);
  Prefs::SetInt(PlayerPrefsKey::Attempts, kTop);
  Load().Result(false);
  EXPECT_EQ(Prefs::GetInt(PlayerPrefsKey::Attempts, 0), kTop);
  Load().Result(true);
  EXPECT_EQ(Prefs::GetInt(PlayerPrefsKey::GamePlayCount, 0), kTop);
  EXPECT_EQ(GameController::GamePlayCount, kTop);
}

TEST_F(GameControllerTest, OnlyTheFirstResultOfALevelCounts) {
  GameController& controller = Load();
  std::vector<bool> finishes;
  GameController::OnGameFinish.Add([&](bool win) { finishes.push_back(win); });
  controller.Result(false);
  // The second call has to be ignored altogether: no event, no panel change and no stored win,
  // although it reports a different outcome.
  controller.Result(true);
  EXPECT_EQ(finishes, std::vector<bool>{false});
  EXPECT_TRUE(gameOver_->activeSelf());
  EXPECT_FALSE(victory_->activeSelf());
  EXPECT_EQ(results_, 1);
  EXPECT_EQ(Prefs::GetInt(PlayerPrefsKey::GamePlayCount, 0), 0) << "a loss stores no play count";
}

// A closing scene keeps the victory screen back: the win is decided and stored when it comes
// (the level moves on even if the game is closed meanwhile), the screen and the result callbacks
// only when the scene lets go, once.
TEST_F(GameControllerTest, AHeldVictoryScreenShowsOnReleaseWithTheWinStoredAtOnce) {
  GameController& controller = Load();
  std::vector<bool> finishes;
  GameController::OnGameFinish.Add([&](bool win) { finishes.push_back(win); });
  controller.ReleaseVictoryScreen();
  EXPECT_FALSE(victory_->activeSelf()) << "nothing to release before a result";

  // The hold has to be in place before the result. The release above, made with nothing pending,
  // must not cancel it.
  controller.HoldVictoryScreen();
  controller.Result(true);
  EXPECT_TRUE(GameController::IsGameOver);
  EXPECT_EQ(finishes, std::vector<bool>{true});
  EXPECT_EQ(Prefs::GetInt(PlayerPrefsKey::GamePlayCount, 0), 2);
  EXPECT_EQ(Prefs::GetInt(PlayerPrefsKey::Attempts, 0), 1);
  EXPECT_FALSE(victory_->activeSelf());
  EXPECT_EQ(results_, 0);
  Seconds(1.0f);
  EXPECT_EQ(ReviewService::RequestCount(), 0) << "the review waits for the screen";

  controller.ReleaseVictoryScreen();
  EXPECT_TRUE(victory_->activeSelf());
  EXPECT_EQ(results_, 1);
  Seconds(1.0f);
  EXPECT_EQ(ReviewService::RequestCount(), 1);
  // Neither a second release nor a second result may run the callbacks or raise the play count
  // again.
  controller.ReleaseVictoryScreen();
  controller.Result(true);
  EXPECT_EQ(results_, 1) << "released once";
  EXPECT_EQ(Prefs::GetInt(PlayerPrefsKey::GamePlayCount, 0), 2);
}

// The hold is the victory screen's only: a loss shows its screen at once.
TEST_F(GameControllerTest, AHeldVictoryScreenLeavesALossAlone) {
  GameController& controller = Load();
  controller.HoldVictoryScreen();
  controller.Result(false);
  EXPECT_TRUE(gameOver_->activeSelf());
  EXPECT_EQ(results_, 1);
  // After a loss there is no victory screen waiting, so the release must neither show one nor run
  // the result callbacks a second time.
  controller.ReleaseVictoryScreen();
  EXPECT_FALSE(victory_->activeSelf());
  EXPECT_EQ(results_, 1);
}

TEST_F(GameControllerTest, FocusChangesQuitAndSaveDataRaiseTheSaveEvent) {
  GameController& controller = Load();
  int saves = 0;
  controller._SaveData.Add([&] { ++saves; });
  // Losing and regaining focus each raise the event, which gives 2; the direct call makes 3 and
  // quitting 4.
  world().NotifyFocus(false);
  world().NotifyFocus(true);
  EXPECT_EQ(saves, 2);
  controller.SaveData();
  EXPECT_EQ(saves, 3);
  world().Quit();
  EXPECT_EQ(saves, 4);
  EXPECT_FALSE(KORVEL::Singleton<>::Quitting()) << "the controller leaves the quitting flag to the other services";
}

TEST_F(GameControllerTest, VibratePlaysTheSceneHapticPresetWhileHapticsAreOn) {
  GameController& controller = Load();
  controller.Vibrate();
  // With haptics off the second call adds nothing, so the list holds just the preset that Build
  // gave the controller.
  Haptics::SetEnabled(false);
  controller.Vibrate();
  EXPECT_EQ(Haptics::Played(), std::vector<HapticPreset>{HapticPreset::HeavyImpact});
}

TEST_F(GameControllerTest, ToggleDevShowsAndHidesThePanel) {
  GameController& controller = Load();
  SceneObject& panel = scene().CreateObject("DevPanel");
  // A new object starts active, so the first toggle hides it and the second shows it again.
  controller.ToggleDev(panel);
  EXPECT_FALSE(panel.activeSelf());
  controller.ToggleDev(panel);
  EXPECT_TRUE(panel.activeSelf());
}
