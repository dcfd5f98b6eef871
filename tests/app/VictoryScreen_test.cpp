// The shipped victory screen: the item the win advanced fills in, the coins are paid by the
// screen's CLAIM button once, and fly to the counter, which the next level still shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/CoinManager.h"
#include "economy/ItemManager.h"
#include "framework/GameController.h"
#include "framework/PlayerPrefsKey.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/GameSceneFixture.h"

using namespace engine;
using KORVEL::PlayerPrefsKey;

namespace {

// Scene objects are looked up by name and tapped through scripted pointer input, so the test
// reaches CLAIM and NEXT the way a finger does. The scene must be loaded before any helper is
// used.
class VictoryScreen : public test_support::GameSceneFixture {
 protected:
  // Inactive objects match too, which lets the test find hidden ones. Objects already marked for
  // destruction are passed over, so after a level change the name leads to the new scene's object.
  // A miss records a failure and returns null.
  SceneObject* Named(std::string_view name) {
    for (const auto& o : scene().objects())
      if (o->name() == name && !o->destroyRequested()) return o.get();
    ADD_FAILURE() << "no object " << name;
    return nullptr;
  }
  // A tap at the centre of the object's rectangle, as a player makes it.
  void Tap(SceneObject& object) {
    const PixelRect area = object.GetComponent<RectTransform>()->worldRect();
    if (!input_) input_ = std::make_unique<ScriptedInput>();  // once the world runs
    input_->Click(Vec2(area.x + 0.5f * area.width, area.y + 0.5f * area.height));
    Frames(2);
  }
  // The member's own name hides the component type inside this class, hence the engine:: prefix
  // here and in the test.
  std::string Text(std::string_view name) { return Named(name)->GetComponent<engine::Text>()->text(); }

  std::unique_ptr<ScriptedInput> input_;
};

TEST_F(VictoryScreen, TheWinShowsTheItemAndPaysItsCoinsOnce) {
  // Set before loading, so the scene starts from this sum: 120 plus the 500 claimed gives the 620
  // expected below.
  Prefs::SetInt(PlayerPrefsKey::Coins, 120);
  LoadShippedScene();
  Seconds(1.2f);
  SceneObject* counter = Named("Coins");
  ASSERT_NE(counter, nullptr);
  EXPECT_TRUE(counter->activeInHierarchy()) << "the coin counter is on the screen during play";
  EXPECT_EQ(counter->GetComponentInChildren<engine::Text>()->text(), "120");

  GameController::Instance()->Result(true);
  const ItemManager* items = ItemManager::Instance();
  ASSERT_NE(items->itemToUnlock(), nullptr);
  const std::string item = items->itemToUnlock()->name;
  // The default of -1 tells a missing record from a stored progress of 0.
  EXPECT_EQ(Prefs::GetInt(item, -1), items->progressTo()) << "stored at the win";
  Seconds(2.5f);
  EXPECT_TRUE(Named("ItemSlider")->activeInHierarchy());
  EXPECT_EQ(Text("ItemProgress"), "PROGRESS : " + std::to_string(items->progressTo()) + "%");

  SceneObject* claim = Named("ClaimButton");
  ASSERT_NE(claim, nullptr);
  Tap(*claim);
  EXPECT_EQ(CoinManager::Coins(), 620);
  EXPECT_FALSE(claim->activeInHierarchy()) << "the button pays once";
  // The rectangle of the now hidden button is tapped again, and the total must not move.
  Tap(*claim);
  EXPECT_EQ(CoinManager::Coins(), 620);
  EXPECT_EQ(Prefs::GetInt(PlayerPrefsKey::Coins, -1), 620);
  // The stored total changes at the tap, but the counter's text is read only after the coins had
  // time to fly.
  Seconds(5.0f);
  EXPECT_EQ(Text("Amount"), "0") << "the wallet's counter is apart from the coins'";
  EXPECT_EQ(counter->GetComponentInChildren<engine::Text>()->text(), "620");

  Tap(*Named("NextButton"));
  Seconds(1.2f);
  SceneObject* next = Named("Coins");
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, counter) << "the next level's scene";
  EXPECT_EQ(next->GetComponentInChildren<engine::Text>()->text(), "620");
  EXPECT_TRUE(Named("ClaimButton")->activeSelf()) << "the next victory pays again";
}

}  // namespace
