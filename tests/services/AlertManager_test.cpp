/*
 * Checks how short messages float up, fade and return to a pool, and how that pool survives scene
 * loads and level restarts. AlertManager::Notification takes a text, a duration and a delay, takes
 * a free alert or makes another under the manager's canvas, and the tests step time to just before
 * and just after the moments when its state should change. Manager and save-health state are
 * static, so a manager has to exist before a notification is expected to show.
 */
#include "services/AlertManager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "framework/LevelManager.h"
#include "platform/app/EngineTypes.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/SaveHealth.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "services/Alert.h"
#include "support/WorldFixture.h"

using engine::CanvasGroup;
using engine::LogLevel;
using engine::SceneObject;

namespace {

// Timings are checked with one frame of slack.
constexpr float kSlack = 1.0f / 60.0f + 1e-4f;

// Points the asset folder at `root` while it lives.
struct AssetFolder {
  // The variable is set before the reset, so whatever the database looks up next is resolved
  // against the new folder.
  explicit AssetFolder(const std::string& root) {
    ::setenv("BASTION_ASSET_DIR", root.c_str(), 1);
    engine::reflect::AssetDatabase::Reset();
  }
  // The variable ends up unset whatever it held before, and the reset drops what was read from the
  // temporary folder.
  ~AssetFolder() {
    ::unsetenv("BASTION_ASSET_DIR");
    engine::reflect::AssetDatabase::Reset();
  }
  // A copy's destructor would switch the folder back while the first object still relied on it.
  AssetFolder(const AssetFolder&) = delete;
  AssetFolder& operator=(const AssetFolder&) = delete;
};

class AlertManagerTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::reflect::RegisterEngineTypes();
    RegisterGameTypes();
  }

  // The root canvas that carries the manager, as the first scene sets it up.
  AlertManager& MakeManager(const char* name = "AlertCanvas") {
    SceneObject& canvas = scene().CreateObject(name);
    canvas.AddComponent<engine::Canvas>();
    return canvas.AddComponent<AlertManager>();
  }
  // Hidden alerts are included, so pooled ones count too. They come in child order, and the tests
  // rely on index 0 being the one made first.
  std::vector<Alert*> Alerts(AlertManager& manager) {
    return manager.sceneObject().GetComponentsInChildren<Alert>(true);
  }
  static float Alpha(const Alert& alert) { return alert.sceneObject().GetComponent<CanvasGroup>()->alpha(); }
  static const std::string& Message(Alert& alert) {
    return alert.sceneObject().GetComponentInChildren<engine::Text>(true)->text();
  }
  static bool Showing(const Alert& alert) { return alert.sceneObject().activeSelf(); }
};

}  // namespace

TEST_F(AlertManagerTest, AnAlertFloatsUpAndFadesAfterItsDelayAndIsBackInThePoolWhenDone) {
  AlertManager& manager = MakeManager();
  AlertManager::Notification("AD not available, Please Try Later", 1.0f, 0.5f);
  ASSERT_EQ(Alerts(manager).size(), 1u);
  Alert& alert = *Alerts(manager).front();
  EXPECT_TRUE(Showing(alert));
  EXPECT_EQ(Message(alert), "AD not available, Please Try Later");
  EXPECT_EQ(Alpha(alert), 1.0f);
  const float startY = alert.node().position().y;

  // Delay 0.5 and duration 1.0 give an end at 1.5 s. The steps land just before 0.5 (waiting),
  // just before 1.0 (about half way), three slacks before 1.5 (still showing) and one slack after
  // it (done).
  Seconds(0.5f - kSlack);
  EXPECT_EQ(alert.node().position().y, startY) << "still waiting";
  EXPECT_EQ(Alpha(alert), 1.0f);
  Seconds(0.5f);
  EXPECT_GT(alert.node().position().y, startY);
  EXPECT_LT(alert.node().position().y, startY + Alert::kRise);
  EXPECT_GT(Alpha(alert), 0.0f);
  EXPECT_LT(Alpha(alert), 1.0f);
  Seconds(0.5f - 2 * kSlack);
  EXPECT_TRUE(Showing(alert)) << "not done before 1.5 s";
  EXPECT_EQ(AlertManager::CountInactive(), 0u);

  Seconds(4 * kSlack);
  EXPECT_FALSE(Showing(alert));
  EXPECT_EQ(Alpha(alert), 0.0f);
  EXPECT_FLOAT_EQ(alert.node().position().y, startY + Alert::kRise);
  EXPECT_EQ(AlertManager::CountInactive(), 1u);
}

TEST_F(AlertManagerTest, TwoAlertsAtOnceBothShowFromTheStartPositionAndBothReturn) {
  AlertManager& manager = MakeManager();
  AlertManager::Notification("No Internet Connection", 1.0f, 0.5f);
  AlertManager::Notification("Hurray! You got extra coins", 1.0f, 0.5f);
  const std::vector<Alert*> alerts = Alerts(manager);
  // No time passes between the two requests, so the first alert is still in use and a second has
  // to be created.
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_NE(alerts[0], alerts[1]);
  EXPECT_TRUE(Showing(*alerts[0]) && Showing(*alerts[1]));
  EXPECT_EQ(alerts[0]->node().localPosition(), alerts[1]->node().localPosition());
  EXPECT_EQ(Message(*alerts[0]), "No Internet Connection");
  EXPECT_EQ(Message(*alerts[1]), "Hurray! You got extra coins");

  Seconds(1.5f + kSlack);
  EXPECT_FALSE(Showing(*alerts[0]) || Showing(*alerts[1]));
  EXPECT_EQ(AlertManager::CountInactive(), 2u);
}

TEST_F(AlertManagerTest, AnAlertAskedForWhileAnotherFloatsIsANewOne) {
  AlertManager& manager = MakeManager();
  AlertManager::Notification("a", 1.0f, 0.5f);
  // At 0.75 s the first alert is 0.25 s into its rise, while the second starts from the bottom.
  Seconds(0.75f);
  AlertManager::Notification("b", 1.0f, 0.5f);
  const std::vector<Alert*> alerts = Alerts(manager);
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_GT(alerts[0]->node().position().y, alerts[1]->node().position().y) << "the first is floating";
  // The first is now just past its 1.5 s end, but the second has lived only about 0.75 s, so
  // exactly one is back in the pool.
  Seconds(0.75f + kSlack);
  EXPECT_FALSE(Showing(*alerts[0]));
  EXPECT_TRUE(Showing(*alerts[1]));
  EXPECT_EQ(AlertManager::CountInactive(), 1u);
}

TEST_F(AlertManagerTest, AFinishedAlertIsReusedFromTheStartAtFullAlpha) {
  AlertManager& manager = MakeManager();
  AlertManager::Notification("No Reward : Please watch the full video", 1.0f, 0.5f);
  Alert& alert = *Alerts(manager).front();
  // Taken before the alert moves, so the later comparison shows that reuse undoes the rise.
  const engine::Vec3 start = alert.node().localPosition();
  Seconds(1.5f + kSlack);
  ASSERT_FALSE(Showing(alert));

  AlertManager::Notification("Congratulations! New Item Unlocked", 2.0f, 0.0f);
  ASSERT_EQ(Alerts(manager).size(), 1u);
  // The same address and a count of 1 prove that the finished alert was taken from the pool.
  // Position, alpha, text and timing must all be set afresh, since it was left raised and
  // transparent.
  EXPECT_EQ(Alerts(manager).front(), &alert);
  EXPECT_TRUE(Showing(alert));
  EXPECT_EQ(alert.node().localPosition(), start);
  EXPECT_EQ(Alpha(alert), 1.0f);
  EXPECT_EQ(Message(alert), "Congratulations! New Item Unlocked");
  Seconds(2.0f - kSlack);
  EXPECT_TRUE(Showing(alert)) << "its own duration, no delay";
  Seconds(2 * kSlack);
  EXPECT_FALSE(Showing(alert));
}

TEST_F(AlertManagerTest, OneManagerLivesAcrossSceneLoadsAndLaterCopiesRemoveThemselves) {
  AlertManager& manager = MakeManager();
  // The copy is removed while it is being added, without a frame in between, so the returned
  // reference serves only to ask whether its object is alive.
  AlertManager& copy = MakeManager("SecondCanvas");
  EXPECT_FALSE(copy.sceneObject().IsAlive());

  world().RegisterScene("Next", [](engine::Scene&) {});
  // The next scene is empty, so an alert can appear afterwards only if the first canvas was
  // carried across the load.
  ASSERT_TRUE(world().LoadSceneNow("Next"));
  ASSERT_TRUE(manager.IsAlive());
  AlertManager::Notification("No Internet Connection", 1.0f, 0.5f);
  EXPECT_EQ(Alerts(manager).size(), 1u);
}

TEST_F(AlertManagerTest, ATemplateWithoutAnAlertShowsNothing) {
  // The file is written before AssetFolder switches over, and the switch comes before the manager
  // exists, so the template is found in this folder. It has a Text but no Alert component.
  const std::string root = data_->File("assets");
  std::filesystem::create_directories(root + "/resources/UI");
  std::ofstream(root + "/resources/UI/AlertPrefab.prefab.json")
      << R"({"root": {"name": "Alert", "components": {"Text": {"text": "?"}}}})";
  const AssetFolder folder(root);

  AlertManager& manager = MakeManager();
  AlertManager::Notification("No Internet Connection", 1.0f, 0.5f);
  EXPECT_TRUE(Alerts(manager).empty());
  // The object built from the unusable template must be removed as well, not left as a stray child
  // of the canvas.
  EXPECT_EQ(manager.node().childCount(), 0);
  EXPECT_EQ(log_.Count(LogLevel::Error), 1u);
}

TEST_F(AlertManagerTest, ShowsTheNoticeWhenProgressCannotBeSaved) {
  engine::SaveHealth::Reset();
  engine::SaveHealth::ReportFailure(engine::SaveHealth::Source::Store, "disk full");  // no manager yet
  AlertManager& manager = MakeManager();
  // The failure was reported before there was anyone to show it, so the manager has to pick up the
  // standing problem as it starts.
  ASSERT_EQ(Alerts(manager).size(), 1u);
  EXPECT_EQ(Message(*Alerts(manager).front()), "progress cannot be saved: disk full");

  engine::SaveHealth::ReportSuccess(engine::SaveHealth::Source::Store);
  // A failure from the other source brings its own alert. The first is still on screen, so this
  // one is a second object at the back of the list.
  engine::SaveHealth::ReportFailure(engine::SaveHealth::Source::Records, "disk I/O error");
  ASSERT_EQ(Alerts(manager).size(), 2u);
  EXPECT_EQ(Message(*Alerts(manager).back()), "progress cannot be saved: disk I/O error");
  // Save health is static and outlives the fixture's world, so the listener and the state are both
  // cleared for later tests.
  engine::SaveHealth::SetListener(nullptr);
  engine::SaveHealth::Reset();
}

TEST_F(AlertManagerTest, AnAlertFloatingWhenTheLevelChangesFinishesAndGoesBackToThePool) {
  world().RegisterScene("Game", [this](engine::Scene&) {
    MakeManager();
    scene().CreateObject("LevelManager").AddComponent<LevelManager>();
  });
  ASSERT_TRUE(world().LoadSceneNow("Game"));
  Frames(1);
  AlertManager::Notification("Hurray! You got extra coins", 1.0f, 0.5f);
  float levelTween = 0.0f;
  // A 5 s tween on a plain local stands for the level's own animations. It is far from done at the
  // restart, so a frozen value means it was killed and not that it had finished.
  engine::Tweens::To(levelTween, 1.0f, 5.0f);
  Seconds(0.75f);
  // The reference is used again after the restart, so it also depends on the alert's object
  // surviving that.
  Alert& alert = *Alerts(*scene().Find("AlertCanvas")->GetComponent<AlertManager>()).front();
  ASSERT_LT(Alpha(alert), 1.0f);

  LevelManager::Instance()->RestartLevel();
  const float frozen = levelTween;
  // At 0.75 s the alert had another 0.75 s to go, so 2 s is ample for it to finish and would have
  // moved a living level tween visibly.
  Seconds(2.0f);
  EXPECT_EQ(levelTween, frozen) << "the level's own tweens die with it";
  EXPECT_FALSE(Showing(alert)) << "the alert is not left half faded";
  EXPECT_EQ(Alpha(alert), 0.0f);
  EXPECT_EQ(AlertManager::CountInactive(), 1u);
}
