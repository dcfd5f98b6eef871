/*
 * Checks how winning levels unlocks items one after another and how the victory screen shows it. A
 * test makes an ItemManager as a level load would, fires GameController::OnGameFinish, which picks
 * the item and stores its new progress, and then may call UnlockItem to run the timed display.
 * Progress lives in Prefs under the item's name, so it carries over from one manager to the next,
 * while the screen objects belong to the fixture and are shared by the managers of a test.
 */
#include "economy/ItemManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/GameController.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "support/WorldFixture.h"

using engine::Color;
using Item = ItemManager::Item;

namespace {

// The victory screen's item display: a slider whose background child and fill show the item's
// picture, the title and progress labels, and the two celebration objects, hidden.
class ItemsTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    sliderObject_ = &scene().CreateObject("ItemSlider");
    // The slider is assembled while hidden and stays so, because the display tests check the
    // moment at which it appears.
    sliderObject_->SetActive(false);
    background_ = &scene().CreateObject("Background", &sliderObject_->node()).AddComponent<engine::UiImage>();
    engine::SceneObject& fill = scene().CreateObject("Fill", &sliderObject_->node());
    fill.AddComponent<engine::RectTransform>();
    fill_ = &fill.AddComponent<engine::UiImage>();
    slider_ = &sliderObject_->AddComponent<engine::Slider>();
    slider_->SetFillRect(fill.GetComponent<engine::RectTransform>());
    title_ = &scene().CreateObject("Title").AddComponent<engine::Text>();
    // The colour is deliberately uneven, so a fade that touched more than the alpha would show in
    // the green value of 0.8.
    title_->SetColor(Color{1.0f, 0.8f, 0.1f, 1.0f});
    progress_ = &scene().CreateObject("Progress").AddComponent<engine::Text>();
    progress_->sceneObject().SetActive(false);
    stars_ = &scene().CreateObject("Stars");
    stars_->SetActive(false);
    particles_ = &scene().CreateObject("Particles");
    particles_->SetActive(false);
  }

  // The service of one level, made as a scene load makes it.
  ItemManager& NewLevel(std::vector<Item> items, bool useNameAsTitle = false) {
    engine::SceneObject& object = scene().CreateObject("ItemManager");
    // The object stays inactive until its fields are filled, so the set-up that runs on activation
    // already finds the items and labels.
    object.SetActive(false);
    ItemManager& manager = object.AddComponent<ItemManager>();
    manager._items = std::move(items);
    manager._useItemNameAsTitle = useNameAsTitle;
    manager._itemSlider = slider_;
    manager._titleText = title_;
    manager._progressText = progress_;
    manager._starExplosion = stars_;
    manager._backgroundParticles = particles_;
    object.SetActive(true);
    return manager;
  }

  // The step is what one win adds, and the maximum is the progress at which the item counts as
  // unlocked.
  static Item MakeItem(std::string name, int step, int max = 100) {
    Item item;
    item.itemImage = "Circle";
    item.name = std::move(name);
    item.progress = step;
    item.maxProgress = max;
    return item;
  }
  // The default of -1 tells an item that was never stored from one stored at 0.
  static int Stored(const std::string& name) { return engine::Prefs::GetInt(name, -1); }

  engine::SceneObject* sliderObject_ = nullptr;
  engine::UiImage* background_ = nullptr;
  engine::UiImage* fill_ = nullptr;
  engine::Slider* slider_ = nullptr;
  engine::Text* title_ = nullptr;
  engine::Text* progress_ = nullptr;
  engine::SceneObject* stars_ = nullptr;
  engine::SceneObject* particles_ = nullptr;
};

// Level after level: each win advances the first item still locked, stores its progress at once
// (clamped to its maximum) and counts an item as unlocked at or past its maximum. A loss changes
// nothing; an item that gains nothing is passed over with a warning.
TEST_F(ItemsTest, EachWinAdvancesTheFirstLockedItem) {
  engine::Prefs::SetInt("Hat", 130);  // past the maximum of an older version: unlocked
  const std::vector<Item> items = {MakeItem("Hat", 50), MakeItem("Shield", 50), MakeItem("Cape", 0),
                                   MakeItem("Crown", 40)};
  struct Level {
    bool win;
    const char* item;  // nullptr: none picked
    int from;
    int to;
  };
  // Shield needs two wins of 50. Crown goes 0, 40, 80 and then 100, since 80 + 40 = 120 is
  // clamped. Hat is already past its maximum and Cape gains nothing, so neither is picked, and the
  // last win finds no item left.
  const Level levels[] = {
      {true, "Shield", 0, 50}, {false, nullptr, 0, 0},   {true, "Shield", 50, 100}, {true, "Crown", 0, 40},
      {true, "Crown", 40, 80}, {true, "Crown", 80, 100}, {true, nullptr, 0, 0},
  };
  int number = 0;
  for (const Level& level : levels) {
    SCOPED_TRACE("level " + std::to_string(++number));
    log_.Clear();
    ItemManager& manager = NewLevel(items);
    GameController::OnGameFinish.Invoke(level.win);
    GameController::OnGameFinish.Invoke(level.win);  // a second finish is not heard
    const Item* picked = manager.itemToUnlock();
    if (!level.item) {
      EXPECT_EQ(picked, nullptr);
    } else {
      ASSERT_NE(picked, nullptr);
      EXPECT_EQ(picked->name, level.item);
      EXPECT_EQ(manager.progressFrom(), level.from);
      EXPECT_EQ(manager.progressTo(), level.to);
      EXPECT_EQ(Stored(level.item), level.to);
    }
    // Cape stands before Crown in the list, so the search passes it and warns on each level that
    // reaches Crown. Shield stands before Cape, so those levels stop earlier.
    if (level.win && level.item && std::string(level.item) == "Crown") {
      EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning,
                                "ItemManager: the item \"Cape\" gains 0 progress a win, so it could never be "
                                "unlocked; it is skipped."));
    }
    // The old manager goes before the next level makes its own, so one finish is heard by one
    // manager and progress is not added twice.
    scene().Destroy(manager.sceneObject());
    Frames(1);
  }
  // Hat keeps its 130 rather than being cut to 100, and a skipped item is never written at all.
  EXPECT_EQ(Stored("Hat"), 130);
  EXPECT_EQ(Stored("Cape"), -1);
}

// What the victory screen shows of the win: the silhouette and its fill, the progress in percent
// of the item's maximum, and the celebration only when the item is unlocked.
TEST_F(ItemsTest, TheDisplayFillsTheItemAndCelebratesAnUnlock) {
  struct Case {
    const char* what;
    Item item;
    int storedBefore;
    bool useName;
    const char* label;
    const char* title;
    bool unlocked;
  };
  // The label is the new progress over the maximum: 100 + 50 of 200 gives 75%, and 80 + 40 is
  // clamped to 100 for 100%. The title text is set even without an unlock and only stays
  // transparent; with useName it is the item's name in capitals.
  const Case cases[] = {
      {"first half", MakeItem("Shield", 50), 0, false, "PROGRESS : 50%", "NEW ITEM UNLOCKED", false},
      {"second half", MakeItem("Shield", 50), 50, false, "PROGRESS : 100%", "NEW ITEM UNLOCKED", true},
      {"a maximum of 200", MakeItem("Banner", 50, 200), 100, false, "PROGRESS : 75%", "NEW ITEM UNLOCKED", false},
      {"a step past the maximum", MakeItem("Golden Helmet", 40), 80, true, "PROGRESS : 100%", "GOLDEN HELMET UNLOCKED",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Prefs::SetInt(c.item.name, c.storedBefore);
    // The screen objects outlive each case, so what an unlock left visible is hidden again.
    sliderObject_->SetActive(false);
    stars_->SetActive(false);
    particles_->SetActive(false);
    ItemManager& manager = NewLevel({c.item}, c.useName);
    EXPECT_FLOAT_EQ(title_->color().a, 0.0f) << "the title waits, transparent";
    GameController::OnGameFinish.Invoke(true);
    manager.UnlockItem();
    EXPECT_EQ(background_->color(), Color::Black());
    EXPECT_EQ(background_->sprite(), "Circle");
    EXPECT_EQ(background_->type(), engine::UiImage::Type::Filled);
    EXPECT_EQ(background_->fillMethod(), engine::UiImage::FillMethod::Vertical);
    EXPECT_EQ(fill_->color(), Color::White());
    EXPECT_EQ(fill_->sprite(), "Circle");
    EXPECT_FLOAT_EQ(slider_->maxValue(), static_cast<float>(c.item.maxProgress));
    // The finish has already stored the new progress, but the slider must start from the old one
    // so that the gain can be seen filling.
    EXPECT_FLOAT_EQ(slider_->value(), static_cast<float>(c.storedBefore));
    // Times run from UnlockItem: still hidden at 0.9 s, shown by 1.1 s, label, title and stars
    // settled by 2.1 s, and the particles by 3.2 s.
    Seconds(0.9f);
    EXPECT_FALSE(sliderObject_->activeSelf()) << "shown a second later";
    Seconds(0.2f);
    EXPECT_TRUE(sliderObject_->activeSelf());
    EXPECT_TRUE(progress_->sceneObject().activeSelf());
    Seconds(1.0f);
    EXPECT_EQ(progress_->text(), c.label);
    EXPECT_EQ(title_->text(), c.title);
    EXPECT_FLOAT_EQ(title_->color().a, c.unlocked ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(title_->color().g, 0.8f) << "only the alpha changes";
    EXPECT_EQ(stars_->activeSelf(), c.unlocked);
    EXPECT_FALSE(particles_->activeSelf());
    Seconds(1.1f);
    EXPECT_EQ(particles_->activeSelf(), c.unlocked) << "a second after the stars";
    EXPECT_EQ(sliderObject_->node().localScale(), engine::Vec3(1.0f)) << "the punch is over";
    scene().Destroy(manager.sceneObject());
    Frames(1);
  }
}

// The win pass checks that the full Shield is passed over for Crown, then removes its manager. The
// loss pass goes on to ask for the display and must see nothing.
TEST_F(ItemsTest, WithEveryItemUnlockedOrALossTheDisplayStaysHidden) {
  engine::Prefs::SetInt("Shield", 100);
  for (const bool win : {true, false}) {
    ItemManager& manager = NewLevel({MakeItem("Shield", 50), MakeItem("Crown", 50)});
    // Crown is left half done, so there is an item that a win would advance; a loss must still
    // pick none and keep the 50.
    if (!win) engine::Prefs::SetInt("Crown", 50);
    GameController::OnGameFinish.Invoke(win);
    if (win) {
      ASSERT_NE(manager.itemToUnlock(), nullptr);
      EXPECT_EQ(manager.itemToUnlock()->name, "Crown");
      scene().Destroy(manager.sceneObject());
      Frames(1);
      continue;
    }
    manager.UnlockItem();
    // Well past the one second after which a win would show the slider, so a late appearance would
    // be caught.
    Seconds(2.5f);
    EXPECT_EQ(manager.itemToUnlock(), nullptr);
    EXPECT_FALSE(sliderObject_->activeSelf());
    EXPECT_EQ(Stored("Crown"), 50) << "a loss stores nothing";
  }
}

}  // namespace
