/*
 * Plays through level changes in the shipped scene and checks which level is shown, what is left
 * in the preferences and save files, and when the reload happens. Tests usually store preferences
 * first, load the scene, finish or leave the level through its controllers or buttons, and then
 * let simulated time pass. Leaving a level has two stages: wallet and records are cleared at once,
 * while the scene is replaced after a transition of one second. Checks made before and after the
 * wait therefore test different things, and pointers into the old scene must not be used after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "economy/UIManager.h"
#include "economy/UnlockableData.h"
#include "framework/GameController.h"
#include "framework/LevelController.h"
#include "framework/LevelLoaderButton.h"
#include "framework/LevelManager.h"
#include "framework/LevelSelector.h"
#include "framework/PlayerPrefsKey.h"
#include "framework/SaveSystem.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/GameSceneFixture.h"

using namespace engine;
using KORVEL::PlayerPrefsKey;
using KORVEL::SaveSystem;

namespace {
class LevelFlow : public test_support::GameSceneFixture {
 protected:
  void SetUp() override { GameSceneFixture::SetUp(); }

  // The names of the level roots that are shown.
  std::vector<std::string> ShownLevels() {
    std::vector<std::string> shown;
    // Null entries are passed over and names keep the order of the list, so a result with a single
    // name also proves that the other levels are hidden.
    for (const auto& level : LevelController::Instance()->allLevels)
      if (level && level->activeSelf()) shown.push_back(level->name());
    return shown;
  }

  // Presses a button of the shipped scene and lets the 1 s transition and the reload happen.
  void Press(const char* path) {
    SceneObject* object = nullptr;
    // Compares the object's plain name, and the last match wins if several objects share it.
    for (const auto& o : scene().objects())
      if (o->name() == path) object = o.get();
    // A failed ASSERT here leaves only Press; the calling test goes on.
    ASSERT_NE(object, nullptr) << path;
    object->GetComponent<Button>()->onClick.Invoke();
    Seconds(1.1f);
  }
};
}  // namespace

TEST_F(LevelFlow, AFreshInstallShowsTheFirstLevelOnly) {
  LoadShippedScene();
  EXPECT_EQ(LevelController::TotalLevels, LevelController::kShippedLevels) << "the range --level accepts";
  EXPECT_EQ(LevelController::LevelIndex, 0);
  EXPECT_EQ(ShownLevels(), std::vector<std::string>{"Level1"});
}

TEST_F(LevelFlow, AWinAfterTheLastLevelWrapsToTheFirst) {
  // Indices start at 0, so 4 is Level5, the last of five, and a win there has to wrap to 0 instead
  // of storing 5.
  Prefs::SetInt(PlayerPrefsKey::LevelIndex, 4);
  LoadShippedScene();
  EXPECT_EQ(ShownLevels(), std::vector<std::string>{"Level5"});
  GameController::Instance()->Result(true);
  // The default of -1 tells a missing key apart from a stored 0.
  EXPECT_EQ(Prefs::GetInt(PlayerPrefsKey::LevelIndex, -1), 0);
  Press("NextButton");
  EXPECT_EQ(world().activeSceneName(), "Game");
  EXPECT_EQ(ShownLevels(), std::vector<std::string>{"Level1"});
}

TEST_F(LevelFlow, ALossKeepsTheIndexAndARetryStartsWithAnEmptyWallet) {
  Prefs::SetInt(PlayerPrefsKey::LevelIndex, 2);
  LoadShippedScene();
  // Written after the load, so this is the balance at the moment the level is lost.
  Prefs::SetInt(PlayerPrefsKey::Money, 340);
  GameController::Instance()->Result(false);
  EXPECT_EQ(Prefs::GetInt(PlayerPrefsKey::LevelIndex, -1), 2);
  Press("RetryButton");
  EXPECT_FALSE(Prefs::HasKey(PlayerPrefsKey::Money));
  EXPECT_EQ(ShownLevels(), std::vector<std::string>{"Level3"});
}

// The balance goes the moment the level is left, so that a save in the second of transition
// (focus lost, an enemy falling, the game quitting) cannot write it back for the next level.
TEST_F(LevelFlow, TheWalletIsEmptyFromTheMomentTheLevelIsLeft) {
  struct Case {
    const char* what;
    bool win;
    std::function<void(World&)> during;
  };
  const Case cases[] = {
      {"focus lost after a win", true, [](World& w) { w.NotifyFocus(false); }},
      {"an enemy falls in a retry", false, [](World&) { UIManager::Instance()->OnGetMoney(Vec3(0.0f), 12, false); }},
      {"a save asked for after a win", true, [](World&) { GameController::Instance()->SaveData(); }},
      {"the game quits in a retry", false, [](World& w) { w.Quit(); }},  // last: nothing follows a quit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadShippedScene();
    // Belongs to the scene loaded in this round. After the reload the pointer is only compared
    // with the new instance and never dereferenced.
    UIManager* wallet = UIManager::Instance();
    wallet->SetMoney(340);
    wallet->SaveMoney();
    GameController::Instance()->Result(c.win);
    LevelManager::Instance()->RestartLevel();
    EXPECT_EQ(wallet->money, 0) << "at once";
    // Half a second puts the disturbance in the middle of the transition; the 0.6 s further down
    // brings the total to 1.1 s, just past the reload.
    Seconds(0.5f);
    c.during(world());
    EXPECT_EQ(wallet->money, 0);
    EXPECT_FALSE(Prefs::HasKey(PlayerPrefsKey::Money));
    if (world().quitRequested()) break;
    Seconds(0.6f);
    ASSERT_NE(UIManager::Instance(), wallet) << "the next level has loaded";
    EXPECT_EQ(UIManager::Instance()->money, 0);
  }
}

TEST_F(LevelFlow, TheSceneReloadsOnlyAfterTheOneSecondTransition) {
  LoadShippedScene();
  // A Ref turns false once its object is gone, so it can be asked after the reload, which a raw
  // pointer could not.
  const Ref<LevelController> before = LevelController::Instance();
  LevelManager::Instance()->RestartLevel();
  Seconds(0.9f);
  EXPECT_TRUE(before) << "still the old scene 0.9 s into the transition";
  // Brings the total to 1.1 s, so the reload must fall between 0.9 s and 1.1 s after the restart.
  Seconds(0.2f);
  EXPECT_FALSE(before);
  EXPECT_NE(LevelController::Instance(), nullptr);
}

// A level load sets the game's time scale back to 1, which must not undo the run's speed.
TEST_F(LevelFlow, TheRunsSpeedHoldsAcrossARestartEvenFromAPause) {
  constexpr float kSpeed = 3.0f;
  Time::SetSpeed(kSpeed);
  LoadShippedScene();
  const Ref<LevelController> before = LevelController::Instance();
  // The restart begins from a pause, so the transition has to run even though the game's time
  // scale is 0.
  Time::SetTimeScale(0.0f);
  LevelManager::Instance()->RestartLevel();
  // At speed 3 the transition of one second is over in a third of the time, so about 0.37 s is
  // enough to get past it.
  Seconds(1.1f / kSpeed);
  ASSERT_FALSE(before) << "the scene has reloaded";
  const double start = Time::timeAsDouble();
  Frames(1);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  // One frame must advance the clock by three frame lengths; if the load had reset the speed as
  // well as the scale, it would advance by one.
  EXPECT_NEAR(Time::timeAsDouble() - start, kSpeed * kFrame, 1e-6);
}

TEST_F(LevelFlow, RestartClearsEveryRecordButThePusherUpgrades) {
  LoadShippedScene();
  UnlockableData zone{.price = 10, .isUnlock = true};
  // Pusher and other records are saved in mixed order, so keeping the right two cannot depend on
  // their position.
  for (const char* name : {"PusherLength", "Zone1", "PusherDistance", "Cannon"}) SaveSystem::SaveAsJSON(zone, name);
  LevelManager::Instance()->RestartLevel();
  // Read with no time passed since the restart: the records go at once, not with the reload.
  // Sorting makes the comparison independent of the listing order.
  auto files = Files::ListFiles(SaveSystem::SAVE_FOLDER());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"PusherDistance.txt", "PusherLength.txt"}));
}

TEST_F(LevelFlow, ClearDataAndRestartStartsTheInstallOverButKeepsThePusherFiles) {
  Prefs::SetInt(PlayerPrefsKey::LevelIndex, 3);
  Prefs::SetInt(PlayerPrefsKey::GamePlayCount, 7);
  LoadShippedScene();
  SaveSystem::SaveAsJSON(UnlockableData{}, "PusherLength");
  LevelManager::Instance()->ClearDataAndRestart();
  EXPECT_FALSE(Prefs::HasKey(PlayerPrefsKey::LevelIndex));
  Seconds(1.1f);
  EXPECT_EQ(ShownLevels(), std::vector<std::string>{"Level1"});
  // The stored 7 is wiped along with the other preferences, so the count starts over at 1.
  EXPECT_EQ(GameController::GamePlayCount, 1);
  EXPECT_TRUE(Files::FileExists(SaveSystem::SAVE_FOLDER() + "PusherLength.txt"));
}

TEST_F(LevelFlow, AStoredIndexBeyondTheLevelsPlaysTheFirstWithAWarning) {
  // With five levels the valid indices are 0 to 4; an index outside them falls back to 0 instead
  // of reaching past the list.
  Prefs::SetInt(PlayerPrefsKey::LevelIndex, 9);
  LoadShippedScene();
  EXPECT_EQ(ShownLevels(), std::vector<std::string>{"Level1"});
  EXPECT_TRUE(
      log_.Contains(LogLevel::Warning, "The stored level index 9 is outside the 5 levels; playing level 0 instead."));
}

TEST_F(LevelFlow, TheLevelSelectorOffersOneButtonPerLevelAndLoadsThePressedOne) {
  world().RegisterScene("Selector", [](Scene& s) {
    auto& controller = s.CreateObject("LevelController").AddComponent<LevelController>();
    // Twelve levels give labels of one and two digits, so the test sees both the padded "03" and
    // the unpadded "12".
    for (int i = 0; i < 12; ++i) controller.allLevels.push_back(&s.CreateObject("Level" + std::to_string(i + 1)));
    s.CreateObject("LevelManager").AddComponent<LevelManager>();
    auto& list = s.CreateObject("List");
    // The template is created outside the list, so the children counted below are just the buttons
    // that the selector made.
    auto& buttonTemplate = s.CreateObject("Button");
    buttonTemplate.AddComponent<LevelLoaderButton>();
    s.CreateObject("Label", &buttonTemplate.node()).AddComponent<Text>();
    auto& selector = s.CreateObject("Selector").AddComponent<LevelSelector>();
    selector._levelLoaderBtnTemplate = buttonTemplate.GetComponent<LevelLoaderButton>();
    selector._parent = &list.node();
  });
  ASSERT_TRUE(world().LoadSceneNow("Selector"));
  std::vector<std::string> labels;
  LevelLoaderButton* third = nullptr;
  for (Node* child : scene().Find("List")->node().children()) {
    auto* button = child->sceneObject().GetComponent<LevelLoaderButton>();
    labels.push_back(child->sceneObject().GetComponentInChildren<Text>()->text());
    // Index starts at 0 while labels start at 1, so the button labelled "03" has Index 2.
    if (button->Index == 2) third = button;
  }
  ASSERT_EQ(labels.size(), 12u);
  EXPECT_EQ(labels.front(), "01");
  EXPECT_EQ(labels[2], "03");
  EXPECT_EQ(labels.back(), "12");
  ASSERT_NE(third, nullptr);
  third->OnClick();
  // The press stores the index at once; LevelController takes it over after the transition, which
  // is why it is checked after the wait.
  EXPECT_EQ(Prefs::GetInt(PlayerPrefsKey::LevelIndex, -1), 2);
  Seconds(1.1f);
  EXPECT_EQ(LevelController::LevelIndex, 2);
}
