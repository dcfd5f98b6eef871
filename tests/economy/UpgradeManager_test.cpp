/*
 * Tests a shop panel whose rows sell upgrades for wallet money or for a watched ad video. A press
 * passes the row's checks, charges the wallet unless it is a grant, raises level, price and
 * capacity, stores the record and announces the new capacity. Build assembles a panel while its
 * object is inactive and then starts it, so a stored record must exist beforehand. Discard removes
 * the panel and its record, which lets one test run a table of cases on the same wallet, player
 * and worker. The pad tests call the trigger handlers directly and watch the ring and the screen
 * panel.
 */
#include "economy/UpgradeManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "economy/UIManager.h"
#include "framework/GameController.h"
#include "framework/GameStatics.h"
#include "framework/PlayerPrefsKey.h"
#include "framework/SaveSystem.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "player/PlayerController.h"
#include "player/Stacker.h"
#include "support/AdsObject.h"
#include "support/WorldFixture.h"

using engine::LogLevel;
using engine::SceneObject;
using KORVEL::SaveSystem;
using Type = UpgradeEmployeeType;

namespace {

// The starting value of a capacity row too: with a gain of 2, three purchases lead from 8 to 14.
constexpr int kStackCapacity = 8;

// One capacity announcement, kept in order of arrival so that a test can compare whole sequences.
struct Announced {
  Type type;
  float capacity;
  // Compares the floats exactly, which works here because the capacities used are whole numbers or
  // halves.
  bool operator==(const Announced&) const = default;
};

// Lets GoogleTest print the pairs readably when two lists differ. It finds the operator because it
// is in the same namespace as the type.
std::ostream& operator<<(std::ostream& out, const Announced& a) {
  return out << "(" << static_cast<int>(a.type) << ", " << a.capacity << ")";
}

// The part of a row that a test chooses. Build adds the scene objects that the row needs.
struct PanelRow {
  std::string name;
  Type type;
  UpgradeData data;
};

// A level "Level" holding the panel "Panel" with its pad ring, arrow and screen panel; a wallet;
// the player with a stack of 8; and a hidden bomb worker. The level has 2 cannons and 1 UFO and
// no mine worker. The panel is built (and starts) in each test, once its rows and record are set.
class UpgradeManagerTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // Records are kept as JSON text, which the tests below write and compare character by
    // character.
    SaveSystem::Init(KORVEL::SaveMode::JSON);
    scene().CreateObject("GameController").AddComponent<GameController>();
    SceneObject& hud = scene().CreateObject("Hud");
    wallet_ = &hud.AddComponent<UIManager>();
    wallet_->moneyText = &scene().CreateObject("Money", &hud.node()).AddComponent<engine::Text>();
    notice_ = &scene().CreateObject("Notice", &hud.node()).AddComponent<engine::Text>();
    wallet_->notificationText = notice_;

    SceneObject& player = scene().CreateObject("Player");
    player.SetTag("Player");
    stack_ = &player.AddComponent<Stacker>();
    stack_->MAX_CAPACITY = kStackCapacity;
    player.AddComponent<PlayerController>()._Stacker = stack_;
    playerBody_ = &player.AddComponent<engine::BoxCollider>();
    // Has a collider like the player but another tag and no PlayerController, so the pad tests can
    // check that it is ignored.
    SceneObject& stranger = scene().CreateObject("Enemy");
    stranger.SetTag("Enemy");
    strangerBody_ = &stranger.AddComponent<engine::BoxCollider>();

    level_ = &scene().CreateObject("Level");
    worker_ = &scene().CreateObject("BombWorker", &level_->node());
    // Hidden until a bomb supply row has been bought, so its active flag shows whether the panel
    // put it to work.
    worker_->SetActive(false);
    Frames(1);
  }

  // The panel with these rows, started on the next frame. Each row has its labels, buttons and
  // max label, the max label hidden.
  UpgradeManager& Build(const std::vector<PanelRow>& rows) {
    SceneObject& object = scene().CreateObject("Panel", &level_->node());
    // Kept inactive while its fields are filled, so that the panel starts with its rows, labels
    // and workers complete.
    object.SetActive(false);
    panel_ = &object.AddComponent<UpgradeManager>();
    panel_->_BoxCollider = &object.AddComponent<engine::BoxCollider>();
    SceneObject& ring = scene().CreateObject("Ring", &object.node());
    panel_->panelSlider = &ring.AddComponent<engine::UiImage>();
    // A full ring is the resting state. It runs down to 0 while the player waits on the pad.
    panel_->panelSlider->SetFillAmount(1.0f);
    panel_->Arrow = &scene().CreateObject("Arrow", &object.node()).node();
    SceneObject& screen = scene().CreateObject("Screen", &object.node());
    screen.SetActive(false);
    panel_->upgradePanel = &screen.node();
    for (const PanelRow& wanted : rows) {
      Upgrades row;
      row.name = wanted.name;
      row._UpgradeType = wanted.type;
      row._UpgradeData = wanted.data;
      SceneObject& content = scene().CreateObject(wanted.name, &screen.node());
      row.content = &content.node();
      // Makes one label under the row's content node and returns the reference that the row
      // stores.
      const auto text = [&](const char* name) {
        return engine::Ref<engine::Text>(&scene().CreateObject(name, &content.node()).AddComponent<engine::Text>());
      };
      row.levelText = text("Level");
      row.priceText = text("Price");
      row.from = text("From");
      row.to = text("To");
      row.buyButton = &scene().CreateObject("Buy", &content.node()).AddComponent<engine::Button>();
      row.adButton = &scene().CreateObject("Ad", &content.node()).AddComponent<engine::Button>();
      SceneObject& max = scene().CreateObject("Max", &content.node());
      max.SetActive(false);
      row.maxText = &max.node();
      panel_->_Upgrades.push_back(std::move(row));
    }
    // These counts limit the operator rows: with 2 cannons, a row is complete at capacity 2. No
    // mine worker is set, so a mine supply row is complete from the start.
    LevelWorkers staff;
    staff._Workerskers.totalCannons = 2;
    staff._Workerskers.totalUfos = 1;
    staff._Workerskers._Worker = worker_;
    panel_->_LevelWorkers = {staff};
    announced_.clear();
    // Subscribed before the object is activated, so an announcement made during the start would be
    // recorded as well.
    onCapacity_ = panel_->OnCapacityChange.Subscribe(
        [this](Type type, float capacity) { announced_.push_back({type, capacity}); });
    object.SetActive(true);
    Frames(1);
    return *panel_;
  }

  // Takes the panel and its record away, for the next case of a table.
  void Discard() {
    // The subscription is released while the panel that owns the event still exists. The pointer
    // is then cleared, so a second call without a new Build skips the destruction.
    onCapacity_.Reset();
    if (panel_) scene().Destroy(panel_->sceneObject());
    panel_ = nullptr;
    Frames(1);
    // Without this the next Build would load the levels bought in the previous case. Values kept
    // in Prefs are not removed, which the lock test relies on. The wallet and the notice are not
    // reset here either, so callers set those themselves.
    SaveSystem::ClearData();
    worker_->SetActive(false);
    stack_->MAX_CAPACITY = kStackCapacity;
    log_.Clear();
  }

  // Sets the label as well, because a refused purchase leaves it alone and the tests still expect
  // it to match the money. The stored wallet in Prefs is not changed.
  void SetMoney(int money) {
    wallet_->money = money;
    wallet_->moneyText->SetText(std::to_string(money));
  }

  // Reads the raw file and not a parsed record, so the tests also fix the field order and number
  // format. Empty when there is no file.
  static std::optional<std::string> StoredRecord() {
    return engine::Files::ReadFile(SaveSystem::SAVE_FOLDER() + "UpgradeData.txt");
  }
  // A failed assertion here ends only this helper. The calling test goes on with the failure
  // recorded.
  static void StoreRecord(const std::string& text) {
    ASSERT_TRUE(engine::Files::WriteFileAtomic(SaveSystem::SAVE_FOLDER() + "UpgradeData.txt", text));
  }

  // Matches part of a line and looks at warnings only, so the same text logged at another level
  // does not count.
  bool Logged(std::string_view text) const {
    for (const engine::LogLine& line : log_.Lines())
      if (line.level == LogLevel::Warning && line.text.find(text) != std::string::npos) return true;
    return false;
  }

  // A missing node counts as hidden. Only the node's own flag is read: the row labels lie under
  // the screen panel, which is inactive until the pad opens it, so a check that included the
  // parents would report them hidden in nearly all tests.
  static bool Shown(const engine::NodeRef& node) { return node && node->sceneObject().activeSelf(); }
  template <class T>
  static bool Shown(const engine::Ref<T>& component) {
    return component && component->sceneObject().activeSelf();
  }
  // A row shows its complete state: the max label, and neither buttons nor the gain.
  static bool ShowsComplete(const Upgrades& row) {
    // The max label decides, and the two buttons and the gain must show the opposite. Either state
    // is checked this way, and the caller compares the returned value with what it expects.
    const bool max = Shown(row.maxText);
    EXPECT_EQ(Shown(row.buyButton), !max) << row.name;
    EXPECT_EQ(Shown(row.to), !max) << row.name;
    EXPECT_EQ(Shown(row.adButton), !max) << row.name;
    return max;
  }

  // Plain pointers to objects that belong to the scene.
  UIManager* wallet_ = nullptr;
  engine::Text* notice_ = nullptr;
  Stacker* stack_ = nullptr;
  engine::BoxCollider* playerBody_ = nullptr;
  engine::BoxCollider* strangerBody_ = nullptr;
  SceneObject* level_ = nullptr;
  SceneObject* worker_ = nullptr;
  // Null before Build and after Discard.
  UpgradeManager* panel_ = nullptr;
  std::vector<Announced> announced_;
  // Declared after the list its callback fills, so it is destroyed before that list.
  engine::Subscription onCapacity_;
};

// Presses may outnumber the possible purchases, so the cases also check that a complete row
// refuses further presses without charging, raising or announcing anything.
TEST_F(UpgradeManagerTest, PurchasesRaiseTheRowAndItsPriceUntilTheRowIsComplete) {
  struct Case {
    const char* name;
    Type type;
    UpgradeData data;
    int presses;
    int money;
    // After the presses:
    int level;
    int price;
    const char* from;
    const char* to;
    bool complete;
    int moneyLeft;
    std::vector<float> announced;
  };
  // The price grows by 500 times the level before the purchase. For the capacity row: 500 + 500 =
  // 1000, then 1000 + 1000 = 2000, then 2000 + 1500 = 3500, while the capacity goes 8, 10, 12, 14.
  // The fourth press finds the row complete, so 500 + 1000 + 2000 = 3500 is the whole charge.
  const Case cases[] = {
      // The capacity row starts at the stack's capacity, whatever the level data says.
      {"capacity, three purchases to level 4", Type::PlayerCapacity, {1, 500, 0.0f, 2.0f}, 4, 10000,
       4, 3500, "14", "+2", true, 10000 - 500 - 1000 - 2000, {10, 12, 14}},
      {"an operator for each of 2 cannons", Type::CannonOperator, {1, 1000, 0.0f, 1.0f}, 3, 10000,
       3, 2500, "2", "+1", true, 10000 - 1000 - 1500, {1, 2}},
      {"the one UFO's operator", Type::UfoOperator, {1, 800, 0.0f, 1.0f}, 2, 10000, 2, 1300, "1", "+1", true, 9200, {1}},
      {"an operator row already past the cannons", Type::CannonOperator, {2, 900, 3.0f, 1.0f}, 1, 10000,
       2, 900, "3", "+1", true, 10000, {}},
      {"a gain of a half", Type::UfoOperator, {1, 100, 0.0f, 0.5f}, 1, 10000, 2, 600, "0.5", "+0.5", false, 9900, {0.5f}},
      {"a loss shows its minus sign only", Type::CannonOperator, {1, 100, 0.0f, -1.0f}, 1, 10000,
       2, 600, "-1", "-1", false, 9900, {-1}},
      {"the bomb worker, hired once", Type::BombSupplier, {1, 2000, 0.0f, 1.0f}, 2, 10000, 2, 2500, "1", "+1", true, 8000, {1}},
      {"no mine worker in the level: nothing to sell", Type::MinesSupplier, {1, 2000, 0.0f, 1.0f}, 1, 10000,
       1, 2000, "0", "+1", true, 10000, {}},
      {"the last purchase the wallet just pays", Type::CannonOperator, {1, 1000, 0.0f, 1.0f}, 3, 2500,
       3, 2500, "2", "+1", true, 0, {1, 2}},
      {"a price the wallet cannot pay", Type::CannonOperator, {1, 1000, 0.0f, 1.0f}, 1, 999,
       1, 1000, "0", "+1", false, 999, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build({{"Row", c.type, c.data}});
    SetMoney(c.money);
    // Drops anything announced during the start, so that the list holds only what the presses
    // cause.
    announced_.clear();
    // OnUpgrade works although the panel is closed. Buy, the bot's way in, would refuse here.
    for (int i = 0; i < c.presses; ++i) panel_->OnUpgrade(0);
    const Upgrades& row = panel_->_Upgrades[0];
    EXPECT_EQ(row._UpgradeData.level, c.level);
    EXPECT_EQ(row._UpgradeData.price, c.price);
    EXPECT_EQ(row.levelText->text(), "LEVEL " + std::to_string(c.level));
    EXPECT_EQ(row.from->text(), c.from);
    EXPECT_EQ(row.to->text(), c.to);
    // Skipped for rows that sold nothing, since the check is about the label after a price rise.
    if (!c.announced.empty()) {
      EXPECT_EQ(row.priceText->text(), std::to_string(c.price)) << "the raised price in plain digits";
    }
    EXPECT_EQ(ShowsComplete(row), c.complete);
    EXPECT_EQ(panel_->Row(0).complete, c.complete);
    EXPECT_EQ(wallet_->money, c.moneyLeft);
    EXPECT_EQ(wallet_->moneyText->text(), std::to_string(c.moneyLeft));
    std::vector<Announced> expected;
    for (float capacity : c.announced) expected.push_back({c.type, capacity});
    EXPECT_EQ(announced_, expected);
    // True only for the case with 999. The other cases without announcements are refused because
    // the row is complete, and those must not show the notice.
    const bool short_ = c.money < 1000 && c.announced.empty();
    EXPECT_EQ(notice_->text(), short_ ? "NOT ENOUGH MONEY" : "");
    if (c.type == Type::PlayerCapacity) {
      EXPECT_EQ(stack_->MAX_CAPACITY, 14) << "the stack carries what the row says";
    }
    EXPECT_EQ(worker_->activeSelf(), c.type == Type::BombSupplier) << "only a bought bomb supply row shows its worker";
    // Discard leaves the notice as it is, so it is emptied here for the next case.
    notice_->SetText("");
    Discard();
  }
}

TEST_F(UpgradeManagerTest, APressOfNoRowOrOfARefusedRowChangesNothing) {
  // Row 0 is valid, row 1 has an empty name and row 2 repeats the name of row 0. The first use of
  // a name wins, so row 0 still sells.
  Build({{"Capacity", Type::PlayerCapacity, {1, 100, 0.0f, 1.0f}},
         {"", Type::CannonOperator, {1, 100, 0.0f, 1.0f}},
         {"Capacity", Type::UfoOperator, {1, 100, 0.0f, 1.0f}}});
  EXPECT_TRUE(Logged("UpgradeManager Level/Panel: row 1 has no name"));
  EXPECT_TRUE(Logged("UpgradeManager Level/Panel: row 2 repeats the name \"Capacity\""));
  EXPECT_FALSE(Shown(panel_->_Upgrades[1].buyButton)) << "a refused row offers no button";
  EXPECT_FALSE(panel_->Row(2).offered);
  SetMoney(10000);
  // The record already exists at this point because the first load stores the rows. Comparing the
  // text shows that the refused presses wrote nothing different.
  const std::optional<std::string> before = StoredRecord();
  for (int index : {-1, 1, 2, 3}) panel_->OnUpgrade(index);
  // A grant skips the price, so it has to be refused by the row check itself.
  for (int index : {1, 2}) panel_->RewardAdUpgrade(index);
  EXPECT_TRUE(Logged("UpgradeManager Level/Panel has no row 3"));
  EXPECT_TRUE(Logged("UpgradeManager Level/Panel has no row -1"));
  EXPECT_EQ(wallet_->money, 10000);
  for (const Upgrades& row : panel_->_Upgrades) EXPECT_EQ(row._UpgradeData.level, 1);
  EXPECT_TRUE(announced_.empty());
  EXPECT_EQ(StoredRecord(), before);

  panel_->OnUpgrade(0);
  EXPECT_EQ(panel_->_Upgrades[0]._UpgradeData.level, 2) << "the good row still sells";
  Seconds(UpgradeManager::kReplayDelay);
  // The purchase announces 8 + 1 = 9 at once, and the replay after the start announces the same 9
  // again.
  EXPECT_EQ(announced_, (std::vector<Announced>{{Type::PlayerCapacity, 9}, {Type::PlayerCapacity, 9}}))
      << "refused rows are not replayed either";
}

TEST_F(UpgradeManagerTest, AnAdGrantIsFreeAndLeavesTheNextPurchasePaid) {
  Build({{"Cannon", Type::CannonOperator, {1, 1000, 0.0f, 1.0f}}, {"Ufo", Type::UfoOperator, {1, 1000, 0.0f, 1.0f}}});
  // With an empty wallet no paid press can succeed, so a raised level can only come from a grant.
  SetMoney(0);
  panel_->RewardAdUpgrade(0);
  EXPECT_EQ(panel_->_Upgrades[0]._UpgradeData.level, 2);
  EXPECT_EQ(wallet_->money, 0) << "a grant charges nothing";
  EXPECT_FALSE(panel_->isAd);
  panel_->OnUpgrade(1);
  EXPECT_EQ(panel_->_Upgrades[1]._UpgradeData.level, 1) << "the next press is paid again, and 0 cannot pay";

  // A grant for a complete row is refused; the flag must not carry over to the next press.
  panel_->RewardAdUpgrade(0);
  panel_->RewardAdUpgrade(0);
  // Only the first of the two grants counts: it brings the second operator for the 2 cannons. The
  // other one finds the row complete.
  EXPECT_EQ(panel_->_Upgrades[0]._UpgradeData.level, 3);
  panel_->RewardAdUpgrade(0);
  EXPECT_EQ(panel_->_Upgrades[0]._UpgradeData.level, 3);
  // Follows directly after a refused grant. If the free state were still set, the UFO row would
  // rise to level 2 without payment.
  panel_->OnUpgrade(1);
  EXPECT_EQ(panel_->_Upgrades[1]._UpgradeData.level, 1);
  EXPECT_EQ(wallet_->money, 0);
}

// The ad button of a row grants the row, free, only once the video was watched to the end.
TEST_F(UpgradeManagerTest, TheAdButtonGrantsTheRowOnlyForAWatchedVideo) {
  struct Case {
    engine::AdNetworkMode mode;
    int level;
  };
  for (const Case& c : {Case{engine::AdNetworkMode::Ready, 2}, Case{engine::AdNetworkMode::Offline, 1}}) {
    SCOPED_TRACE(engine::AdNetworkModeName(c.mode));
    // The ad network and the statics outlive a round of this loop, so both are reset before the
    // next mode is set up.
    engine::AdNetwork::Reset();
    KORVEL::GameStatics::Reset();
    AdManager& ads = test_support::AddAds(scene(), c.mode);
    Build({{"Cannon", Type::CannonOperator, {1, 1000, 0.0f, 1.0f}}});
    SetMoney(0);
    test_support::PlayWithAds(world(), 1.0f, kFrame);
    // The press only asks for the video. The level must still be 1 directly after the call, in
    // either mode.
    panel_->OnAdUpgrage(0);
    EXPECT_EQ(panel_->_Upgrades[0]._UpgradeData.level, 1) << "nothing before the video's end";
    // The length of a rewarded video plus one second, so that it has surely ended. Offline the
    // same time passes and nothing is granted.
    test_support::PlayWithAds(world(), engine::AdNetwork::Timings().rewardedSeconds + 1.0f, kFrame);
    EXPECT_EQ(panel_->_Upgrades[0]._UpgradeData.level, c.level);
    EXPECT_EQ(wallet_->money, 0) << "an ad upgrade charges nothing";
    // Each round adds its own ad object, so this one has to go before the next.
    scene().Destroy(ads.sceneObject());
    Discard();
  }
}

// A purchase writes the panel's record and the wallet together, so that neither is kept without
// the other when the game is closed right after.
TEST_F(UpgradeManagerTest, EveryPurchaseStoresTheRecordWithTheWallet) {
  Build({{"Capacity", Type::PlayerCapacity, {1, 500, 0.0f, 2.0f}}, {"Cannon", Type::CannonOperator, {1, 700, 0.0f, 1.0f}}});
  // The record has no names, so rows are matched by position. The first capacity is 8 although the
  // row was given 0, because a capacity row starts from the player's stack.
  EXPECT_EQ(StoredRecord(), R"({"_UpgradeData":[{"level":1,"price":500,"capacity":8,"inc":2},)"
                            R"({"level":1,"price":700,"capacity":0,"inc":1}]})")
      << "the level's rows are stored on the first load";
  // SetMoney does not store the wallet, so the starting amount is written separately. 5000 - 700 =
  // 4300 afterwards shows that the purchase stored it.
  engine::Prefs::SetInt(KORVEL::PlayerPrefsKey::Money, 5000);
  SetMoney(5000);
  panel_->OnUpgrade(1);
  EXPECT_EQ(StoredRecord(), R"({"_UpgradeData":[{"level":1,"price":500,"capacity":8,"inc":2},)"
                            R"({"level":2,"price":1200,"capacity":1,"inc":1}]})");
  EXPECT_EQ(engine::Prefs::GetInt(KORVEL::PlayerPrefsKey::Money, -1), 4300);
  panel_->OnUpgrade(0);
  EXPECT_EQ(StoredRecord(), R"({"_UpgradeData":[{"level":2,"price":1000,"capacity":10,"inc":2},)"
                            R"({"level":2,"price":1200,"capacity":1,"inc":1}]})");
  // 4300 - 500 = 3800. The second purchase left the cannon entry above as the first one wrote it.
  EXPECT_EQ(engine::Prefs::GetInt(KORVEL::PlayerPrefsKey::Money, -1), 3800);
}

// A restart within the level: the record holds what was bought, row by row. Rows it lacks keep the
// level's values, entries past the rows and entries that cannot be used are left, and 2 s after
// the load every row's value is announced once, in row order.
TEST_F(UpgradeManagerTest, AReloadTakesTheStoredRowsAndReplaysThemTwoSecondsLater) {
  const std::vector<PanelRow> rows = {{"Capacity", Type::PlayerCapacity, {1, 500, 0.0f, 2.0f}},
                                     {"Cannon", Type::CannonOperator, {1, 1000, 0.0f, 1.0f}},
                                     {"Bombs", Type::BombSupplier, {1, 3000, 0.0f, 1.0f}}};
  // These texts match what purchases would leave: capacity 8 + 3 * 2 = 14 at level 4, 2 operators
  // at level 3, and the hired worker at level 2. Those three rows must therefore load as complete.
  const std::string capacity = R"({"level":4,"price":3500,"capacity":14,"inc":2})";
  const std::string cannons = R"({"level":3,"price":2500,"capacity":2,"inc":1})";
  const std::string bombs = R"({"level":2,"price":3500,"capacity":1,"inc":1})";
  const std::string extra = R"({"level":9,"price":1,"capacity":5,"inc":5})";
  struct Case {
    const char* name;
    // No value means that no file is written, which differs from a file holding an empty list.
    std::optional<std::string> record;
    std::vector<int> levels;
    std::vector<float> values;
    std::vector<bool> complete;
  };
  // In the case with the unusable entry, the middle row keeps the level's own values and the third
  // entry still goes to the third row. A bad entry is skipped without moving the later ones up.
  const Case cases[] = {
      {"no record", std::nullopt, {1, 1, 1}, {8, 0, 0}, {false, false, false}},
      {"an empty record", R"({"_UpgradeData":[]})", {1, 1, 1}, {8, 0, 0}, {false, false, false}},
      {"one row", "{\"_UpgradeData\":[" + capacity + "]}", {4, 1, 1}, {14, 0, 0}, {true, false, false}},
      {"two rows", "{\"_UpgradeData\":[" + capacity + "," + cannons + "]}", {4, 3, 1}, {14, 2, 0}, {true, true, false}},
      {"every row", "{\"_UpgradeData\":[" + capacity + "," + cannons + "," + bombs + "]}", {4, 3, 2}, {14, 2, 1},
       {true, true, true}},
      {"more rows than the panel", "{\"_UpgradeData\":[" + capacity + "," + cannons + "," + bombs + "," + extra + "]}",
       {4, 3, 2}, {14, 2, 1}, {true, true, true}},
      {"a row that cannot be used", "{\"_UpgradeData\":[" + capacity + R"(,{"level":0,"price":-5,"capacity":1,"inc":1},)" +
                                        bombs + "]}",
       {4, 1, 2}, {14, 0, 1}, {true, false, true}},
      {"a record that is no record", "not json", {1, 1, 1}, {8, 0, 0}, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before Build, because the panel reads its record as it starts.
    if (c.record) StoreRecord(*c.record);
    Build(rows);
    std::vector<Announced> replayed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Upgrades& row = panel_->_Upgrades[i];
      EXPECT_EQ(row._UpgradeData.level, c.levels[i]) << row.name;
      EXPECT_EQ(row._UpgradeData.capacity, c.values[i]) << row.name;
      EXPECT_EQ(row.levelText->text(), "LEVEL " + std::to_string(c.levels[i])) << row.name;
      EXPECT_EQ(ShowsComplete(row), c.complete[i]) << row.name << " shows its state as the level loads";
      // The replay announces rows that were never bought too, with their current values, so the
      // expected list has one entry per row.
      replayed.push_back({row._UpgradeType, c.values[i]});
    }
    // The stack does not wait for the replay: it has its capacity from the first frame, while the
    // worker stays hidden until the replay.
    EXPECT_EQ(stack_->MAX_CAPACITY, static_cast<int>(c.values[0])) << "the stored capacity is carried at once";
    Seconds(UpgradeManager::kReplayDelay - 0.1f);
    EXPECT_TRUE(announced_.empty()) << "nothing is announced before 2 s";
    EXPECT_FALSE(worker_->activeSelf());
    // 1.9 s and then 0.2 s more put one check on either side of the 2 s delay.
    Seconds(0.2f);
    EXPECT_EQ(announced_, replayed);
    EXPECT_EQ(worker_->activeSelf(), c.levels[2] > 1) << "a bought bomb worker is back at work";
    // Longer than the delay itself, so a replay that repeated would add entries here.
    Seconds(3.0f);
    EXPECT_EQ(announced_.size(), replayed.size()) << "the replay runs once";
    Discard();
  }
}

TEST_F(UpgradeManagerTest, TheRingRunsDownForASecondBeforeThePanelOpens) {
  Build({{"Capacity", Type::PlayerCapacity, {1, 500, 0.0f, 2.0f}}, {"Cannon", Type::CannonOperator, {1, 1000, 0.0f, 1.0f}}});
  SetMoney(600);
  engine::UiImage& ring = *panel_->panelSlider;
  const auto panelShown = [&] { return panel_->upgradePanel->sceneObject().activeSelf(); };

  panel_->OnTriggerEnter(*strangerBody_);
  // Longer than the one second wait, so the panel would be open by now if the stranger had started
  // it.
  Seconds(1.5f);
  EXPECT_FALSE(panel_->isEnter) << "only the player waits on the pad";
  EXPECT_FALSE(panelShown());

  // Leaving within the second: the panel never opens and the ring is full again.
  panel_->OnTriggerEnter(*playerBody_);
  Seconds(0.5f);
  EXPECT_NEAR(ring.fillAmount(), 0.5f, 0.02f) << "the ring runs down in steps smaller than a whole";
  panel_->OnTriggerExit(*playerBody_);
  EXPECT_EQ(ring.fillAmount(), 1.0f);
  // With the half second before the exit this exceeds the wait, so a countdown that went on after
  // the exit would open the panel.
  Seconds(1.0f);
  EXPECT_FALSE(panelShown());
  EXPECT_FALSE(panel_->IsOpen());
  EXPECT_FALSE(panel_->Buy(0)) << "the bot cannot press a button nobody sees";

  panel_->OnTriggerEnter(*playerBody_);
  // A second entry without an exit. Two countdowns on one ring would open the panel before 0.9 s,
  // and a restart would still be running at 1 s.
  panel_->OnTriggerEnter(*playerBody_);
  Seconds(0.9f);
  EXPECT_FALSE(panelShown()) << "a second entry does not restart or hurry the ring";
  // The extra frame allows for rounding when frame times are added up to a full second.
  Seconds(0.1f + kFrame);
  EXPECT_TRUE(panelShown());
  EXPECT_TRUE(panel_->IsOpen());
  EXPECT_EQ(ring.fillAmount(), 0.0f);
  EXPECT_FALSE(Shown(panel_->Arrow));
  EXPECT_TRUE(panel_->_Upgrades[0].buyButton->IsInteractable());
  EXPECT_FALSE(panel_->_Upgrades[1].buyButton->IsInteractable()) << "600 cannot pay 1000";
  // The panel grows as it opens, so its scale is checked only once the pop time has passed.
  Seconds(UpgradeManager::kPanelPopTime);
  EXPECT_NEAR(panel_->upgradePanel->localScale().x, 1.0f, 1e-4f);

  EXPECT_FALSE(panel_->Buy(1)) << "the bot's press is checked as the button's";
  EXPECT_TRUE(panel_->Buy(0));
  // 600 - 500 = 100. The row's next price is 1000, so its button has to be disabled without the
  // panel being reopened.
  EXPECT_EQ(wallet_->money, 100);
  EXPECT_FALSE(panel_->_Upgrades[0].buyButton->IsInteractable()) << "prices are checked after a purchase";

  panel_->OnTriggerExit(*strangerBody_);
  EXPECT_TRUE(panelShown()) << "only the player's leaving closes the panel";
  panel_->OnTriggerExit(*playerBody_);
  EXPECT_FALSE(panelShown());
  EXPECT_FALSE(panel_->IsOpen());
  EXPECT_EQ(ring.fillAmount(), 1.0f);
}

// No frame runs between the entry and the checks, so the panel must open inside the trigger call.
// The warning has to name the level and the panel, so that the wrong setting can be found in the
// scene.
TEST_F(UpgradeManagerTest, AWaitOfNoTimeOpensThePanelAtOnceAndSaysWhichPanel) {
  Build({{"Capacity", Type::PlayerCapacity, {1, 500, 0.0f, 2.0f}}});
  panel_->panelWaitTime = 0.0f;
  panel_->OnTriggerEnter(*playerBody_);
  EXPECT_TRUE(panel_->IsOpen());
  EXPECT_EQ(panel_->panelSlider->fillAmount(), 0.0f) << "the ring shows its end";
  EXPECT_TRUE(Logged("UpgradeManager Level/Panel"));
}

TEST_F(UpgradeManagerTest, ThePadIsWhereTheBotFindsItWhileItIsShown) {
  Build({{"Capacity", Type::PlayerCapacity, {1, 500, 0.0f, 2.0f}}});
  panel_->node().SetPosition(engine::Vec3(6.0f, 0.0f, -3.0f));
  // Taken after the move, so the bounds must follow the node and not stay where the panel was
  // built.
  const std::optional<engine::Bounds3> pad = panel_->PadBounds();
  ASSERT_TRUE(pad.has_value());
  EXPECT_TRUE(pad->Contains(engine::Vec3(6.0f, 0.0f, -3.0f)));
  panel_->_BoxCollider->SetEnabled(false);
  EXPECT_FALSE(panel_->PadBounds().has_value()) << "a hidden pad is nowhere";
  const UpgradeManager::RowView row = panel_->Row(0);
  EXPECT_EQ(row.type, Type::PlayerCapacity);
  EXPECT_EQ(row.price, 500);
  EXPECT_EQ(row.capacity, 8.0f);
  // An index past the end gives a view that is not offered, so the bot can ask without knowing the
  // number of rows.
  EXPECT_FALSE(panel_->Row(1).offered) << "past the rows";
}

TEST_F(UpgradeManagerTest, UnlockingClearsTheStoredLockOnce) {
  // A panel without rows is valid, and without a stored flag it starts locked.
  Build({});
  EXPECT_TRUE(panel_->isLock);
  panel_->UnlockUpgrade();
  EXPECT_FALSE(panel_->isLock);
  EXPECT_EQ(engine::Prefs::GetInt(KORVEL::PlayerPrefsKey::UpgradeLock, -1), 0);
  // Removes the panel and the saved records, while the lock flag stays in Prefs. The second panel
  // can therefore only be unlocked by reading that flag.
  Discard();
  Build({});
  EXPECT_FALSE(panel_->isLock) << "the flag is read back as the panel starts";
}

}  // namespace
