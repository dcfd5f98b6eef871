/*
 * Exercises the six item pools of PoolManager: how they copy a template, take items back, reset
 * them, prewarm and report misuse. The fixture adds one PoolManager to the scene, and a test calls
 * SetTemplates itself when it needs filled pools. Checks that hold for every pool run once per row
 * of kPools, where function pointers reduce the differing item types to a plain SceneObject. The
 * remaining tests work on one pool's ObjectPool directly, to check what its release does beyond
 * hiding the item. Time passes only when a test steps the world with Frames or Seconds.
 */
#include "player/PoolManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "GameTypes.h"
#include "defense/BombCollectible.h"
#include "defense/MinesCollectible.h"
#include "framework/Singleton.h"
#include "platform/app/EngineTypes.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "player/Collectible.h"
#include "player/CrackedGlass.h"
#include "support/AllocationCounter.h"
#include "support/VectorExpectations.h"
#include "support/WorldFixture.h"

using engine::LogLevel;
using engine::Node;
using engine::SceneObject;
using engine::Vec3;

namespace {

using test_support::ExpectNear;

// The service with a hidden template for each of its six pools, as a level sets them up; the
// broken-glass model has two loose pieces.
class PoolManagerTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // Both registrations come before any test body because the level-file test builds PoolManager
    // and its items from type names in text.
    engine::reflect::RegisterEngineTypes();
    RegisterGameTypes();
    pools_ = &scene().CreateObject("Pools").AddComponent<PoolManager>();
  }

  void TearDown() override {
    // The broken-glass test slows the clock through this same static setting, so it goes back to 1
    // here and the next test does not start at quarter speed.
    engine::Time::SetTimeScale(1.0f);
    WorldFixture::TearDown();
  }

  // Not part of SetUp, so that tests can also run with pools that have no template, or load their
  // own from a level text.
  void SetTemplates() {
    pools_->money.template_ = &Template("Money").node();
    pools_->explosion.template_ = &Template("Explosion").AddComponent<engine::ParticleEffect>();
    pools_->bomb.template_ = &Template("Bomb").AddComponent<BombCollectible>();
    pools_->mines.template_ = &Template("Mine").AddComponent<MinesCollectible>();
    pools_->crackProjectiles.template_ = &Template("Crack").node();
    SceneObject& glass = Template("BrokenGlass");
    auto& model = glass.AddComponent<CrackedGlass>();
    // The pieces are children of the glass object and rbs refers to them, so a copy must end up
    // with rbs naming its own children. The broken-glass test checks this.
    for (const char* name : {"PieceA", "PieceB"}) {
      SceneObject& piece = scene().CreateObject(name, &glass.node());
      piece.AddComponent<engine::BoxCollider>().SetSize(Vec3(0.5f, 0.05f, 0.5f));
      model.rbs.emplace_back(piece.AddComponent<engine::Rigidbody>());
    }
    pools_->crackGlass.template_ = &model;
  }

  // The object is switched off before the caller adds components to it. Since the template is
  // inactive, the pool has to switch each copy on, and the tests check that through activeSelf.
  SceneObject& Template(const char* name) {
    SceneObject& object = scene().CreateObject(name);
    object.SetActive(false);
    object.node().SetPosition(Vec3(0.0f, -20.0f, 0.0f));
    return object;
  }

  PoolManager* pools_ = nullptr;
};

// Member is a pointer to one of PoolManager's pool fields, fixed at compile time. The pools differ
// in item type, hence the deduced return type.
template <auto Member>
auto& PoolOf(PoolManager& pools) {
  return (pools.*Member).ObjectPool;
}

// Turns whatever the pool hands out, a Node or a component, into its SceneObject, so that each
// instantiation has the one signature PoolCase::get needs. A null from the pool is passed on as
// null, which the test without templates relies on.
template <auto Member>
SceneObject* GetFrom(PoolManager& pools) {
  auto* item = PoolOf<Member>(pools).Get();
  return item ? &item->sceneObject() : nullptr;
}

// The reverse of GetFrom: the item type T is read off the return type of the pool's Get, and the
// item is then found again on the object. Node needs its own branch because it is reached through
// node() and not as a component. In the other branch the object must carry a T, since the result
// is dereferenced at once.
template <auto Member>
void ReleaseTo(PoolManager& pools, SceneObject& object) {
  auto& pool = PoolOf<Member>(pools);
  using T = std::remove_pointer_t<decltype(pool.Get())>;
  if constexpr (std::is_same_v<T, Node>) {
    pool.Release(object.node());
  } else {
    pool.Release(*object.GetComponent<T>());
  }
}

// One pool as seen by the shared tests. The name field appears both in the expected error text and
// in the test's own name, while templateName is what a copy's object must be called.
struct PoolCase {
  const char* name;
  const char* templateName;
  SceneObject* (*get)(PoolManager&);
  void (*release)(PoolManager&, SceneObject&);
};

// The template names must agree with the objects made in SetTemplates and with those in the level
// text further down. A renamed template has to be changed in all three places.
const PoolCase kPools[] = {
    {"money", "Money", GetFrom<&PoolManager::money>, ReleaseTo<&PoolManager::money>},
    {"explosion", "Explosion", GetFrom<&PoolManager::explosion>, ReleaseTo<&PoolManager::explosion>},
    {"bomb", "Bomb", GetFrom<&PoolManager::bomb>, ReleaseTo<&PoolManager::bomb>},
    {"mines", "Mine", GetFrom<&PoolManager::mines>, ReleaseTo<&PoolManager::mines>},
    {"crackProjectiles", "Crack", GetFrom<&PoolManager::crackProjectiles>, ReleaseTo<&PoolManager::crackProjectiles>},
    {"crackGlass", "BrokenGlass", GetFrom<&PoolManager::crackGlass>, ReleaseTo<&PoolManager::crackGlass>},
};

class EveryPoolTest : public PoolManagerTest, public ::testing::WithParamInterface<PoolCase> {};

TEST_P(EveryPoolTest, CopiesItsTemplateOnlyWhenEmptyAndHandsBackTheLastReleased) {
  const PoolCase& pool = GetParam();
  SetTemplates();
  SceneObject* first = pool.get(*pools_);
  SceneObject* second = pool.get(*pools_);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Nothing has been released yet, so the second request cannot be served by the first item and
  // must make another copy.
  EXPECT_NE(first, second);
  for (SceneObject* copy : {first, second}) {
    EXPECT_EQ(copy->name(), pool.templateName);
    EXPECT_EQ(copy->node().parent(), nullptr);
    EXPECT_TRUE(copy->activeSelf());
  }
  Frames(1);

  pool.release(*pools_, *first);
  pool.release(*pools_, *second);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_FALSE(second->activeSelf());

  // The items went back in the order first, second, so a last-in, first-out pool returns second
  // and then first. Comparing pointers also shows that no new copy was made.
  EXPECT_EQ(pool.get(*pools_), second);
  EXPECT_EQ(pool.get(*pools_), first);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_TRUE(second->activeSelf());
  EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
}

TEST_P(EveryPoolTest, WithoutATemplateHandsOutNothingAndSaysWhichPool) {
  const PoolCase& pool = GetParam();
  EXPECT_EQ(pool.get(*pools_), nullptr);
  // One failed request must log exactly one error, and the text has to carry the name of the pool
  // that was asked.
  EXPECT_EQ(log_.Count(LogLevel::Error, std::string("PoolManager: the ") + pool.name + " pool has no template"), 1u);
}

// As a level file sets them: the templates wait under a hidden holder and the service names them
// by path; each copy comes out on its own, shown, and the templates stay hidden.
TEST_P(EveryPoolTest, TakesItsTemplateFromTheLevelFile) {
  // Only the holder is marked inactive; the templates under it have no flag of their own. A copy
  // that comes out without a parent therefore has nothing left to hide it.
  constexpr const char* kLevel = R"({"objects": [
    {"name": "Templates", "active": false, "children": [
      {"name": "Money"},
      {"name": "Explosion", "components": {"ParticleEffect": {}}},
      {"name": "Bomb", "components": {"BombCollectible": {}}},
      {"name": "Mine", "components": {"MinesCollectible": {}}},
      {"name": "Crack"},
      {"name": "BrokenGlass", "components": {"CrackedGlass": {"rbs": ["Templates/BrokenGlass/Piece"]}},
       "children": [{"name": "Piece", "components": {"Rigidbody": {"isKinematic": true}}}]}
    ]},
    {"name": "LevelPools", "components": {"PoolManager": {
      "money": {"template": "Templates/Money"},
      "explosion": {"template": "Templates/Explosion"},
      "bomb": {"template": "Templates/Bomb"},
      "mines": {"template": "Templates/Mine"},
      "crackProjectiles": {"template": "Templates/Crack"},
      "crackGlass": {"template": "Templates/BrokenGlass"}
    }}}
  ]})";
  const PoolCase& pool = GetParam();
  // The fixture's own service goes first, because Instance() below must return the one from the
  // level. The check on the name LevelPools confirms that it does.
  scene().Destroy(pools_->sceneObject());
  Frames(1);
  engine::reflect::ReadError error;
  ASSERT_TRUE(engine::reflect::SceneLoader::LoadText(scene(), kLevel, "Level.scene.json", &error)) << error.Text();
  PoolManager* pools = PoolManager::Instance();
  ASSERT_EQ(pools->sceneObject().name(), "LevelPools");

  SceneObject* copy = pool.get(*pools);

  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), pool.templateName);
  EXPECT_EQ(copy->node().parent(), nullptr);
  // This looks at the parents too, so a copy left hanging under the hidden holder would fail here
  // even with its own flag set.
  EXPECT_TRUE(copy->activeInHierarchy());
  for (SceneObject* root : scene().RootObjects()) {
    if (root->name() == "Templates") {
      EXPECT_FALSE(root->activeSelf()) << "the templates stay hidden";
    }
  }
  EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
}

// The pool name becomes the test's suffix. GoogleTest accepts only letters, digits and underscores
// there and needs each name to be unique, which a new row in kPools must respect.
INSTANTIATE_TEST_SUITE_P(Pools, EveryPoolTest, ::testing::ValuesIn(kPools),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoolManagerTest, AReleasedExplosionIsStoppedAndClearedSoItsNextUseStartsBlank) {
  SetTemplates();
  engine::ParticleEffect* effect = pools_->explosion.ObjectPool.Get();
  ASSERT_NE(effect, nullptr);
  effect->Play();
  // Gives the effect time to emit; the assertion after it makes sure there is something to clear.
  Frames(20);
  ASSERT_GT(effect->particleCount(), 0);

  pools_->explosion.ObjectPool.Release(*effect);
  EXPECT_FALSE(effect->sceneObject().activeSelf());
  EXPECT_FALSE(effect->isPlaying());

  // The only released effect comes back, active again. Play is not called this time, so twenty
  // more frames must leave it without a single particle.
  ASSERT_EQ(pools_->explosion.ObjectPool.Get(), effect);
  Frames(20);
  EXPECT_FALSE(effect->isEmitting());
  EXPECT_EQ(effect->particleCount(), 0);
}

TEST_F(PoolManagerTest, AReleasedBombIsResetNotMerelyHidden) {
  SetTemplates();
  auto* bomb = dynamic_cast<BombCollectible*>(pools_->bomb.ObjectPool.Get());
  ASSERT_NE(bomb, nullptr);
  bomb->isCannonBomb = true;
  // The move lasts a full second and just five frames pass, so it is still running at the release.
  // It carries the bomb as its id, which is what IsTweening looks up afterwards.
  engine::Tweens::Move(bomb->node(), Vec3(10.0f, 0.0f, 0.0f), 1.0f).SetId(*bomb);
  Frames(5);

  pools_->bomb.ObjectPool.Release(*bomb);

  EXPECT_FALSE(bomb->isCannonBomb);
  EXPECT_FALSE(engine::Tweens::IsTweening(*bomb));
  EXPECT_FALSE(bomb->sceneObject().activeSelf());
}

TEST_F(PoolManagerTest, AReleasedMineIsDisarmedAndHidden) {
  SetTemplates();
  auto* mine = dynamic_cast<MinesCollectible*>(pools_->mines.ObjectPool.Get());
  ASSERT_NE(mine, nullptr);
  // Setting the two flags by hand gives the state to be cleared without staging a blast.
  mine->isReadyToBlast = true;
  mine->isBlasted = true;

  pools_->mines.ObjectPool.Release(*mine);

  EXPECT_FALSE(mine->isBlasted);
  EXPECT_FALSE(mine->isReadyToBlast);
  EXPECT_FALSE(mine->sceneObject().activeSelf());
}

// The pieces lie back in the pane's plane where they slid to, upright and still, and fall apart
// again 0.2 real seconds later, so the model is ready for the next break.
TEST_F(PoolManagerTest, AReleasedBrokenGlassGathersItsPiecesAndFreesThemAgainInRealTime) {
  SetTemplates();
  CrackedGlass* model = pools_->crackGlass.ObjectPool.Get();
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->rbs.size(), 2u);
  // No coordinate is zero, so the check after the release can tell that y alone is brought to 0
  // while x and z stay where the piece slid to.
  const Vec3 scattered[] = {Vec3(0.7f, -1.5f, 0.2f), Vec3(-0.4f, -3.0f, 1.1f)};
  for (int i = 0; i < 2; ++i) {
    engine::Rigidbody& piece = *model->rbs[i];
    EXPECT_EQ(&piece.node().parent()->sceneObject(), &model->sceneObject()) << "pieces of the copy, not the template";
    piece.node().SetLocalPosition(scattered[i]);
    piece.node().SetEulerAngles(Vec3(30.0f, 10.0f, 50.0f));
    piece.SetVelocity(Vec3(0.0f, -4.0f, 1.0f));
  }
  // At quarter speed, 0.2 s of game time would take 0.8 real seconds. Pieces that come free just
  // after 0.2 s can therefore only be driven by real time.
  engine::Time::SetTimeScale(0.25f);

  pools_->crackGlass.ObjectPool.Release(*model);

  EXPECT_FALSE(model->sceneObject().activeSelf());
  for (int i = 0; i < 2; ++i) {
    engine::Rigidbody& piece = *model->rbs[i];
    EXPECT_TRUE(piece.isKinematic());
    ExpectNear(piece.velocity(), Vec3(0.0f));
    ExpectNear(piece.node().localPosition(), Vec3(scattered[i].x, 0.0f, scattered[i].z));
    // A quaternion and its negative describe the same rotation, so the absolute value is compared.
    // Above 0.9999 means within about 1.6 degrees of upright.
    EXPECT_GT(std::abs(glm::dot(piece.node().rotation(), engine::IdentityQuat())), 0.9999f);
  }
  // One frame of slack either side of 0.2 s.
  Seconds(CrackedGlass::kUnfreezeDelay - kFrame);
  EXPECT_TRUE(model->rbs[0]->isKinematic());
  // The model has not been taken out of the pool again, so the delay has to run on while its
  // object is inactive.
  Seconds(2.0f * kFrame);
  for (const auto& piece : model->rbs) EXPECT_FALSE(piece->isKinematic());
}

// One flag picks both the item and the pool: true gives a mine to the bomb pool, false a bomb to
// the mines pool.
struct StrayCase {
  const char* name;
  bool mineIntoBombPool;
  const char* error;
};

class StrayItemTest : public PoolManagerTest, public ::testing::WithParamInterface<StrayCase> {};

// The carrying pools each hold one kind; an item of the other kind is a fault of the caller,
// logged, and the item is at least taken out of play.
TEST_P(StrayItemTest, IsHiddenWithAnError) {
  const StrayCase& c = GetParam();
  SceneObject& stray = scene().CreateObject("Stray");
  // The casts give both branches the same base pointer type, which the conditional operator needs.
  Collectible* item = c.mineIntoBombPool ? static_cast<Collectible*>(&stray.AddComponent<MinesCollectible>())
                                         : static_cast<Collectible*>(&stray.AddComponent<BombCollectible>());
  Frames(1);

  (c.mineIntoBombPool ? pools_->bomb : pools_->mines).ObjectPool.Release(*item);

  EXPECT_FALSE(stray.activeSelf());
  // The expected text contains the object's name, so it depends on the name Stray given above.
  EXPECT_EQ(log_.Count(LogLevel::Error, c.error), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrayItemTest,
                         ::testing::Values(StrayCase{"MineInTheBombPool", true,
                                                     "PoolManager: Stray released to the bomb pool is not a bomb"},
                                           StrayCase{"BombInTheMinesPool", false,
                                                     "PoolManager: Stray released to the mines pool is not a mine"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A level at its busiest: pickups, bombs, mines and crack marks taken and given back over and
// over once every pool has grown to its peak.
TEST_F(PoolManagerTest, SteadyUseOfWarmPoolsAllocatesNothing) {
  SetTemplates();
  constexpr int kPeak = 12;  // more than the room reserved up front
  // One round takes twelve items from each of four pools, runs a frame and gives them all back.
  // Plain arrays hold the items so that the round's own bookkeeping adds nothing to the allocation
  // count.
  auto round = [this] {
    Node* pickups[kPeak];
    Collectible* bombs[kPeak];
    Collectible* mines[kPeak];
    Node* cracks[kPeak];
    for (int i = 0; i < kPeak; ++i) {
      pickups[i] = pools_->money.ObjectPool.Get();
      bombs[i] = pools_->bomb.ObjectPool.Get();
      mines[i] = pools_->mines.ObjectPool.Get();
      cracks[i] = pools_->crackProjectiles.ObjectPool.Get();
    }
    Frames(1);
    for (int i = 0; i < kPeak; ++i) {
      pools_->money.ObjectPool.Release(*pickups[i]);
      pools_->bomb.ObjectPool.Release(*bombs[i]);
      pools_->mines.ObjectPool.Release(*mines[i]);
      pools_->crackProjectiles.ObjectPool.Release(*cracks[i]);
    }
    Frames(1);
  };
  // The first round grows the pools to twelve copies each. The second runs on reused items, so
  // whatever is set up on first reuse is also left out of the measurement.
  round();
  round();
  const int made = pools_->bomb.ObjectPool.CountAll();

  // Five rounds make 5 * 12 * 4 = 240 takes and as many returns, and the frames between them are
  // measured as well.
  const long allocations = test_support::AllocationsDuring([&] {
    for (int i = 0; i < 5; ++i) round();
  });

  // Where allocations are not counted, the number says nothing, so the check is left out.
  if (test_support::kAllocationsCounted) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_EQ(pools_->bomb.ObjectPool.CountAll(), made);
  // Seven rounds of twelve takes still leave twelve copies, because each round is served from what
  // the one before gave back.
  EXPECT_EQ(made, kPeak);
}

}  // namespace

namespace {

// A burst the size of the prewarmed stock is served from the pool: nothing is copied mid-play.
TEST_F(PoolManagerTest, APrewarmedPoolServesABurstWithoutCopying) {
  SetTemplates();
  // Has to be set before the first frame, since the stock is made as the level starts. The counts
  // below show that all 30 copies exist and none is in use.
  pools_->money.prewarm = 30;
  Frames(1);  // the level starts
  EXPECT_EQ(pools_->money.ObjectPool.CountAll(), 30);
  EXPECT_EQ(pools_->money.ObjectPool.CountInactive(), 30);
  EXPECT_EQ(pools_->bomb.ObjectPool.CountAll(), 0) << "no stock unless asked for";
  std::vector<Node*> burst;
  // Room is reserved before the measured part, so that push_back does not allocate and spoil the
  // count.
  burst.reserve(30);
  const long allocations = test_support::AllocationsDuring([&] {
    for (int i = 0; i < 30; ++i) burst.push_back(pools_->money.ObjectPool.Get());
  });
  EXPECT_EQ(allocations, 0);
  // Thirty items went out and the total is still 30, so the stock covered the whole burst.
  EXPECT_EQ(pools_->money.ObjectPool.CountAll(), 30);
  for (Node* pickup : burst) {
    ASSERT_NE(pickup, nullptr);
    EXPECT_TRUE(pickup->sceneObject().activeSelf());
  }
}

}  // namespace
