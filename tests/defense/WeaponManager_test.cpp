/*
 * Checks that hiring operators through the upgrade panel's capacity event mans the right cannons
 * and UFOs and records it in Prefs. Two fixtures build a panel, a manager and weapons in code,
 * fill the manager's weapon list and only then run a frame; a third loads the arrangement from
 * scene text. The hire tests call Unman, fire an event or buy an upgrade, then compare Manned and
 * the stored keys with what is expected. Unman has to come first, because weapons begin operated
 * and a hire would otherwise show no change.
 */
#include "defense/WeaponManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTypes.h"
#include "defense/Canon.h"
#include "defense/UFO.h"
#include "economy/UIManager.h"
#include "economy/UpgradeManager.h"
#include "framework/Singleton.h"
#include "platform/anim/Animator.h"
#include "platform/app/EngineTypes.h"
#include "platform/reflect/Instantiate.h"
#include "platform/physics/BoxCollider.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "support/GameSceneFixture.h"
#include "support/WorldFixture.h"

namespace {

// The level's weapons: cannons 1, 2, 2 and 2.5 in the first entry, and a second entry (which the
// manager ignores) with another cannon 1.
class WeaponManagerTest : public test_support::WorldFixture {
 protected:
  // The weapon list is filled after the manager is added but before the first frame, so the
  // manager's start finds the finished entries and the final cannon numbers.
  void SetUp() override {
    WorldFixture::SetUp();
    upgrades_ = &scene().CreateObject("UpgradePanel").AddComponent<UpgradeManager>();
    manager_ = &scene().CreateObject("Weapons").AddComponent<WeaponManager>();
    LevelWeapon first;
    for (const char* name : {"A", "B", "C", "E"}) first._Canons.emplace_back(&Cannon(name));
    LevelWeapon second;
    second._Canons.emplace_back(&Cannon("D"));
    // The indices follow creation order A, B, C, E, D, so index 3 is E with 2.5 and index 4 is D
    // from the second entry. D shares number 1 with A, so a manager that read the second entry too
    // would give "AD" for a hire of number 1.
    cannons_[0]->id = 1.0f;
    cannons_[1]->id = 2.0f;
    cannons_[2]->id = 2.0f;
    cannons_[3]->id = 2.5f;
    cannons_[4]->id = 1.0f;
    manager_->_LevelWeapons = {first, second};
    Frames(1);
  }

  // Makes a cannon with its own seat and bombing zone, because Unman and Manned dereference both
  // without a check. It also appends the cannon to cannons_, which fixes the order of names in
  // Manned; the number is left for the caller to set.
  Canon& Cannon(const std::string& name) {
    engine::SceneObject& object = scene().CreateObject(name);
    Canon& cannon = object.AddComponent<Canon>();
    engine::SceneObject& seat = scene().CreateObject(name + " seat", &object.node());
    cannon.firingPosition = &seat.node();
    engine::SceneObject& zone = scene().CreateObject(name + " bombing zone", &object.node());
    cannon.bombingTrigger = &zone.AddComponent<engine::BoxCollider>();
    cannons_.push_back(&cannon);
    return cannon;
  }

  // Every cannon runs itself from its start; this puts them back to unmanned, so that what a hire
  // changes shows.
  void Unman() {
    for (Canon* cannon : cannons_) {
      cannon->isOperatorUnlock = false;
      cannon->isFiring = false;
      // An enabled trigger is part of the unmanned state: Manned counts a cannon as driving only
      // when it is firing and its trigger is off.
      cannon->bombingTrigger->SetEnabled(true);
      cannon->firingPosition->sceneObject().SetActive(false);
    }
    // The stored keys must go as well, or StoredKeys would still report the hire of the case
    // before.
    for (const char* key : {"Cannon1", "Cannon2", "Cannon2.5", "Cannon3", "Ufo"}) engine::Prefs::DeleteKey(key);
  }

  // Returns the names of the operated cannons run together in creation order, "BC" for B and C,
  // and an empty string for none. On the way it checks that firing mode and seat agree with the
  // operator flag for every cannon, so a half-applied hire fails even when the names match.
  std::string Manned() const {
    std::string names;
    for (const Canon* cannon : cannons_) {
      const bool operated = cannon->isOperatorUnlock;
      const bool driving = cannon->isFiring && !cannon->bombingTrigger->enabled();
      const bool seatShown = cannon->firingPosition->sceneObject().activeSelf();
      EXPECT_EQ(driving, operated) << cannon->sceneObject().name() << " enters firing mode with its operator";
      EXPECT_EQ(seatShown, operated) << cannon->sceneObject().name() << " shows its firing position";
      if (operated) names += cannon->sceneObject().name();
    }
    return names;
  }

  // Returns the stored keys in the fixed order of the list below, separated by spaces, and checks
  // that each holds 1. A key outside the list goes unnoticed, so a case with a new cannon number
  // needs its key added here and in Unman.
  static std::string StoredKeys() {
    std::string keys;
    for (const char* key : {"Cannon1", "Cannon2", "Cannon2.5", "Cannon3", "Ufo"}) {
      if (!engine::Prefs::HasKey(key)) continue;
      EXPECT_EQ(engine::Prefs::GetInt(key), 1) << key;
      keys += std::string(keys.empty() ? "" : " ") + key;
    }
    return keys;
  }

  UpgradeManager* upgrades_ = nullptr;
  WeaponManager* manager_ = nullptr;
  std::vector<Canon*> cannons_;
};

TEST_F(WeaponManagerTest, UsesTheFirstLevelEntryOnly) {
  ASSERT_EQ(manager_->_Canons.size(), 4u);
  ASSERT_EQ(manager_->_WeaponStackers.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    // Both lists must refer to the scene's own cannons in entry order, not to copies. The size of
    // 4 is what rules out D.
    EXPECT_EQ(manager_->_Canons[i].get(), cannons_[i]);
    EXPECT_EQ(manager_->_WeaponStackers[i].get(), cannons_[i]);
  }
}

// Fires the panel's event directly, without a purchase, so type and number can be combined freely.
// Number 2 mans B and C under one key, 2.5 must match E alone and give the key "Cannon2.5", and a
// number or type that fits no cannon must leave both the cannons and Prefs untouched.
TEST_F(WeaponManagerTest, AHiredCannonOperatorMansEveryCannonOfThatNumber) {
  struct Case {
    const char* name;
    UpgradeEmployeeType type;
    float capacity;
    int times;
    std::string manned;
    std::string stored;
  };
  const Case cases[] = {
      {"first cannon operator", UpgradeEmployeeType::CannonOperator, 1.0f, 1, "A", "Cannon1"},
      {"two cannons share number 2", UpgradeEmployeeType::CannonOperator, 2.0f, 1, "BC", "Cannon2"},
      {"a number in its shortest form", UpgradeEmployeeType::CannonOperator, 2.5f, 1, "E", "Cannon2.5"},
      {"the same event replayed", UpgradeEmployeeType::CannonOperator, 2.0f, 2, "BC", "Cannon2"},
      {"no cannon has the number", UpgradeEmployeeType::CannonOperator, 3.0f, 1, "", ""},
      {"a UFO operator", UpgradeEmployeeType::UfoOperator, 1.0f, 1, "", ""},
      {"player capacity", UpgradeEmployeeType::PlayerCapacity, 1.0f, 1, "", ""},
      {"bomb supplier", UpgradeEmployeeType::BombSupplier, 2.0f, 1, "", ""},
      {"mines supplier", UpgradeEmployeeType::MinesSupplier, 1.0f, 1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Unman();
    // A repeated event must end in the same state as a single one, since a replay after loading
    // can name a number that is already manned.
    for (int i = 0; i < c.times; ++i) upgrades_->OnCapacityChange.Invoke(c.type, c.capacity);
    EXPECT_EQ(Manned(), c.manned);
    EXPECT_EQ(StoredKeys(), c.stored);
  }
}

// Operators bought at the panel: each purchase names the next cannon, which its operator then
// works as a hire from any other source would.
TEST_F(WeaponManagerTest, EachOperatorBoughtAtThePanelWorksTheNextCannon) {
  // Cleared once only, so the purchases below add up: the second expects "ABC", A from the first
  // and B and C from number 2.
  Unman();
  Upgrades row;
  row.name = "Cannon operator";
  row._UpgradeType = UpgradeEmployeeType::CannonOperator;
  row._UpgradeData = {1, 100, 0.0f, 1.0f};
  upgrades_->_Upgrades = {row};
  upgrades_->_LevelWorkers.resize(1);
  // Two cannon numbers, not two cannons, complete the row: number 2 covers both B and C.
  upgrades_->_LevelWorkers[0]._Workerskers.totalCannons = 2;
  UIManager::Instance()->money = 10000;

  upgrades_->OnUpgrade(0);
  EXPECT_EQ(Manned(), "A");
  EXPECT_EQ(StoredKeys(), "Cannon1");
  upgrades_->OnUpgrade(0);
  EXPECT_EQ(Manned(), "ABC");
  EXPECT_EQ(StoredKeys(), "Cannon1 Cannon2");
  // A third purchase finds the row complete, so it must neither man a cannon nor take money: 10000
  // - 100 - 600 leaves 9300.
  upgrades_->OnUpgrade(0);
  EXPECT_EQ(Manned(), "ABC") << "the row is complete with both cannon numbers manned";
  EXPECT_EQ(UIManager::Instance()->money, 10000 - 100 - 600);

  // A restart within the level: 2 s after the load the stored row names cannon 2 once more.
  Unman();
  upgrades_->LoadData();
  // The extra 0.1 s carries the clock past the delay, so the replay has run before the checks.
  Seconds(UpgradeManager::kReplayDelay + 0.1f);
  // The replay names only the latest number, not each one bought, so A stays unmanned and Cannon1,
  // deleted by Unman, does not come back.
  EXPECT_EQ(Manned(), "BC");
  EXPECT_EQ(StoredKeys(), "Cannon2");
}

// The level's weapons as a scene file writes them.
class WeaponManagerSceneTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // The types have to be registered before LoadText, which looks up components and prefabs by
    // their names in the text.
    engine::reflect::RegisterEngineTypes();
    RegisterGameTypes();
  }
};

TEST_F(WeaponManagerSceneTest, ReadsTheLevelsCannonsInTheirListOrder) {
  // The cannons are declared Left then Right but listed Right then Left, so the checks below can
  // tell list order from creation order. The list refers to them by object name.
  constexpr const char* kScene = R"({"objects": [
    {"name": "Panel", "components": {"UpgradeManager": {}}},
    {"prefab": "stations/Cannon", "name": "Left", "overrides": {"": {"components": {"Canon": {"id": 1, "maxCapacity": 6}}}}},
    {"prefab": "stations/Cannon", "name": "Right", "overrides": {"": {"components": {"Canon": {"id": 2, "maxCapacity": 8}}}}},
    {"name": "Weapons", "components": {"WeaponManager": {"_LevelWeapons": [{"_Canons": ["Right", "Left"]}]}}}
  ]})";
  engine::reflect::ReadError error;
  ASSERT_TRUE(engine::reflect::SceneLoader::LoadText(scene(), kScene, "Weapons.scene.json", &error)) << error.Text();
  Frames(1);
  const WeaponManager& manager = *WeaponManager::Instance();
  ASSERT_EQ(manager._Canons.size(), 2u);
  EXPECT_EQ(manager._Canons[0]->sceneObject().name(), "Right");
  // Capacity 8 and number 1 come from the overrides, which shows that each reference leads to the
  // right prefab instance with its own values.
  EXPECT_EQ(manager._Canons[0]->maxCapacity, 8);
  EXPECT_EQ(manager._Canons[1]->id, 1.0f);
}

}  // namespace

namespace {

// A level with cannon 1 and UFOs 1 and 2 (the UFOs after the cannon in the manager's list), each
// UFO with its rider figure.
class WeaponManagerUfoTest : public test_support::GameSceneFixture {
 protected:
  void SetUp() override {
    GameSceneFixture::SetUp();
    // Built hidden and shown at once, as a level is: a figure made from its template starts the
    // objects waiting to start.
    engine::SceneObject& level = scene().CreateObject("Level");
    level.SetActive(false);
    engine::Node* root = &level.node();
    upgrades_ = &scene().CreateObject("UpgradePanel", root).AddComponent<UpgradeManager>();
    manager_ = &scene().CreateObject("Weapons", root).AddComponent<WeaponManager>();
    engine::SceneObject& cannonObject = scene().CreateObject("Cannon", root);
    cannon_ = &cannonObject.AddComponent<Canon>();
    // The cannon gets a seat but no bombing zone in this fixture, so Manned reads only its
    // operator flag.
    cannon_->firingPosition = &scene().CreateObject("Seat", &cannonObject.node()).node();
    LevelWeapon weapons;
    weapons._Canons.emplace_back(cannon_);
    for (const char* name : {"U1", "U2"}) {
      engine::SceneObject& object = scene().CreateObject(name, root);
      UFO& ufo = object.AddComponent<UFO>();
      // The list is still empty for U1, which gets number 1; U2 then gets 2. Number 1 is thus
      // shared by the cannon and U1, which lets the cases tell the two operator types apart.
      ufo.id = ufos_.empty() ? 1.0f : 2.0f;
      engine::SceneObject* rider = engine::Instantiate("characters/Humanoid", &object.node());
      ufo._operator = rider->GetComponent<engine::Animator>();
      ufos_.push_back(&ufo);
      weapons._Ufos.emplace_back(&ufo);
    }
    manager_->_LevelWeapons = {weapons};
    level.SetActive(true);
    Frames(1);
  }

  // Every UFO counts as operated from its start; this takes the riders off again, so that what a
  // hire changes shows.
  void Unman() {
    for (UFO* ufo : ufos_) {
      ufo->isOperatorUnlock = false;
      // The animator reference is dropped as well, since Manned takes its equality with the
      // rider's animator as the sign that the UFO throws with its rider.
      ufo->_animator.reset();
      ufo->_operator->SetLayerWeight(2, 0.0f);
      ufo->_operator->sceneObject().SetActive(false);
    }
    cannon_->isOperatorUnlock = false;
    engine::Prefs::DeleteKey("Ufo");
    engine::Prefs::DeleteKey("Cannon1");
  }

  // Returns the operated UFOs in creation order, then "C" if the cannon is operated. Each UFO's
  // animator, the weight of layer 2 and the rider's visibility must all agree with its operator
  // flag.
  std::string Manned() const {
    std::string names;
    for (const UFO* ufo : ufos_) {
      const bool operated = ufo->isOperatorUnlock;
      EXPECT_EQ(ufo->_animator.get() == ufo->_operator.get(), operated) << ufo->sceneObject().name() << " throws with its rider";
      EXPECT_EQ(ufo->_operator->GetLayerWeight(2), operated ? 1.0f : 0.0f) << ufo->sceneObject().name() << " rides";
      EXPECT_EQ(ufo->_operator->sceneObject().activeSelf(), operated) << ufo->sceneObject().name() << " shows its rider";
      if (operated) names += ufo->sceneObject().name();
    }
    if (cannon_->isOperatorUnlock) names += "C";
    return names;
  }

  UpgradeManager* upgrades_ = nullptr;
  WeaponManager* manager_ = nullptr;
  Canon* cannon_ = nullptr;
  std::vector<UFO*> ufos_;
};

TEST_F(WeaponManagerUfoTest, ListsTheCannonsThenTheUfosAsItsStations) {
  ASSERT_EQ(manager_->_Ufos.size(), 2u);
  ASSERT_EQ(manager_->_WeaponStackers.size(), 3u);
  EXPECT_EQ(manager_->_WeaponStackers[0].get(), cannon_);
  EXPECT_EQ(manager_->_WeaponStackers[1].get(), ufos_[0]);
  EXPECT_EQ(manager_->_WeaponStackers[2].get(), ufos_[1]);
}

// Each case starts unmanned and fires one event. UFO hires share the single key "Ufo" whatever
// their number, unlike cannon keys, so U1 and U2 both expect it, while number 3 matches no UFO and
// must store nothing.
TEST_F(WeaponManagerUfoTest, AHiredUfoOperatorRidesTheUfoOfThatNumberOnly) {
  struct Case {
    const char* name;
    UpgradeEmployeeType type;
    float capacity;
    std::string manned;
    bool stored;
  };
  const Case cases[] = {
      {"the first UFO operator", UpgradeEmployeeType::UfoOperator, 1.0f, "U1", true},
      {"the second", UpgradeEmployeeType::UfoOperator, 2.0f, "U2", true},
      {"no UFO has the number", UpgradeEmployeeType::UfoOperator, 3.0f, "", false},
      {"a cannon operator of the same number", UpgradeEmployeeType::CannonOperator, 1.0f, "C", false},
      {"a bomb supplier", UpgradeEmployeeType::BombSupplier, 1.0f, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Unman();
    upgrades_->OnCapacityChange.Invoke(c.type, c.capacity);
    EXPECT_EQ(Manned(), c.manned);
    EXPECT_EQ(engine::Prefs::HasKey("Ufo"), c.stored);
    if (c.stored) {
      EXPECT_EQ(engine::Prefs::GetInt("Ufo"), 1);
    }
  }
}

TEST_F(WeaponManagerUfoTest, ALevelWithoutWeaponsSaysSoAndKnowsNoStation) {
  engine::SceneObject& object = scene().CreateObject("Bare");
  // Cleared just before the manager is added, so the warning found below comes from this one and
  // not from the fixture's set-up.
  log_.Clear();
  object.AddComponent<WeaponManager>();
  Frames(1);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning,
                            "WeaponManager Bare has no level weapons; no station gets an operator"));
}

}  // namespace
