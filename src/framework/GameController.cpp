/*
 * Runs a level from load to result and keeps the attempt and level counts in the preferences.
 * OnAwake reads the counts, OnStart announces the start, and Result lets only the first outcome
 * through to Victory or GameOver. A win has two halves, storing the progress and showing the
 * panel, so HoldVictoryScreen can delay the second while the first is already done. Analytics,
 * label, panels, blocker and border may each be absent, and the step that needs one is then
 * skipped.
 */
#include "framework/GameController.h"

#include <string>

#include "framework/BoolPrefs.h"
#include "framework/Extentions.h"
#include "framework/KorvelAnalytics.h"
#include "framework/LevelController.h"
#include "framework/PlayerPrefsKey.h"
#include "framework/SaveSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Saturating.h"
#include "platform/core/Time.h"
#include "platform/reflect/Type.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"

template <>
struct engine::reflect::EnumNames<engine::HapticPreset> {
  using P = engine::HapticPreset;
  // The size must match the list: with fewer entries than 10 it still compiles and leaves null
  // names at the end.
  static constexpr std::array<std::pair<const char*, P>, 10> values{{{"Selection", P::Selection},
                                                                     {"Success", P::Success},
                                                                     {"Warning", P::Warning},
                                                                     {"Failure", P::Failure},
                                                                     {"LightImpact", P::LightImpact},
                                                                     {"MediumImpact", P::MediumImpact},
                                                                     {"HeavyImpact", P::HeavyImpact},
                                                                     {"RigidImpact", P::RigidImpact},
                                                                     {"SoftImpact", P::SoftImpact},
                                                                     {"None", P::None}}};
};

using engine::Prefs;
using KORVEL::Extentions;
using KORVEL::PlayerPrefsKey;

void GameController::Describe(engine::reflect::TypeBuilder<GameController>& type) {
  type.Base<KORVEL::Singleton<GameController>>();
  type.Field("onLoad", &GameController::onLoad)
      .Field("onStart", &GameController::onStart)
      .Field("onResult", &GameController::onResult)
      .Field("levelText", &GameController::levelText)
      .Field("victoryPanel", &GameController::victoryPanel)
      .Field("gameOverPanel", &GameController::gameOverPanel)
      .Field("hapticType", &GameController::hapticType)
      .Field("confetti", &GameController::confetti)
      .Field("stopClimb", &GameController::stopClimb)
      .Field("borderColor", &GameController::borderColor)
      .Field("border", &GameController::border);
  type.Operation("Result", &GameController::Result)
      .Operation("Vibrate", &GameController::Vibrate)
      .Operation("SaveData", &GameController::SaveData)
      .Operation("StartGame", &GameController::StartGame)
      .Operation("Victory", &GameController::Victory)
      .Operation("GameOver", &GameController::GameOver)
      .Operation("ToggleDev", &GameController::ToggleDev)
      .Operation("LevelFailedEvent", &GameController::LevelFailedEvent)
      .Operation("HoldVictoryScreen", &GameController::HoldVictoryScreen)
      .Operation("ReleaseVictoryScreen", &GameController::ReleaseVictoryScreen);
}

// The label and both counts are ready before onLoad runs. The finished flag, the haptic copy and
// the save mode are set only after it, so onLoad callbacks cannot rely on those three.
void GameController::OnAwake() {
  engine::Time::SetTargetFrameRate(kTargetFrameRate);
  Attempts = Prefs::GetInt(PlayerPrefsKey::Attempts, 1);
  GamePlayCount = Prefs::GetInt(PlayerPrefsKey::GamePlayCount, 1);
  if (auto* label = levelText.get()) label->SetText("LEVEL " + std::to_string(GamePlayCount));
  onLoad.Invoke();
  IsGameOver = false;
  _hapticType = hapticType;
  KORVEL::SaveSystem::Init(KORVEL::SaveMode::JSON);
}

void GameController::OnStart() {
  StartGame();
  ApplyBorderColor();
  ShowStopClimbOnFirstStart();
}

// Code listeners hear of the start before the onStart callbacks, and analytics comes last.
void GameController::StartGame() {
  OnGameStart.Invoke();
  onStart.Invoke();
  if (auto* analytics = KORVEL::KorvelAnalytics::instance.get()) analytics->LogLevelStartedEvent(GamePlayCount);
}

void GameController::ApplyBorderColor() {
  auto* material = border.get();
  if (!material) return;
  const int index = LevelController::LevelIndex;
  // Testing for a negative index first matters, since the cast below would turn it into a huge
  // one. With three colours, indices 0 to 2 pass and 3 leaves the material as it is.
  if (index < 0 || index >= static_cast<int>(borderColor.size())) {
    engine::Log::Warning("The level border has no colour for level index " + std::to_string(index) + ".");
    return;
  }
  material->SetColor("_Color", borderColor[static_cast<std::size_t>(index)]);
}

void GameController::ShowStopClimbOnFirstStart() {
  auto* blocker = stopClimb.get();
  if (KORVEL::BoolPrefs::Get(PlayerPrefsKey::IsFirstTime, true)) {
    if (blocker) Extentions::Show(*blocker);
    // Written even when no blocker is set, so the first start is used up either way and later
    // starts hide the blocker.
    KORVEL::BoolPrefs::Set(PlayerPrefsKey::IsFirstTime, false);
  } else if (blocker) {
    Extentions::Hide(*blocker);
  }
}

void GameController::Result(bool isWin) {
  if (IsGameOver) return;
  // Set before the listeners run, so a listener that reports a result again returns at once.
  IsGameOver = true;
  OnGameFinish.Invoke(isWin);
  // Tested after OnGameFinish, so a listener of that event can still hold the screen in time. The
  // progress is stored right away and survives a quit before the release; onResult and the panel
  // wait for ReleaseVictoryScreen. A loss is not held.
  if (isWin && victoryHeld_) {
    StoreVictory();
    victoryDue_ = true;
    return;
  }
  onResult.Invoke();
  if (isWin) {
    Victory();
  } else {
    GameOver();
  }
}

void GameController::Victory() {
  StoreVictory();
  ShowVictory();
}

void GameController::StoreVictory() {
  // The level that was played, before the count moves on to the next.
  if (auto* analytics = KORVEL::KorvelAnalytics::instance.get()) analytics->LogLevelCompleteEvent(GamePlayCount);
  Attempts = 1;
  Prefs::SetInt(PlayerPrefsKey::Attempts, Attempts);
  // Winning level 1 logs 1 and stores 2. At the largest integer the count stays put instead of
  // overflowing.
  GamePlayCount = engine::SaturatingAdd(GamePlayCount, 1);
  Prefs::SetInt(PlayerPrefsKey::GamePlayCount, GamePlayCount);
}

void GameController::ShowVictory() {
  if (auto* panel = victoryPanel.get()) Extentions::Show(*panel);
  // StoreVictory has already raised the count, so 2 means that the first level was just won.
  // ShowVictory must therefore run after it.
  if (GamePlayCount == 2) {
    reviewRoutine_ = RequestReview();
    StartRoutine(reviewRoutine_);
  }
}

void GameController::HoldVictoryScreen() { victoryHeld_ = true; }

// Without a waiting win this only lifts the hold, and a later win shows at once. The due flag is
// cleared before onResult runs, so a second release, even from one of its callbacks, does not show
// the victory twice.
void GameController::ReleaseVictoryScreen() {
  victoryHeld_ = false;
  if (!victoryDue_) return;
  victoryDue_ = false;
  onResult.Invoke();
  ShowVictory();
}

// Only the attempt count moves, for example from 1 to 2; the level count stays. The failure is not
// logged here but by LevelFailedEvent.
void GameController::GameOver() {
  if (auto* panel = gameOverPanel.get()) Extentions::Show(*panel);
  Attempts = engine::SaturatingAdd(Attempts, 1);
  Prefs::SetInt(PlayerPrefsKey::Attempts, Attempts);
}

engine::Routine GameController::RequestReview() {
  _reviewManager.emplace();
  const engine::ReviewRequest request = _reviewManager->RequestReviewFlow();
  // The request lives in the coroutine's frame, so the reference the lambda holds stays valid
  // while the routine is suspended. The same goes for the launch below.
  co_await engine::WaitUntil{[&request] { return request.IsDone(); }};
  // A failed request ends the routine quietly, before anything is launched.
  if (request.Error() != engine::ReviewError::None) co_return;
  _reviewInfo = request.Result();
  const engine::ReviewLaunch launch = _reviewManager->LaunchReviewFlow(*_reviewInfo);
  co_await engine::WaitUntil{[&launch] { return launch.IsDone(); }};
  _reviewInfo.reset();
}

// Plays the copy taken in OnAwake, so changing hapticType afterwards does not change the vibration
// by itself.
void GameController::Vibrate() { engine::Haptics::Play(_hapticType); }

void GameController::LevelFailedEvent() {
  if (auto* analytics = KORVEL::KorvelAnalytics::instance.get()) analytics->LogLevelFailedEvent(GamePlayCount);
}

void GameController::UnlockEvent(const std::string& eventName) {
  if (auto* analytics = KORVEL::KorvelAnalytics::instance.get()) analytics->LogUnlockItemEvent(eventName);
}

void GameController::UpgradeEvent(const std::string& eventName) {
  if (auto* analytics = KORVEL::KorvelAnalytics::instance.get()) analytics->LogUpgradeEvent(eventName);
}

void GameController::ToggleDev(engine::SceneObject& panel) {
  // Read once before the panel changes, so the event below reports the state that was asked for
  // and not the old one.
  const bool show = !panel.activeInHierarchy();
  if (show) {
    Extentions::Show(panel);
  } else {
    Extentions::Hide(panel);
  }
  OnDeveloperPanelToggled.Invoke(show);
}

void GameController::SaveData() { _SaveData.Invoke(); }

// The argument is ignored, so data is saved both when focus is lost and when it returns.
void GameController::OnApplicationFocus(bool) { _SaveData.Invoke(); }

void GameController::OnApplicationQuit() { _SaveData.Invoke(); }
