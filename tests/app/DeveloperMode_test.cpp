// Developer mode in the shipped game: the login opens the level list and the inspector, the list
// loads a level, and switching developer mode off closes both.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/GameSettings.h"
#include "framework/LevelLoaderButton.h"
#include "platform/core/Screen.h"
#include "platform/devtools/Inspector.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/PasswordHash.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/DeveloperOptions.h"
#include "services/DeveloperTools.h"
#include "support/GameSceneFixture.h"

using namespace engine;

namespace {

constexpr const char* kPassword = "Five-Levels-Deep";

// Each test begins in the shipped scene, logged out, with the password hash replaced by that of
// kPassword so that LogIn can pass the real check.
class DeveloperModeTest : public test_support::GameSceneFixture {
 protected:
  // Hashed once for the whole suite; SetUp hands the same result to each test.
  static void SetUpTestSuite() { hash_ = PasswordHash::Hash(kPassword); }

  void SetUp() override {
    GameSceneFixture::SetUp();
    LoadShippedScene();
    KORVEL::GameSettings::Instance()->developerPasswordHash = hash_;
    Seconds(1.5f);  // past the opening transition
  }

  // "Root/Child/...": the root by name, then the path below it.
  SceneObject& Find(std::string_view path) {
    // For "DeveloperCanvas/LoginPanel" the slash is at 15: the first 15 characters name the root
    // and "LoginPanel" is looked up below it. Without a slash the whole path is the root's name,
    // and the root's own node is the result.
    const std::size_t slash = path.find('/');
    SceneObject* root = nullptr;
    // Roots are searched through the scene's list, hidden ones included, so a test can ask about
    // an object that is not shown. Destroyed roots are passed over.
    for (SceneObject* candidate : scene().RootObjects())
      if (candidate->IsAlive() && candidate->name() == path.substr(0, slash)) root = candidate;
    Node* node = root && slash != std::string_view::npos ? root->node().Find(path.substr(slash + 1))
                                                         : (root ? &root->node() : nullptr);
    EXPECT_NE(node, nullptr) << path;
    return node->sceneObject();
  }
  // Asks for activeInHierarchy, so an object under a hidden parent counts as not shown even when
  // it is active itself. The path must exist either way: a missing object fails the test rather
  // than reading as hidden.
  bool Shown(std::string_view path) { return Find(path).activeInHierarchy(); }
  DeveloperOptions& Options() { return *Find("DeveloperCanvas").GetComponent<DeveloperOptions>(); }

  // Goes the way a person does: holds the button a little longer than _delay until the login panel
  // shows, types the password and presses login. The two frames at the end let the panels change
  // before a test looks at them.
  void LogIn() {
    Options().SetIsDown(true);
    Seconds(DeveloperOptions::_delay + 0.1f);
    ASSERT_TRUE(Shown("DeveloperCanvas/LoginPanel"));
    Options()._passwordInputField->SetText(kPassword);
    Options().OnLoginButtonClick();
    Frames(2);
  }

  // Gives the visible buttons in child order, which the tests rely on when they take position i
  // for level index i. While the list is closed the result is empty, because its children are not
  // active in the hierarchy.
  std::vector<LevelLoaderButton*> LevelButtons() {
    std::vector<LevelLoaderButton*> buttons;
    for (Node* child : Find("DeveloperCanvas/LevelList/Buttons").node().children())
      if (auto* button = child->sceneObject().GetComponent<LevelLoaderButton>();
          button && child->sceneObject().activeInHierarchy())
        buttons.push_back(button);
    return buttons;
  }

  // Static because SetUpTestSuite fills it before any fixture object exists.
  static inline std::string hash_;
};

TEST_F(DeveloperModeTest, TheLoginOpensTheLevelListAndTheInspector) {
  // Both are checked as hidden first, so that their showing afterwards is the login's doing.
  EXPECT_FALSE(Shown("DeveloperCanvas/LevelList"));
  EXPECT_FALSE(world().inspector().shown());
  LogIn();
  EXPECT_TRUE(Shown("DeveloperCanvas/LevelList"));
  EXPECT_TRUE(world().inspector().shown());

  // A button per level, "01" to "05", side by side on the screen.
  const std::vector<LevelLoaderButton*> buttons = LevelButtons();
  ASSERT_EQ(buttons.size(), 5u);
  // Holds the top left corners in whole pixels. Equal corners collapse into one entry, so five
  // buttons with two on the same spot would leave a size of 4.
  std::set<std::pair<int, int>> places;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(buttons[i]->Index, static_cast<int>(i));
    const auto* label = buttons[i]->sceneObject().GetComponentInChildren<Text>();
    ASSERT_NE(label, nullptr);
    // Index counts from 0 and the label from 1: the button with index 0 reads "01".
    EXPECT_EQ(label->text(), "0" + std::to_string(i + 1));
    const PixelRect rect = buttons[i]->sceneObject().GetComponent<RectTransform>()->worldRect();
    EXPECT_GE(rect.x, 0.0f);
    EXPECT_LE(rect.x + rect.width, static_cast<float>(Screen::width()));
    EXPECT_GE(rect.y, 0.0f);
    EXPECT_LE(rect.y + rect.height, static_cast<float>(Screen::height()));
    places.insert({static_cast<int>(rect.x), static_cast<int>(rect.y)});
  }
  EXPECT_EQ(places.size(), buttons.size()) << "no two buttons on the same spot";
  EXPECT_FALSE(Shown("DeveloperCanvas/LevelList/Templates/LevelButton")) << "the template stays out of sight";
}

TEST_F(DeveloperModeTest, SwitchingDeveloperModeOffClosesBoth) {
  LogIn();
  Options().SwitchOffDeveloperMode();
  Frames(1);
  EXPECT_FALSE(Shown("DeveloperCanvas/LevelList"));
  EXPECT_FALSE(world().inspector().shown());
  // Logging in a second time shows the list again; had the buttons been added anew, ten would be
  // counted instead of five.
  LogIn();
  EXPECT_TRUE(Shown("DeveloperCanvas/LevelList"));
  EXPECT_EQ(LevelButtons().size(), 5u) << "the list is made once, not again at every opening";
}

TEST_F(DeveloperModeTest, AButtonOfTheListLoadsItsLevelInAFreshSceneOutsideDeveloperMode) {
  LogIn();
  ASSERT_EQ(LevelButtons().size(), 5u);
  // As a press of it does: the copy's own click, bound to the copy.
  LevelButtons()[2]->sceneObject().GetComponent<Button>()->onClick.Invoke();
  Seconds(3.0f);  // the transition, the load and the cover of the new scene
  // Position 2 in the list is the third level, hence "Level3" below. The default of -1 tells a
  // missing entry from a stored one.
  EXPECT_EQ(Prefs::GetInt("LevelIndex", -1), 2);
  EXPECT_TRUE(Shown("Level3"));
  EXPECT_FALSE(Shown("Level1"));
  EXPECT_FALSE(Shown("DeveloperCanvas/LevelList"));
  EXPECT_FALSE(Shown("DeveloperCanvas/DevModeOff"));
  EXPECT_FALSE(world().inspector().shown()) << "developer mode ends with the scene, as the login does";
}

TEST_F(DeveloperModeTest, AnInspectorShownFromTheStartOutlastsDeveloperModesScenes) {
  // Shown directly, without a login, so the scene load that follows must leave it open, unlike an
  // inspector opened by the login.
  world().inspector().SetShown(true);  // --inspector
  ASSERT_TRUE(world().LoadSceneNow("Game"));
  Frames(1);
  EXPECT_TRUE(world().inspector().shown());
}

}  // namespace
