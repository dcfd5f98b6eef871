// A bridge over a gap between two floors and the lever that opens it: the timeline of the lever's
// ring and cooldown against the bridge's open time, the enemies on it falling once each, the deck
// off the walkable surface while it is open, and enemies finding their way again once it is back.
#include "defense/Bridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HazardFixture.h"
#include "defense/BridgeSwitch.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/ui/UiImage.h"

namespace enemy_test {
namespace {

constexpr float kDeckWidth = 4.0f;  // along x
constexpr float kGap = 3.0f;        // along z
const Vec3 kOnLever{6.0f, 0.0f, -4.0f};
const Vec3 kAway{-5.0f, 0.0f, -6.0f};

class BridgeTest : public HazardFixture {
 protected:
  void SetUp() override {
    HazardFixture::SetUp();
    FloorPiece("Near", -8, -10, 8, -kGap / 2);
    FloorPiece("Far", -8, kGap / 2, 8, 10);

    engine::SceneObject& root = scene().CreateObject("Bridge");
    auto& volume = root.AddComponent<engine::BoxCollider>();
    volume.SetIsTrigger(true);
    volume.SetCenter(Vec3(0.0f, 1.0f, 0.0f));
    volume.SetSize(Vec3(kDeckWidth, 2.2f, kGap));
    bridge_ = &root.AddComponent<Bridge>();
    far_ = &Half("FarHalf", root, kGap / 2, -1.0f);
    near_ = &Half("NearHalf", root, -kGap / 2, 1.0f);
    engine::SceneObject& deck = scene().CreateObject("Deck", &root.node());
    deck.node().SetLocalPosition(Vec3(0.0f, -0.05f, 0.0f));
    deck.AddComponent<engine::NavWalkable>().SetBox(Vec3(0.0f), Vec3(kDeckWidth, 0.1f, kGap));
    engine::SceneObject& drops = scene().CreateObject("Drops", &root.node());
    TriggerBox("Gap", &drops.node(), Vec3(0, 0.5f, 0), Vec3(kDeckWidth - 0.2f, 3, kGap - 0.4f), "Outside");
    drops.SetActive(false);
    bridge_->bridge = {far_, near_};
    bridge_->_NavMeshBaker = baker_;
    bridge_->surface = &deck;
    bridge_->outsideTriggers = &drops.node();
    bridge_->_Collider = &volume;

    engine::BoxCollider& zone = TriggerBox("Lever", nullptr, kOnLever + Vec3(0, 1, 0), Vec3(2.4f, 2, 2.4f));
    lever_ = &zone.sceneObject().AddComponent<BridgeSwitch>();
    lever_->_Bridge = bridge_;
    lever_->_Collider = &zone;
    engine::SceneObject& ring = scene().CreateObject("Ring", &zone.node());
    lever_->slider = &ring.AddComponent<engine::UiImage>();
    engine::SceneObject& handle = scene().CreateObject("Handle", &zone.node());
    lever_->lever = &handle.node();
    PlacePlayer(kAway);
    engine::Navigation::Build();
    Frames(1);
  }

  // A half hinged on the gap's edge at `edge`, its planks reaching `towards` the middle.
  engine::Node& Half(const std::string& name, engine::SceneObject& root, float edge, float towards) {
    engine::SceneObject& pivot = scene().CreateObject(name, &root.node());
    pivot.node().SetLocalPosition(Vec3(0.0f, 0.0f, edge));
    auto& hinge = pivot.AddComponent<engine::Rigidbody>();
    hinge.SetIsKinematic(true);
    hinge.SetUseGravity(false);
    engine::SceneObject& planks = scene().CreateObject(name + "Planks", &pivot.node());
    planks.SetTag("Ground");
    planks.node().SetLocalPosition(Vec3(0.0f, -0.06f, towards * kGap / 4));
    planks.AddComponent<engine::BoxCollider>().SetSize(Vec3(kDeckWidth, 0.12f, kGap / 2 - 0.02f));
    return pivot.node();
  }

  // How far a half hangs from level, in degrees.
  static float Tilt(const engine::Node& half) {
    const Vec3 forward = half.localRotation() * Vec3(0, 0, 1);
    return glm::degrees(std::asin(std::clamp(-forward.y, -1.0f, 1.0f)));
  }
  bool DeckShown() const { return bridge_->surface->activeSelf(); }

  Bridge* bridge_ = nullptr;
  BridgeSwitch* lever_ = nullptr;
  engine::Node* far_ = nullptr;
  engine::Node* near_ = nullptr;
};

// The lever's and the bridge's clocks, the player standing on the lever from the start (and, in
// the short case, stepping off during the second cooldown): when the bridge opens and when its
// deck is back. A later opening puts the close off; the deck is never walkable under open halves.
struct TimelineCase {
  const char* name;
  float timer;
  float cooldown;
  float leaveAt;  // the player steps off the lever then; < 0 stays
  float seconds;
  std::vector<float> opens;
  std::vector<float> deckBack;
};

class BridgeTimeline : public BridgeTest, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(BridgeTimeline, OpeningsAndCloses) {
  const TimelineCase& c = GetParam();
  lever_->timer = c.timer;
  lever_->cooldown = c.cooldown;
  player_->node().SetPosition(kOnLever);
  std::vector<float> opens, deckBack;
  bool wasLeverOpen = false, wasOpen = false, left = false;
  const Vec3 middle = bridge_->node().position();
  int frames = static_cast<int>(c.seconds / kFrame);
  double start = -1.0;
  for (int frame = 0; frame < frames; ++frame) {
    Frames(1);
    if (start < 0.0 && lever_->isEnter) start = engine::Time::unscaledTimeAsDouble();
    if (start < 0.0) continue;
    const float t = static_cast<float>(engine::Time::unscaledTimeAsDouble() - start);
    if (c.leaveAt >= 0.0f && !left && t >= c.leaveAt) {
      left = true;
      player_->node().SetPosition(kAway);
    }
    if (lever_->isOpen && !wasLeverOpen) opens.push_back(t);
    if (!bridge_->IsOpen() && wasOpen) deckBack.push_back(t);
    wasLeverOpen = lever_->isOpen;
    wasOpen = bridge_->IsOpen();
    if (DeckShown()) {
      ASSERT_LT(std::abs(Tilt(*far_)) + std::abs(Tilt(*near_)), 1.0f) << "a deck under open halves at " << t;
    }
    ASSERT_EQ(Walkable(middle), DeckShown()) << "at " << t;
  }
  // Each stage may start a frame late.
  constexpr float kSlack = 4 * kFrame;
  ASSERT_EQ(opens.size(), c.opens.size());
  for (std::size_t i = 0; i < opens.size(); ++i) EXPECT_NEAR(opens[i], c.opens[i], kSlack) << "opening " << i;
  ASSERT_EQ(deckBack.size(), c.deckBack.size());
  for (std::size_t i = 0; i < deckBack.size(); ++i) EXPECT_NEAR(deckBack[i], c.deckBack[i], kSlack) << "close " << i;
}

// Long: open at 1, closed 5.4 s later, the cooldown of 8 ends at 9 and the next charge opens at
// 10. Short: the cooldown of 3 ends at 4 while the bridge is still open; the second opening at 5
// governs, so the deck comes back at 5 + 5.4; the player is gone when the next cooldown ends.
INSTANTIATE_TEST_SUITE_P(Cases, BridgeTimeline,
                         ::testing::Values(TimelineCase{"LongCooldown", 1.0f, 8.0f, -1.0f, 17.0f, {1, 10}, {6.4f, 15.4f}},
                                           TimelineCase{"ShortCooldown", 1.0f, 3.0f, 6.0f, 14.0f, {1, 5}, {10.4f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeTest, LeavingTheLeverBeforeTheRingIsFullOpensNothing) {
  PlacePlayer(kOnLever);
  Seconds(0.5f);
  EXPECT_GT(lever_->slider->fillAmount(), 0.3f);
  PlacePlayer(kAway);
  EXPECT_FALSE(lever_->isEnter);
  EXPECT_EQ(lever_->slider->fillAmount(), 0.0f) << "the ring is empty again";
  Seconds(1.0f);
  EXPECT_FALSE(bridge_->IsOpen());
  PlacePlayer(kOnLever);
  Seconds(0.7f);
  EXPECT_FALSE(bridge_->IsOpen()) << "a new visit charges from empty";
  Seconds(0.4f);
  EXPECT_TRUE(bridge_->IsOpen());
  Seconds(Bridge::kSwingTime + 0.1f);
  EXPECT_NEAR(Tilt(*far_), -Bridge::kOpenAngle, 1.0f);
  EXPECT_NEAR(Tilt(*near_), Bridge::kOpenAngle, 1.0f);
}

TEST_F(BridgeTest, EnemiesInTheBridgesVolumeFallOnceAndTheOthersKeepChasing) {
  struct Spot {
    const char* name;
    Vec3 at;
    bool falls;
  };
  const Spot spots[] = {{"MiddleOfTheDeck", Vec3(0, 0, 0), true},
                        {"NearEnd", Vec3(1.2f, 0, -1.0f), true},
                        {"OnTheFarLanding", Vec3(0, 0, 3.0f), false},
                        {"BesideTheBridge", Vec3(3.5f, 0, 3.0f), false}};
  std::vector<EnemyRig> rigs;
  for (const Spot& spot : spots) rigs.push_back(SpawnChasing(spot.at, spot.name));
  bridge_->OpenBridge();
  for (std::size_t i = 0; i < rigs.size(); ++i) {
    SCOPED_TRACE(spots[i].name);
    EXPECT_EQ(rigs[i].IsDown(), spots[i].falls);
    EXPECT_EQ(rigs[i].enemy->knockDowns(), spots[i].falls ? 1 : 0) << "once, however many of its colliders";
    EXPECT_EQ(rigs[i].agent->enabled(), !spots[i].falls);
  }
  EXPECT_FALSE(Walkable(Vec3(0.0f))) << "no deck on the surface while open";
  EXPECT_TRUE(Active(bridge_->outsideTriggers));
  bridge_->OpenBridge();
  for (const EnemyRig& rig : rigs) EXPECT_LE(rig.enemy->knockDowns(), 2);
}

// A bridge set up with fewer than two halves swings what it has and says so, once.
TEST_F(BridgeTest, FewerThanTwoHalvesSwingWhatIsThereAndWarnOnce) {
  bridge_->bridge = {far_};
  bridge_->OpenBridge();
  Seconds(Bridge::kSwingTime + 0.1f);
  EXPECT_NEAR(Tilt(*far_), -Bridge::kOpenAngle, 1.0f);
  EXPECT_NEAR(Tilt(*near_), 0.0f, 0.1f);
  Seconds(Bridge::kOpenTime + 0.5f);
  EXPECT_NEAR(Tilt(*far_), 0.0f, 1.0f) << "and swings it shut";
  bridge_->OpenBridge();
  int warnings = 0;
  for (const engine::LogLine& line : log_.Lines())
    warnings += line.level == engine::LogLevel::Warning && line.text.find("halves") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  bridge_->bridge = {};
  EXPECT_NO_FATAL_FAILURE(bridge_->OpenBridge());
}

// Enemies held on the far side while the bridge is open are on their way over within 2 s of the
// deck coming back, with a whole path to the player, and all of them reach it.
TEST_F(BridgeTest, EnemiesHeldByTheOpenBridgeReachThePlayerOnceTheDeckIsBack) {
  player_->node().SetPosition(Vec3(0.0f, 0.0f, -2.2f));
  bridge_->OpenBridge();
  Seconds(Bridge::kSwingTime);
  std::vector<EnemyRig> rigs;
  for (const float x : {-1.4f, 0.0f, 1.4f}) {
    rigs.push_back(SpawnChasing(Vec3(x, 0.0f, 4.0f)));
    // As the shipped plain enemy walks.
    rigs.back().agent->SetRadius(0.35f);
    rigs.back().agent->SetSpeed(3.0f);
    rigs.back().agent->SetAcceleration(12.0f);
    rigs.back().agent->SetStoppingDistance(0.6f);
  }
  while (bridge_->IsOpen()) {
    Frames(1);
    for (const EnemyRig& rig : rigs) ASSERT_GT(rig.root().position().z, kGap / 2) << "nobody walks over the gap";
  }
  std::vector<float> waited;
  for (const EnemyRig& rig : rigs) waited.push_back(rig.root().position().z);
  Seconds(2.0f);
  for (std::size_t i = 0; i < rigs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rigs[i].agent->pathStatus(), engine::NavPathStatus::Complete);
    EXPECT_LT(engine::Distance(rigs[i].agent->destination(), player_->node().position()), 0.5f);
    EXPECT_LT(rigs[i].root().position().z, waited[i] - 2.0f) << "well on its way over";
  }
  auto nearThePlayer = [&](const EnemyRig& rig) {
    const Vec3 d = rig.root().position() - player_->node().position();
    return glm::length(Vec3(d.x, 0.0f, d.z)) < 1.5f;
  };
  EXPECT_GE(FramesUntil([&] { return std::all_of(rigs.begin(), rigs.end(), nearThePlayer); },
                        static_cast<int>(2.0f / kFrame)),
            0);
  EXPECT_FALSE(rigs[0].enemy->isFall);
}

// A lever whose ring or cooldown takes no time would open the bridge over and over within one
// frame for a player standing on it: level data with such a wait does not load.
TEST_F(BridgeTest, ALeverWaitOfNoTimeIsRefusedByTheLevelData) {
  struct Case {
    const char* fields;
    bool loads;
    const char* named;
  };
  const Case cases[] = {{R"("timer": 1, "cooldown": 8)", true, ""},
                        {R"("timer": 0, "cooldown": 8)", false, "timer"},
                        {R"("timer": 1, "cooldown": 0)", false, "cooldown"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    const std::string text =
        std::string(R"({"objects": [{"name": "Lever", "components": {"BridgeSwitch": {)") + c.fields + "}}}]}";
    engine::reflect::ReadError error;
    EXPECT_EQ(engine::reflect::SceneLoader::LoadText(scene(), text, "Lever.scene.json", &error), c.loads);
    if (!c.loads) {
      EXPECT_NE(error.Text().find(c.named), std::string::npos) << error.Text();
    }
  }
}

}  // namespace
}  // namespace enemy_test
