/*
 * Checks the hidden way into developer mode: holding a control for long enough opens a login
 * panel, and the right password switches the mode on until it is switched off. The scene binds the
 * control's pointer events to DeveloperOptions.IsDown, so Hold reaches the component through that
 * binding, while login, cancel and switch-off are called directly. The fixture puts its own
 * password hash into the shared GameSettings, and records every switch event together with the
 * text in the password field at that moment.
 */
#include "services/DeveloperOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTypes.h"
#include "framework/GameSettings.h"
#include "platform/app/EngineTypes.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/PasswordHash.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerTrigger.h"
#include "support/WorldFixture.h"

using engine::InputField;
using engine::SceneObject;

namespace {

// Has capitals and several parts, so that the wrong attempts below can miss it by case, by one
// letter or by a trailing space.
constexpr const char* kPassword = "Stack-of-9-Bombs";

// The developer corner as a level authors it: a hidden control whose press and release set
// IsDown, a login panel with the password field, and the switch-off button.
constexpr const char* kScene = R"({"objects": [
  {"name": "Dev", "components": {"DeveloperOptions": {
    "_loginPanel": "LoginPanel", "_devModeOffButton": "DevModeOff", "_passwordInputField": "LoginPanel/Password"}}},
  {"name": "HiddenControl", "components": {"PointerTrigger": {
    "onPointerDown": [{"target": "Dev", "call": "DeveloperOptions.IsDown", "arg": true}],
    "onPointerUp": [{"target": "Dev", "call": "DeveloperOptions.IsDown", "arg": false}]}}},
  {"name": "LoginPanel", "active": false,
   "children": [{"name": "Password", "components": {"InputField": {"contentType": "Password"}}}]},
  {"name": "DevModeOff", "active": false}
]})";

class DeveloperOptionsTest : public test_support::WorldFixture {
 protected:
  static void SetUpTestSuite() {
    engine::reflect::RegisterEngineTypes();
    RegisterGameTypes();
    // One hash for the suite: each costs a few tenths of a second by design.
    hash_ = engine::PasswordHash::Hash(kPassword);
  }

  void SetUp() override {
    WorldFixture::SetUp();
    settings_ = KORVEL::GameSettings::Instance();
    // The settings are a shared instance, so the hash found there is kept and put back in
    // TearDown.
    shippedHash_ = settings_->developerPasswordHash;
    settings_->developerPasswordHash = hash_;
    DeveloperOptions::OnSwitchedDevMode.Add([this](bool on) {
      switches_.push_back(on);
      // The text is read inside the handler because afterwards the field is empty either way. Only
      // this shows that the clearing came before the event.
      typedWhenSwitched_.push_back(field().text());
    });
    engine::reflect::ReadError error;
    ASSERT_TRUE(engine::reflect::SceneLoader::LoadText(scene(), kScene, "Dev.scene.json", &error)) << error.Text();
    Frames(1);
  }
  void TearDown() override {
    settings_->developerPasswordHash = shippedHash_;
    WorldFixture::TearDown();
  }

  // Found through the component's own references, as the scene loader bound them.
  DeveloperOptions& dev() { return *scene().Find("Dev")->GetComponent<DeveloperOptions>(); }
  SceneObject& panel() { return *dev()._loginPanel; }
  SceneObject& offButton() { return *dev()._devModeOffButton; }
  InputField& field() { return *dev()._passwordInputField; }

  void Press() { scene().Find("HiddenControl")->GetComponent<engine::PointerTrigger>()->OnPointerDown({}); }
  void Release() { scene().Find("HiddenControl")->GetComponent<engine::PointerTrigger>()->OnPointerUp({}); }
  // Press and release take no game time themselves; the frames run between them are what counts as
  // held.
  void Hold(float seconds) {
    Press();
    Seconds(seconds);
    Release();
  }
  void TryPassword(const std::string& attempt) {
    field().SetText(attempt);
    dev().OnLoginButtonClick();
  }
  // A failed ASSERT ends only this helper, and the calling test carries on after it.
  void OpenPanel() {
    Hold(DeveloperOptions::_delay);
    Frames(1);  // one frame of slack for the sum of frame steps
    ASSERT_TRUE(panel().activeSelf());
  }

  static inline std::string hash_;
  KORVEL::GameSettings* settings_ = nullptr;
  std::string shippedHash_;
  std::vector<bool> switches_;
  std::vector<std::string> typedWhenSwitched_;
};

TEST_F(DeveloperOptionsTest, HoldTimeAddsUpOverShorterHolds) {
  Hold(3.0f);
  Seconds(1.0f);  // released: nothing adds up meanwhile
  EXPECT_FALSE(panel().activeSelf());
  Press();
  // The holds now add up to 3.0 + 1.9 = 4.9 s, and the next 0.1 s brings them to 5.0 s. The second
  // press alone lasts little more than 2 s, so the panel can open only if the first hold still
  // counts.
  Seconds(1.9f);
  EXPECT_FALSE(panel().activeSelf()) << "4.9 s held in all";
  Seconds(0.1f + kFrame);  // one frame of slack
  EXPECT_TRUE(panel().activeSelf());
  EXPECT_FALSE(dev().IsDown()) << "opening the panel ends the hold";
}

TEST_F(DeveloperOptionsTest, OpeningThePanelStartsTheNextHoldFromZero) {
  OpenPanel();
  dev().OnCancelButtonClick();
  EXPECT_FALSE(panel().activeSelf());
  // If more than 0.1 s were left over from the first opening, this hold would already open the
  // panel.
  Hold(4.9f);
  EXPECT_FALSE(panel().activeSelf()) << "the first hold's time is gone";
  Hold(0.1f + kFrame);  // one frame of slack
  EXPECT_TRUE(panel().activeSelf());
}

TEST_F(DeveloperOptionsTest, AWrongPasswordClearsTheFieldAndKeepsThePanel) {
  OpenPanel();
  // The near misses differ by case, by a missing last letter and by a trailing space, so the
  // comparison has to be exact and the input must not be trimmed.
  for (const std::string attempt : {"", "stack-of-9-bombs", "Stack-of-9-Bomb", "Stack-of-9-Bombs ", "wrong"}) {
    TryPassword(attempt);
    EXPECT_EQ(field().text(), "") << attempt;
    EXPECT_TRUE(panel().activeSelf()) << attempt;
    EXPECT_FALSE(offButton().activeSelf()) << attempt;
  }
  EXPECT_TRUE(switches_.empty());
  // A failed login leaves nothing in the log either, so the attempted text cannot turn up there.
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(DeveloperOptionsTest, TheRightPasswordSwitchesDeveloperModeOnUntilSwitchedOff) {
  OpenPanel();
  TryPassword(kPassword);
  EXPECT_EQ(field().text(), "");
  EXPECT_FALSE(panel().activeSelf());
  EXPECT_TRUE(offButton().activeSelf());
  EXPECT_EQ(switches_, (std::vector<bool>{true}));
  EXPECT_EQ(typedWhenSwitched_, (std::vector<std::string>{""})) << "the field is cleared before anyone hears";

  // Twice the needed time, so a panel that still reacted to holding would certainly have opened.
  Hold(2 * DeveloperOptions::_delay);
  EXPECT_FALSE(panel().activeSelf()) << "holding does nothing while developer mode is on";

  dev().SwitchOffDeveloperMode();
  EXPECT_FALSE(offButton().activeSelf());
  EXPECT_EQ(switches_, (std::vector<bool>{true, false}));
  // Holding works again once the mode is off; OpenPanel does the checking.
  OpenPanel();
}

TEST_F(DeveloperOptionsTest, WithoutAPasswordHashNothingLetsIn) {
  // Cleared after SetUp has loaded the scene, so the component has to use the hash as it stands at
  // login and not a copy made at load. Even the otherwise right password is then refused.
  settings_->developerPasswordHash.clear();
  OpenPanel();
  for (const char* attempt : {"", kPassword}) TryPassword(attempt);
  EXPECT_TRUE(panel().activeSelf());
  EXPECT_TRUE(switches_.empty());
}

}  // namespace
