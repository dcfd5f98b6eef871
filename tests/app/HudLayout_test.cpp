// The shipped heads-up display on the screens the game meets, at each interface size: the
// portrait phone it is laid out for, a taller phone, a square window and landscape ones. Every
// element stays on the screen, none covers another, each holds the longest text it is given, and
// the corner controls stay in their corners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/UIManager.h"
#include "platform/core/Screen.h"
#include "platform/render/FontAtlas.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/GameSceneFixture.h"

using namespace engine;

namespace {

struct Element {
  const char* path;     // from a root object of the scene
  const char* longest;  // the widest text its label is given, or nullptr for a plain panel
  const char* label;    // the path of that label below the element, when it is not the element
};

// Only what is on the screen during play: the result screens and the cannon's controls cover
// the play and are left out.
const Element kHud[] = {
    {"HUD/LevelText", "LEVEL 100", nullptr}, {"HUD/WaveText", "wave 99:", nullptr},
    {"HUD/EnemyText", "999/999", nullptr},   {"HUD/Money", "1000K", "Amount"},
    {"HUD/Combo", "Combo \n99", nullptr},    {"HUD/Notification", "NOT ENOUGH MONEY", "Text"},
    {"HUD/PushButton", "PUSH", "Label"},     {"SettingsScreen/SettingsButton", "MENU", "Label"},
    {"HUD/Coins", "99999", "Amount"},        {"HUD/WaveProgress", "WAVE 99/99", nullptr},
    {"HUD/Hint", "CARRY THE BOMBS TO THE CANNON", "Text"},
};

struct ScreenCase {
  const char* name;
  int width;
  int height;
};

const ScreenCase kScreens[] = {
    {"portrait reference", 1080, 2400}, {"default window", 540, 1200}, {"tall phone", 1080, 2640},
    {"9:16 phone", 1080, 1920},         {"square", 1200, 1200},        {"landscape", 1920, 1080},
    {"wide landscape", 2560, 1080},     {"double wide", 3840, 1080},
};

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const PixelRect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.width) + " x " +
         std::to_string(r.height);
}

class HudLayout : public test_support::GameSceneFixture {
 protected:
  void TearDown() override {
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    Screen::SetUiScale(1.0f);
    GameSceneFixture::TearDown();
  }

  Node* Find(const std::string& path) {
    const auto slash = path.find('/');
    SceneObject* root = scene().Find(path.substr(0, slash));
    return root ? root->node().Find(path.substr(slash + 1)) : nullptr;
  }
  RectTransform* Rect(const std::string& path) {
    Node* node = Find(path);
    return node ? node->sceneObject().GetComponent<RectTransform>() : nullptr;
  }

  // Shows the combo and the notification banner at its open size, as a fall and a refused
  // purchase do.
  void ShowEverything() {
    UIManager* wallet = UIManager::Instance();
    ASSERT_NE(wallet, nullptr);
    wallet->FallEnemy();
    wallet->ShowNotification("NOT ENOUGH MONEY");
    Seconds(1.0f);  // the banner opens in 0.7 s
  }
};

}  // namespace

TEST_F(HudLayout, OnEveryScreenTheHudStaysInsideInItsCornersWithoutOverlaps) {
  LoadShippedScene();
  ShowEverything();
  for (const ScreenCase& screen : kScreens)
    for (const float uiSize : {0.8f, 1.0f, 1.15f}) {
      SCOPED_TRACE(std::string(screen.name) + " at interface size " + std::to_string(uiSize));
      Screen::SetSize(screen.width, screen.height);
      Screen::SetUiScale(uiSize);
      const PixelRect whole{0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};

      std::vector<PixelRect> rects;
      for (const Element& element : kHud) {
        RectTransform* rect = Rect(element.path);
        ASSERT_NE(rect, nullptr) << element.path;
        const PixelRect r = rect->worldRect();
        rects.push_back(r);
        EXPECT_TRUE(r.x >= 0.0f && r.y >= 0.0f && r.x + r.width <= whole.width && r.y + r.height <= whole.height)
            << element.path << " leaves the screen: " << Describe(r);
      }
      for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j)
          EXPECT_FALSE(Overlap(rects[i], rects[j]))
              << kHud[i].path << " " << Describe(rects[i]) << " covers " << kHud[j].path << " " << Describe(rects[j]);

      const auto centre = [](const PixelRect& r) { return Vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f); };
      const Vec2 money = centre(Rect("HUD/Money")->worldRect());
      const Vec2 push = centre(Rect("HUD/PushButton")->worldRect());
      const Vec2 menu = centre(Rect("SettingsScreen/SettingsButton")->worldRect());
      EXPECT_TRUE(money.x < whole.width * 0.3f && money.y > whole.height * 0.5f) << "money at the top left";
      EXPECT_TRUE(menu.x > whole.width * 0.7f && menu.y > whole.height * 0.7f) << "the menu at the top right";
      EXPECT_TRUE(push.x > whole.width * 0.7f && push.y < whole.height * 0.3f) << "push at the bottom right";
    }
}

TEST_F(HudLayout, EveryLabelHoldsTheLongestTextItIsGiven) {
  LoadShippedScene();
  ShowEverything();
  const FontAtlas& font = FontAtlas::Default();
  if (!font.loaded()) GTEST_SKIP() << "no font to measure with";
  for (const Element& element : kHud) {
    const std::string labelPath = element.label ? std::string(element.path) + "/" + element.label : element.path;
    Node* node = Find(labelPath);
    ASSERT_NE(node, nullptr) << labelPath;
    const Text* label = node->sceneObject().GetComponent<Text>();
    ASSERT_NE(label, nullptr) << labelPath;
    const Vec2 needed = font.Measure(element.longest, label->fontSize(), label->richText());
    // Canvas units on both sides: the canvas scales the text with its rect.
    const Vec2 room = node->sceneObject().GetComponent<RectTransform>()->size();
    EXPECT_LE(needed.x, room.x) << labelPath << ": \"" << element.longest << "\"";
    EXPECT_LE(needed.y, room.y) << labelPath << ": \"" << element.longest << "\"";
  }
}

// What lies over the HUD from other screens: the ad banner along the bottom and the pause button
// beside the menu button leave the controls and the labels clear.
TEST_F(HudLayout, TheBannerAndThePauseButtonCoverNoControlNorLabel) {
  LoadShippedScene();
  for (const ScreenCase& screen : kScreens)
    for (const float uiSize : {0.8f, 1.0f, 1.15f}) {
      SCOPED_TRACE(std::string(screen.name) + " at interface size " + std::to_string(uiSize));
      Screen::SetSize(screen.width, screen.height);
      Screen::SetUiScale(uiSize);
      for (const char* over : {"Ads/Banner", "PauseScreen/PauseButton"}) {
        RectTransform* cover = Rect(over);
        ASSERT_NE(cover, nullptr) << over;
        for (const Element& element : kHud) {
          RectTransform* rect = Rect(element.path);
          ASSERT_NE(rect, nullptr) << element.path;
          EXPECT_FALSE(Overlap(cover->worldRect(), rect->worldRect()))
              << over << " " << Describe(cover->worldRect()) << " covers " << element.path << " "
              << Describe(rect->worldRect());
        }
      }
    }
}
