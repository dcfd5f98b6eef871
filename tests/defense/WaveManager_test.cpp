/*
 * Runs a WaveManager inside a small built scene and checks its wave order, spawn places, labels,
 * win sequence and log messages. A test first queues waves and sets the fixture's switches, then
 * calls Load, which runs Build and hands all of this to the manager. From then on it steps time
 * with Seconds and Frames and reads the scene through pointers that Build stored. Falls are
 * reported by calling FallEnemy directly, so the course of the waves is tested apart from enemy
 * behaviour.
 */
#include "defense/WaveManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "defense/BoundUtil.h"
#include "defense/Enemy.h"
#include "defense/Waves.h"
#include "framework/GameController.h"
#include "framework/LevelController.h"
#include "framework/Singleton.h"
#include "platform/app/EngineTypes.h"
#include "platform/core/Time.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

Wave Group(EnemyType type, int count) { return Wave{._EnemyType = type, .typeCount = count}; }

class WaveManagerTest : public test_support::WorldFixture {
 protected:
  // The base fixture comes first because world() is used below. Both type registrations must
  // precede a load that looks types up by name, as MarkReadyByBinding does.
  void SetUp() override {
    WorldFixture::SetUp();
    reflect::RegisterEngineTypes();
    RegisterGameTypes();
    // LevelIndex is static and outlives a test, so it is reset here and again in TearDown;
    // otherwise an out-of-range index set by one test could reach the next.
    LevelController::LevelIndex = 0;
    // Registering does not build anything yet. Build runs at Load and reads the fixture's fields
    // at that moment, which is why a test can still add waves or flip switches after SetUp.
    world().RegisterScene("Waves", [this](Scene& s) { Build(s); });
  }

  void TearDown() override {
    // The time scale is global too, and some tests end with it at 0.5 or 0.25.
    Time::SetTimeScale(1.0f);
    WorldFixture::TearDown();
    LevelController::LevelIndex = 0;
  }

  // A wave whose totalEnemy matches its groups unless `total` says otherwise.
  Waves& AddWave(std::vector<Wave> groups, float delay = 0.0f, std::optional<int> total = {}) {
    auto& waves = *assets_.emplace_back(std::make_unique<Waves>());
    waves._Waves = std::move(groups);
    waves.delay = delay;
    // The groups must already be in place, since CountGroups works on them. Groups of 2 and 1 give
    // 3, while an explicit total of 5 is kept as it is, to produce a mismatch on purpose.
    waves.totalEnemy = total ? *total : waves.CountGroups();
    level_._Waves.emplace_back(&waves);
    return waves;
  }
  // `count` waves; wave i holds i + 1 simple enemies, so every wave has its own total.
  void AddWaves(int count) {
    for (int i = 0; i < count; ++i) AddWave({Group(EnemyType::Simple, i + 1)});
  }

  void Build(Scene& s) {
    stopClimb_ = &s.CreateObject("StopClimb");
    s.CreateObject("GameController").AddComponent<GameController>().stopClimb = stopClimb_;

    auto& player = s.CreateObject("Player").AddComponent<PlayerController>();
    danceHidden_ = &s.CreateObject("HiddenByTheDance");
    player.levelCompleteHide.emplace_back(danceHidden_->node());

    std::vector<Ref<Enemy>> templates;
    // The order matters: the manager finds a template by its place for the enemy kind. The
    // missing-template test relies on this when it cuts the list to one entry and expects only
    // Simple to be left.
    for (const char* name : {"Simple", "Fast", "Big"}) {
      SceneObject& original = s.CreateObject(name);
      // The copies stay inert: these tests are about where and when they appear.
      auto& enemy = original.AddComponent<Enemy>();
      enemy.SetEnabled(false);
      // Spawned depends on this. The search passes over these inactive originals but finds their
      // active copies, even though the Enemy component on a copy is disabled.
      original.SetActive(false);
      templates.emplace_back(&enemy);
    }

    SceneObject& areaObject = s.CreateObject("SpawnArea");
    areaObject.node().SetPosition({0.0f, 0.0f, 20.0f});
    // The quarter turn makes the area's right axis differ from the world's, so a spawn spread
    // along world axes would fail the placement test.
    areaObject.node().SetEulerAngles({0.0f, 90.0f, 0.0f});
    area_ = &areaObject.AddComponent<BoundUtil>();
    area_->size = {4.0f, 2.0f};
    SceneObject& farObject = s.CreateObject("FarSpawnArea");
    // Far enough from the first area, at x = 0, that an enemy's x alone tells which area it came
    // from.
    farObject.node().SetPosition({100.0f, 0.0f, 0.0f});
    farArea_ = &farObject.AddComponent<BoundUtil>();

    waveLabel_ = &s.CreateObject("WaveCounter").AddComponent<Text>();
    enemyLabel_ = &s.CreateObject("EnemyCounter").AddComponent<Text>();
    progressLabel_ = &s.CreateObject("WaveProgress").AddComponent<Text>();

    manager_ = &s.CreateObject("WaveManager").AddComponent<WaveManager>();
    manager_->spawnEnemy = spawnEnemy_;
    manager_->enemyTemplate = templates;
    // A single level is given, so LevelIndex 0 is the one index with waves; the out-of-range tests
    // use 1 and -1.
    manager_->_LevelWaves = {level_};
    manager_->waveCounter = waveLabel_;
    manager_->enemyCounter = enemyLabel_;
    manager_->waveProgress = progressLabel_;
    if (withSpawnArea_) manager_->initialSpawns = {area_};
  }

  void Load() { ASSERT_TRUE(world().LoadSceneNow("Waves")); }
  WaveManager& manager() { return *manager_; }
  std::vector<Enemy*> Spawned() const { return world_->scene().FindObjectsOfType<Enemy>(); }
  std::size_t WaveManagerLines(LogLevel level) const {
    std::size_t count = 0;
    // Each comparison adds 1 or 0. The prefix keeps lines logged by other components out of the
    // count.
    for (const LogLine& line : log_.Lines()) count += line.level == level && line.text.starts_with("WaveManager:");
    return count;
  }

  // The level marks itself ready through a scene binding that names the property.
  void MarkReadyByBinding() {
    const reflect::ComponentType* type = reflect::TypeRegistry::FindComponent("WaveManager");
    ASSERT_NE(type, nullptr);
    reflect::ReadContext context(reflect::ReadMode::Authored, "Game.scene.json");
    for (const reflect::Operation& operation : type->operations) {
      if (operation.name != "isReadyToComplete") continue;
      // Binding only prepares a function from the component and the value true; the property is
      // set when it is called. The check before the call matters because calling an empty
      // std::function throws.
      const std::function<void()> call = operation.bind(type->cast(manager()), Data(true), context);
      ASSERT_TRUE(call);
      call();
      return;
    }
    // Reached only if the loop found no matching operation. Without it a renamed property would
    // leave the level unready and show up later as a puzzling failure.
    FAIL() << "no binding named isReadyToComplete";
  }

  // Every enemy of the running wave falls; the next wave starts on the following frame at the latest.
  void ClearWave() {
    // The total is read once, before the loop, because the last fall may start the next wave and
    // change it. It assumes no fall has been counted yet in this wave; for a total of 0 it reports
    // none.
    for (int n = manager().totalEnemy; n > 0; --n) manager().FallEnemy();
    Frames(1);
  }

  // Owns the waves that level_ refers to. Holding them by unique_ptr keeps each address fixed
  // while the vector grows.
  std::vector<std::unique_ptr<Waves>> assets_;
  LevelWave level_;
  // Both switches are read by Build, so changing them after Load has no effect on the manager.
  bool spawnEnemy_ = true;
  bool withSpawnArea_ = true;

  // These point into the loaded scene and own nothing. They are null before the first Load, and
  // each further Load replaces them.
  WaveManager* manager_ = nullptr;
  SceneObject* stopClimb_ = nullptr;
  SceneObject* danceHidden_ = nullptr;
  BoundUtil* area_ = nullptr;
  BoundUtil* farArea_ = nullptr;
  Text* waveLabel_ = nullptr;
  Text* enemyLabel_ = nullptr;
  Text* progressLabel_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Starting and spawning

// The first wave starts 1 s of real time after start, whatever the time scale; its own delay is
// game time. Each check allows one frame of slack.
class FirstWaveTiming : public WaveManagerTest, public ::testing::WithParamInterface<float> {};

TEST_P(FirstWaveTiming, LabelsShowAtOnceAndEnemiesFollowTheDelayInGameTime) {
  const float timeScale = GetParam();
  AddWave({Group(EnemyType::Simple, 3)}, /*delay=*/1.0f);
  AddWaves(2);
  Load();
  Time::SetTimeScale(timeScale);

  // Stops one frame short of the start; the two frames that follow end one frame past it.
  Seconds(WaveManager::kFirstWaveDelay - kFrame);
  EXPECT_EQ(waveLabel_->text(), "");
  Frames(2);
  EXPECT_EQ(waveLabel_->text(), "wave 1:");
  EXPECT_EQ(enemyLabel_->text(), "0/3");
  EXPECT_EQ(manager().totalEnemy, 3);

  // At scale 0.5 the wave's 1 s of game time takes 2 real seconds. Two frames are taken off, as
  // the wave may have started up to two frames ago.
  Seconds(1.0f / timeScale - 2 * kFrame);
  EXPECT_TRUE(Spawned().empty()) << "no enemy before the wave's delay is over";
  Frames(2);
  EXPECT_EQ(Spawned().size(), 1u) << "the first enemy right after the delay";
  // At scale 0.5 this waits 2 real seconds, while both gaps together take at most 0.8.
  Seconds(1.0f / timeScale);  // two spawn gaps of at most 0.2 s game time each
  EXPECT_EQ(Spawned().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, FirstWaveTiming, ::testing::Values(1.0f, 0.5f));

TEST_F(WaveManagerTest, CopiesTheTemplateOfEachGroupInOrderInsideTheSpawnArea) {
  // The empty group in the middle must be passed over without ending the wave or adding a copy.
  AddWave({Group(EnemyType::Fast, 2), Group(EnemyType::Simple, 0), Group(EnemyType::Big, 1)});
  AddWaves(2);
  Load();
  Seconds(3.0f);

  const std::vector<Enemy*> spawned = Spawned();
  ASSERT_EQ(spawned.size(), 3u);
  const std::vector<std::string> expected{"Fast", "Fast", "Big"};
  const Node& area = area_->node();
  for (std::size_t i = 0; i < spawned.size(); ++i) {
    SCOPED_TRACE(i);
    const SceneObject& copy = spawned[i]->sceneObject();
    EXPECT_EQ(copy.name(), expected[i]);
    EXPECT_TRUE(copy.activeSelf()) << "a copy of a hidden template is shown";
    const Vec3 offset = copy.node().position() - area.position();
    // The area measures 4 by 2 around its centre, so a spawn may lie 2 along its right axis and 1
    // along its up axis. The small margin absorbs float rounding.
    EXPECT_LE(std::abs(glm::dot(offset, area.right())), 2.0f + 1e-4f);
    EXPECT_LE(std::abs(glm::dot(offset, area.up())), 1.0f + 1e-4f);
    EXPECT_NEAR(glm::dot(offset, area.forward()), 0.0f, 1e-4f);
    // A quaternion and its negative describe the same rotation, hence the absolute value: equal
    // rotations give a dot product of 1 or -1.
    EXPECT_GT(std::abs(glm::dot(copy.node().rotation(), area.rotation())), 0.9999f) << "the area's rotation";
  }
}

TEST_F(WaveManagerTest, AddedSpawnAreasShareTheSpawns) {
  AddWave({Group(EnemyType::Simple, 30)});
  AddWaves(2);
  // Keeps the first wave from starting by itself, so the second area is in place before anything
  // spawns.
  spawnEnemy_ = false;
  Load();
  manager().AddCollider(*farArea_);
  manager().StartWave();
  // Thirty enemies have 29 gaps of at most 0.2 s, 5.8 s in all, so 8 s is enough.
  Seconds(8.0f);

  ASSERT_EQ(Spawned().size(), 30u);
  int far = 0;
  for (Enemy* enemy : Spawned()) far += enemy->node().position().x > 50.0f ? 1 : 0;
  // Only asks that both areas get some enemies; how evenly they share is left open.
  EXPECT_GT(far, 0);
  EXPECT_LT(far, 30);
}

TEST_F(WaveManagerTest, WithoutSpawnEnemyNothingSpawnsUntilStartWave) {
  AddWave({Group(EnemyType::Simple, 2)});
  AddWaves(2);
  spawnEnemy_ = false;
  Load();
  Seconds(5.0f);
  EXPECT_TRUE(Spawned().empty());
  EXPECT_EQ(waveLabel_->text(), "");

  manager().StartWave();
  // No frame has passed since the call, so StartWave must set the label itself.
  EXPECT_EQ(waveLabel_->text(), "wave 1:");
  Seconds(1.0f);
  EXPECT_EQ(Spawned().size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Counting falls and the course of the waves

TEST_F(WaveManagerTest, EachFallMovesTheCounterAndTheLastOneStartsTheNextWave) {
  AddWave({Group(EnemyType::Simple, 3)});
  AddWave({Group(EnemyType::Fast, 2)});
  AddWaves(1);
  Load();
  // Past the 1 s before the first wave, so the falls below count towards a running wave.
  Seconds(1.5f);
  EXPECT_TRUE(stopClimb_->activeSelf()) << "the blocker stays up during the first wave";

  manager().FallEnemy();
  EXPECT_EQ(enemyLabel_->text(), "1/3");
  manager().FallEnemy();
  EXPECT_EQ(enemyLabel_->text(), "2/3");
  EXPECT_EQ(waveLabel_->text(), "wave 1:");
  manager().FallEnemy();
  Frames(1);
  EXPECT_EQ(waveLabel_->text(), "wave 2:");
  EXPECT_EQ(enemyLabel_->text(), "0/2");
  EXPECT_EQ(manager().waveIndex, 1);
  EXPECT_EQ(manager().totalEnemy, 2);
  EXPECT_FALSE(stopClimb_->activeSelf()) << "the second wave takes the blocker down";
}

struct ScheduleCase {
  int waves;
  std::vector<int> indexes;  // of the waves played in turn, from the first
};

class WaveSchedule : public WaveManagerTest, public ::testing::WithParamInterface<ScheduleCase> {};

TEST_P(WaveSchedule, PlaysEveryWaveThenRepeatsTheLastThreeWhileTheNumberCountsUp) {
  const ScheduleCase& c = GetParam();
  AddWaves(c.waves);
  Load();
  Seconds(1.5f);

  for (std::size_t played = 0; played < c.indexes.size(); ++played) {
    SCOPED_TRACE("wave number " + std::to_string(played + 1));
    const int index = c.indexes[played];
    EXPECT_EQ(manager().waveIndex, index);
    // waveCount is the number shown to the player, from 1 up, and keeps rising while waveIndex
    // goes back to repeat.
    EXPECT_EQ(manager().waveCount, static_cast<int>(played) + 1);
    EXPECT_EQ(waveLabel_->text(), "wave " + std::to_string(played + 1) + ":");
    // Wave i holds i + 1 enemies, so the total also proves that the right wave's data is in use.
    EXPECT_EQ(enemyLabel_->text(), "0/" + std::to_string(index + 1));
    ClearWave();
  }
}

// After the last of n waves comes index n - 3: four waves go 0, 1, 2, 3 and then 1, 2, 3 again.
// With three waves that is the whole list.
INSTANTIATE_TEST_SUITE_P(Levels, WaveSchedule,
                         ::testing::Values(ScheduleCase{3, {0, 1, 2, 0, 1, 2, 0}},
                                           ScheduleCase{4, {0, 1, 2, 3, 1, 2, 3, 1}},
                                           ScheduleCase{5, {0, 1, 2, 3, 4, 2, 3, 4, 2}}));

TEST_F(WaveManagerTest, AWaveOfNoEnemiesNeverEnds) {
  AddWave({Group(EnemyType::Simple, 0), Group(EnemyType::Big, 0)});
  AddWaves(2);
  Load();
  // A wave ends through falls, and here none can come; time alone must not move it on.
  Seconds(10.0f);
  EXPECT_EQ(manager().waveIndex, 0);
  EXPECT_EQ(waveLabel_->text(), "wave 1:");
  EXPECT_EQ(enemyLabel_->text(), "0/0");
  EXPECT_TRUE(Spawned().empty());
}

// ---------------------------------------------------------------------------------------------
// Winning

struct WinCase {
  // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  int readyDuringWave;  // the shown wave number during which the level is marked ready
  int winningIndex;     // the index of the wave one after it, whose clearing wins
};

class WinningWave : public WaveManagerTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinningWave, OneMoreClearedWaveWinsAndThePlayerDancesOneSecondLater) {
  const WinCase& c = GetParam();
  AddWaves(4);
  std::vector<bool> results;
  // Every result is kept, so a finish reported twice would fail the comparison with a single true.
  GameController::OnGameFinish.Add([&results](bool isWin) { results.push_back(isWin); });
  Load();
  Seconds(1.5f);
  // For readiness during wave 5 of four waves this clears four, leaving index 1 running; the wave
  // after it has index 2, and clearing that one wins.
  for (int shown = 1; shown < c.readyDuringWave; ++shown) ClearWave();

  MarkReadyByBinding();
  EXPECT_TRUE(manager().isReadyToComplete());
  // Being ready does not yet mark the level complete; that flag is expected once the following,
  // winning wave has begun.
  EXPECT_FALSE(manager().completeLevel);
  ClearWave();
  EXPECT_EQ(manager().waveCount, c.readyDuringWave + 1) << "the next wave still starts";
  EXPECT_EQ(manager().waveIndex, c.winningIndex);
  EXPECT_TRUE(manager().completeLevel);

  ClearWave();
  EXPECT_EQ(waveLabel_->text(), "wave " + std::to_string(c.readyDuringWave + 1) + ":") << "no further wave";
  EXPECT_EQ(manager().waveIndex, c.winningIndex);
  // One frame of slack either side of the 1 s real-time delay, which ignores the time scale.
  Time::SetTimeScale(0.25f);
  // ClearWave has already run one frame, so this stops one frame short of the delay. If the delay
  // followed the time scale of 0.25 it would last four times as long and the next check would
  // fail.
  Seconds(WaveManager::kDanceDelay - 2 * kFrame);
  EXPECT_TRUE(danceHidden_->activeSelf()) << "not dancing yet";
  Frames(2);
  EXPECT_FALSE(danceHidden_->activeSelf()) << "dancing";

  // The dance asks for the result 3 s after it starts; one frame of slack.
  Seconds(3.0f - 2 * kFrame);
  // The scale is still 0.25, so this wait, too, has to run in real time to end on schedule.
  EXPECT_TRUE(results.empty());
  Frames(2);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_TRUE(GameController::IsGameOver);
}

INSTANTIATE_TEST_SUITE_P(Levels, WinningWave,
                         ::testing::Values(WinCase{"DuringTheFirstWave", 1, 1}, WinCase{"DuringTheLastWave", 4, 1},
                                           WinCase{"DuringTheLastWaveOfARepetition", 7, 1},
                                           WinCase{"DuringARepeatedWave", 5, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// How far the level has come shows from the start: the wave out of the level's waves, the repeats
// after them by number, and the wave whose clearing wins as the final one.
TEST_F(WaveManagerTest, TheProgressLabelCountsTheLevelsWavesToTheFinalOne) {
  const struct {
    int waves;
    int readyDuringWave;
    std::vector<const char*> shown;  // from the start, then one per wave played
  } cases[] = {
      {4, 2, {"WAVE 1/4", "WAVE 1/4", "WAVE 2/4", "FINAL WAVE"}},
      {3, 5, {"WAVE 1/3", "WAVE 1/3", "WAVE 2/3", "WAVE 3/3", "WAVE 4", "WAVE 5", "FINAL WAVE"}},
      {3, 1, {"WAVE 1/3", "WAVE 1/3", "FINAL WAVE"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.waves << " waves, ready during wave " << c.readyDuringWave);
    // Drops the previous case's waves; otherwise the second case would run with seven waves
    // instead of three.
    assets_.clear();
    level_ = {};
    AddWaves(c.waves);
    Load();
    EXPECT_EQ(progressLabel_->text(), c.shown[0]) << "before the first wave";
    Seconds(1.5f);
    for (std::size_t i = 1; i < c.shown.size(); ++i) {
      EXPECT_EQ(progressLabel_->text(), c.shown[i]) << "wave number " << manager().waveCount;
      if (manager().waveCount == c.readyDuringWave) manager().SetIsReadyToComplete(true);
      // The last entry is the winning wave, which is left standing here so that the clear after
      // the loop is the one that wins.
      if (i + 1 < c.shown.size()) ClearWave();
    }
    ClearWave();
    EXPECT_EQ(progressLabel_->text(), "FINAL WAVE") << "the won level keeps its last word";
    // Covers the 1 s before the dance and the 3 s until its result.
    Seconds(5.0f);
    EXPECT_TRUE(GameController::IsGameOver);
  }
}

TEST_F(WaveManagerTest, FallsAfterTheWinOnlyMoveTheCounter) {
  AddWave({Group(EnemyType::Simple, 2)});
  AddWaves(2);
  Load();
  Seconds(1.5f);
  manager().SetIsReadyToComplete(true);
  ClearWave();  // wave 2 is the last one
  ClearWave();
  Seconds(2.0f);
  const std::size_t spawned = Spawned().size();
  ASSERT_FALSE(danceHidden_->activeSelf());
  // The dance has hidden this object. Showing it again turns it into a detector: a second dance
  // would hide it once more.
  danceHidden_->SetActive(true);

  manager().FallEnemy();
  manager().FallEnemy();
  // Wave 2 holds one enemy, whose fall won the level at 1/1; two more falls make 3/1.
  EXPECT_EQ(enemyLabel_->text(), "3/1");
  manager().StartWave();
  // Longer than the 1 s dance delay, so a second dance set off by the extra falls would have begun
  // by now.
  Seconds(3.0f);
  EXPECT_EQ(manager().waveCount, 2);
  EXPECT_EQ(waveLabel_->text(), "wave 2:");
  EXPECT_EQ(Spawned().size(), spawned);
  EXPECT_TRUE(danceHidden_->activeSelf()) << "the player dances once";
}

// ---------------------------------------------------------------------------------------------
// Faults of the level data

TEST_F(WaveManagerTest, ReportsWaveTotalsThatDifferFromTheirGroupsWhenTheLevelStarts) {
  AddWaves(1);
  AddWave({Group(EnemyType::Simple, 2), Group(EnemyType::Fast, 1)}, 0.0f, /*total=*/5);
  AddWaves(1);
  Load();
  EXPECT_TRUE(log_.Contains(
      LogLevel::Warning, "WaveManager: level index 0, wave index 1: totalEnemy is 5 but its groups hold 3 enemies."));
  // Exactly one warning: the two waves whose totals match their groups must stay silent.
  EXPECT_EQ(WaveManagerLines(LogLevel::Warning), 1u);
}

TEST_F(WaveManagerTest, ReportsALevelOfFewerThanThreeWavesAndRepeatsAllOfThem) {
  AddWaves(2);
  Load();
  EXPECT_TRUE(log_.Contains(LogLevel::Warning,
                            "WaveManager: level index 0 has 2 waves; it needs at least three, since the last three "
                            "repeat."));
  Seconds(1.5f);
  ClearWave();
  ClearWave();
  // With two waves, the third one played is index 0 again, so the fault is reported but the level
  // still runs.
  EXPECT_EQ(manager().waveIndex, 0);
  EXPECT_EQ(waveLabel_->text(), "wave 3:");
}

TEST_F(WaveManagerTest, AWaveWithoutASpawnAreaLogsAnErrorAndSpawnsNothing) {
  AddWave({Group(EnemyType::Simple, 2)});
  AddWaves(2);
  withSpawnArea_ = false;
  Load();
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "WaveManager: no initial spawn area for level index 0."));
  // The error above comes at load; the one below comes only when the wave tries to spawn, so the
  // first wave needs time to start.
  Seconds(3.0f);
  EXPECT_TRUE(Spawned().empty());
  EXPECT_TRUE(log_.Contains(LogLevel::Error,
                            "WaveManager: no spawn area for wave 1; the rest of its enemies are not spawned."));
  EXPECT_EQ(enemyLabel_->text(), "0/2") << "the wave itself runs";
}

// A stored level index the data has no level for (past the last level, or a damaged store).
class LevelOutOfRange : public WaveManagerTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelOutOfRange, LogsAnErrorAndRunsNoWave) {
  const std::string level = "level index " + std::to_string(GetParam());
  AddWaves(3);
  // Set after SetUp's reset and before Load, because the manager reports the bad index while
  // loading.
  LevelController::LevelIndex = GetParam();
  Load();
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "WaveManager: no waves for " + level + "; no wave will start."));
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "WaveManager: no initial spawn area for " + level + "."));
  // Outlasts the 1 s after which a first wave would start. The fall and the manual start that
  // follow must then cope with having no wave at all.
  Seconds(2.0f);
  manager().FallEnemy();
  manager().StartWave();
  Seconds(2.0f);
  EXPECT_TRUE(Spawned().empty());
  EXPECT_EQ(waveLabel_->text(), "");
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "WaveManager: no wave at index 0 for " + level + "."));
}

// One past the only level, and one below the first.
INSTANTIATE_TEST_SUITE_P(Indexes, LevelOutOfRange, ::testing::Values(1, -1));

TEST_F(WaveManagerTest, AMissingTemplateSkipsItsGroupOnly) {
  AddWave({Group(EnemyType::Big, 2), Group(EnemyType::Simple, 1)});
  AddWaves(2);
  Load();
  // Done after Load but before the first wave starts, so the shortened list is what the spawning
  // finds. Only the first entry, Simple, remains.
  manager().enemyTemplate.resize(1);
  Seconds(3.0f);
  // Both Big enemies are dropped, yet the group after them still spawns its one.
  ASSERT_EQ(Spawned().size(), 1u);
  EXPECT_EQ(Spawned()[0]->sceneObject().name(), "Simple");
  EXPECT_TRUE(log_.Contains(
      LogLevel::Error, "WaveManager: no enemy template of kind Big; the rest of its group in wave 1 is not spawned."));
}

}  // namespace
