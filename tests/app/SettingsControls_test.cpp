// The shipped settings screen's controls and interface size: rebinding a button from its row,
// the swap when the key belonged to another button, Escape, the reset, and the size kept for the
// next start. The screens stay whole on every window shape.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/KeyBindingRow.h"
#include "framework/UiSizeSwitch.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputBindings.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/FontAtlas.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/GameSceneFixture.h"

using namespace engine;

namespace {

// Works the shipped settings screen with scripted clicks and keys, and checks what the player sees
// (row labels, canvas scale, the place of each control) against what is stored (input.json and the
// preferences). A rebind goes from a tap on a row, through a wait for the next key, to a new
// label, a saved file and a changed input axis. The layout tests switch panels on directly or
// measure text, without any clicks.
constexpr const char* kControls = "SettingsScreen/Panel/ControlsPanel";

class SettingsControls : public test_support::GameSceneFixture {
 protected:
  // The base SetUp comes first because world() is used right after it. The bindings are loaded
  // before the scene, so they are in place when the rows first show their keys.
  void SetUp() override {
    GameSceneFixture::SetUp();
    world().input().LoadBindings();
    LoadShippedScene();
    input_ = std::make_unique<ScriptedInput>();
    Seconds(1.0f);
  }
  // The scripted input goes before the fixture is torn down. The screen size is put back because
  // tests here change it.
  void TearDown() override {
    input_.reset();
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    GameSceneFixture::TearDown();
  }

  // Inactive objects must be found too: the tests open a hidden panel through this and check that
  // a closed one is inactive. For kControls the root is "SettingsScreen" and the rest is
  // "Panel/ControlsPanel".
  SceneObject& Find(std::string_view path) {
    const std::size_t slash = path.find('/');
    SceneObject* root = nullptr;
    for (SceneObject* candidate : scene().RootObjects())
      if (candidate->name() == path.substr(0, slash)) root = candidate;
    Node* node = root && slash != std::string_view::npos ? root->node().Find(path.substr(slash + 1))
                                                         : (root ? &root->node() : nullptr);
    EXPECT_NE(node, nullptr) << path;
    return node->sceneObject();
  }
  std::string Label(const std::string& path) { return Find(path + "/Label").GetComponent<Text>()->text(); }
  std::string Row(const char* button) { return Label(std::string(kControls) + "/" + button); }
  // Clicks the middle of the rectangle as it is laid out now, so it follows a change of screen or
  // interface size. Two frames then let the game take the click.
  void Tap(const std::string& path) {
    const PixelRect area = Find(path).GetComponent<RectTransform>()->worldRect();
    input_->Click(Vec2(area.x + 0.5f * area.width, area.y + 0.5f * area.height));
    Frames(2);
  }
  void Press(KeyCode key) {
    input_->KeyDown(key);
    Frames(1);
    input_->KeyUp(key);
    Frames(1);
  }
  // The order matters: the first tap opens the panel that holds the Controls button.
  void OpenControls() {
    Tap("SettingsScreen/SettingsButton");
    Tap("SettingsScreen/Panel/Controls");
    ASSERT_TRUE(Find(kControls).activeInHierarchy());
  }
  // Reads the file itself rather than the bindings in memory, so it proves that a change was
  // written. A missing or unparsable file gives an empty list, which matches none of the expected
  // keys.
  std::vector<KeyCode> Saved(const char* button) {
    const std::optional<std::string> text = Files::ReadFile(data_->File("input.json"));
    if (!text) return {};
    const std::optional<InputBindings> saved = InputBindings::FromText(*text, nullptr);
    return saved ? saved->KeysFor(button) : std::vector<KeyCode>{};
  }

  std::unique_ptr<ScriptedInput> input_;
};

}  // namespace

TEST_F(SettingsControls, ARowTakesTheNextKeyAndATakenKeySwapsOnBothRows) {
  OpenControls();
  EXPECT_EQ(Row("Left"), "LEFT: A / LEFT ARROW");
  EXPECT_EQ(Row("Pause"), "PAUSE: ESCAPE / P");

  // The tap only starts the wait; the next key replaces the first of the two keys and leaves the
  // second, so W / UP ARROW becomes I / UP ARROW.
  Tap(std::string(kControls) + "/Up");
  EXPECT_EQ(Row("Up"), "UP: PRESS A KEY");
  Press(KeyCode::I);
  EXPECT_EQ(Row("Up"), "UP: I / UP ARROW");
  EXPECT_EQ(Saved("Up"), (std::vector<KeyCode>{KeyCode::I, KeyCode::UpArrow})) << "saved at once";

  // S belonged to Down: Down takes I, the key Up gave up.
  Tap(std::string(kControls) + "/Up");
  Press(KeyCode::S);
  EXPECT_EQ(Row("Up"), "UP: S / UP ARROW");
  EXPECT_EQ(Row("Down"), "DOWN: I / DOWN ARROW");
  EXPECT_EQ(Saved("Down"), (std::vector<KeyCode>{KeyCode::I, KeyCode::DownArrow}));

  // Held for ten frames so that the axis has time to reach its full value before it is read.
  input_->KeyDown(KeyCode::S);
  Frames(10);
  EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f) << "the game moves with the new key at once";
  input_->KeyUp(KeyCode::S);
  Frames(2);

  // The reset has to undo both sides of the swap and write the file as well.
  Tap(std::string(kControls) + "/ResetKeys");
  EXPECT_EQ(Row("Up"), "UP: W / UP ARROW");
  EXPECT_EQ(Row("Down"), "DOWN: S / DOWN ARROW");
  EXPECT_EQ(Saved("Up"), (std::vector<KeyCode>{KeyCode::W, KeyCode::UpArrow}));
}

TEST_F(SettingsControls, EscapeCancelsWithoutPausingAndClosingTheScreenStopsTheWait) {
  OpenControls();
  // The Pause row is the sharpest case, as Escape is one of its own keys: the press must end the
  // wait without rebinding or pausing.
  Tap(std::string(kControls) + "/Pause");
  Press(KeyCode::Escape);
  EXPECT_EQ(Row("Pause"), "PAUSE: ESCAPE / P") << "nothing changed";
  EXPECT_FALSE(world().paused()) << "the Escape that cancels does not also pause";
  EXPECT_FALSE(Input::capturingKey());

  // This wait is left open on purpose, and Back closes the panel before a key arrives. The J
  // pressed later must change nothing.
  Tap(std::string(kControls) + "/Push");
  EXPECT_TRUE(Input::capturingKey());
  Tap(std::string(kControls) + "/Back");
  EXPECT_FALSE(Find(kControls).activeInHierarchy());
  EXPECT_FALSE(Input::capturingKey()) << "no key goes to a row nobody sees";
  Press(KeyCode::J);
  // A missing file would read as an empty list and fail, so this also requires input.json to exist
  // although no binding was changed.
  EXPECT_EQ(Saved("Push"), std::vector<KeyCode>{KeyCode::Space});
}

TEST_F(SettingsControls, TheUiSizeScalesEveryScreenCanvasAndIsKeptForTheNextStart) {
  Screen::SetSize(1080, 2400);
  Frames(1);
  Canvas* hud = Find("HUD").GetComponent<Canvas>();
  ASSERT_NE(hud, nullptr);
  // Measured once at normal size; the later checks are ratios to it, so they don't depend on the
  // canvas's own scaling for this screen.
  const float normal = hud->scaleFactor();
  EXPECT_EQ(Label("SettingsScreen/Panel/UiSize"), "UI SIZE: NORMAL");

  Tap("SettingsScreen/SettingsButton");
  // The button goes from normal to large to small. Each scale applies to the normal size, not to
  // the one before: small is 0.8 of normal, not 0.8 of 1.15.
  const std::pair<const char*, float> steps[] = {{"UI SIZE: LARGE", 1.15f}, {"UI SIZE: SMALL", 0.8f}};
  for (const auto& [text, scale] : steps) {
    Tap("SettingsScreen/Panel/UiSize");
    EXPECT_EQ(Label("SettingsScreen/Panel/UiSize"), text);
    EXPECT_FLOAT_EQ(hud->scaleFactor(), normal * scale);
  }
  EXPECT_EQ(Prefs::GetString(KORVEL::UiSizeSwitch::kKey), "Small");

  // The next start (a scene load) begins small; a stored size the game does not know is normal.
  LoadShippedScene();
  Frames(1);
  EXPECT_FLOAT_EQ(Screen::uiScale(), 0.8f);
  Prefs::SetString(KORVEL::UiSizeSwitch::kKey, "Huge");
  LoadShippedScene();
  Frames(1);
  EXPECT_FLOAT_EQ(Screen::uiScale(), 1.0f);
}

namespace {
struct ScreenCase {
  const char* name;
  int width, height;
};
const ScreenCase kScreens[] = {
    {"portrait reference", 1080, 2400}, {"default window", 540, 1200},
    {"tall phone", 1080, 2520},         {"square", 1200, 1200},
    {"landscape", 1920, 1080},
};

// The comparisons are strict, so rectangles that only share an edge don't overlap: one ending at x
// = 10 and one starting there give 10 < 10, which is false.
bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
}  // namespace

TEST_F(SettingsControls, TheSettingsAndControlsScreensStayWholeOnEveryScreenAtEverySize) {
  // The outer panel must be on as well, since the controls panel is its child and would otherwise
  // stay hidden.
  Find("SettingsScreen/Panel").SetActive(true);
  Find(kControls).SetActive(true);
  // Only the names listed here are checked, so a control added to either panel needs its name
  // added too.
  const char* settings[] = {"Title", "Sound", "Vibrate", "Privacy", "MoreGames", "Controls", "UiSize", "Close"};
  const char* controls[] = {"Title", "Left", "Right", "Up", "Down", "Push", "Pause", "Hint", "ResetKeys", "Back"};
  // The names are taken by reference to keep the array type, so one lambda serves lists of
  // different lengths.
  auto rects = [&](const std::string& parent, auto& names) {
    std::vector<std::pair<std::string, PixelRect>> out;
    for (const char* name : names)
      out.emplace_back(name, Find(parent + "/" + name).GetComponent<RectTransform>()->worldRect());
    return out;
  };
  for (const ScreenCase& screen : kScreens)
    for (const float size : {0.8f, 1.0f, 1.15f}) {
      SCOPED_TRACE(std::string(screen.name) + " at size " + std::to_string(size));
      Screen::SetSize(screen.width, screen.height);
      Screen::SetUiScale(size);
      // Controls are compared only within their own panel; both panels are on at once, so overlaps
      // between the two don't count.
      for (const auto& group : {rects("SettingsScreen/Panel", settings), rects(kControls, controls)}) {
        for (std::size_t i = 0; i < group.size(); ++i) {
          const PixelRect& r = group[i].second;
          EXPECT_TRUE(r.x >= 0.0f && r.y >= 0.0f && r.x + r.width <= static_cast<float>(screen.width) &&
                      r.y + r.height <= static_cast<float>(screen.height))
              << group[i].first << " leaves the screen";
          // Starting at i + 1 checks each pair once and never a control against itself.
          for (std::size_t j = i + 1; j < group.size(); ++j)
            EXPECT_FALSE(Overlap(r, group[j].second)) << group[i].first << " covers " << group[j].first;
        }
      }
    }
  // TearDown restores the screen's size but not this scale, so it is reset here.
  Screen::SetUiScale(1.0f);
}

TEST_F(SettingsControls, EveryRowHoldsTheLongestKeysItCanShow) {
  const FontAtlas& font = FontAtlas::Default();
  if (!font.loaded()) GTEST_SKIP() << "no font to measure with";
  // The longest text is given where a label can change, since the one showing now may be shorter.
  // A null text means the label's present text is measured.
  const std::pair<const char*, const char*> longest[] = {
      {"SettingsScreen/Panel/UiSize/Label", "UI SIZE: NORMAL"},
      {"SettingsScreen/Panel/Controls/Label", "CONTROLS"},
      {"SettingsScreen/Panel/ControlsPanel/Right/Label", "RIGHT: RIGHT SHIFT / RIGHT ARROW"},
      {"SettingsScreen/Panel/ControlsPanel/Hint", nullptr},
  };
  for (const auto& [path, text] : longest) {
    const Text* label = Find(path).GetComponent<Text>();
    ASSERT_NE(label, nullptr) << path;
    const Vec2 needed = font.Measure(text ? text : label->text(), label->fontSize());
    const Vec2 room = Find(path).GetComponent<RectTransform>()->size();
    EXPECT_LE(needed.x, room.x) << path;
    EXPECT_LE(needed.y, room.y) << path;
  }
}
