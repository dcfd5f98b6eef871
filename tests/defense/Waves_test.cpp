#include "defense/Waves.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "defense/LevelWave.h"
#include "platform/app/EngineTypes.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/JsonText.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class WavesTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    reflect::RegisterEngineTypes();
    RegisterGameTypes();
    root_ = data_->File("assets");
    std::filesystem::create_directories(root_ / "waves");
  }

  void TearDown() override {
    reflect::AssetDatabase::Reset();
    WorldFixture::TearDown();
  }

  void WriteAsset(const std::string& name, const std::string& text) { std::ofstream(root_ / "waves" / name) << text; }

  // Reads a level's wave list as the scene file holds it, its waves named by asset path.
  bool ReadLevel(const std::string& text, LevelWave& level, std::string& error) {
    ::setenv("BASTION_ASSET_DIR", root_.c_str(), 1);
    reflect::AssetDatabase::Reset();
    std::string parseError;
    const auto data = json::Parse(text, true, &parseError);
    if (!data) {
      error = parseError;
      ::unsetenv("BASTION_ASSET_DIR");
      return false;
    }
    reflect::ReadContext context(reflect::ReadMode::Authored, "Game.scene.json");
    reflect::AssetDatabase::Attach(context);
    const bool read = reflect::Read(*data, level, context);
    ::unsetenv("BASTION_ASSET_DIR");
    if (!read) error = context.error()->Text();
    return read;
  }

  std::filesystem::path root_;
};

// Level data names its waves by asset path; the files use the game's field and kind names.
TEST_F(WavesTest, LevelDataReadsItsWavesFromAssetFiles) {
  WriteAsset("Level1Wave1.asset.json", R"({
    // two groups after a pause
    "type": "Waves", "totalEnemy": 3, "totalMoney": 50, "delay": 1.5,
    "_Waves": [
      {"_EnemyType": "Fast", "totalMoney": 20, "moneyPerEnemy": 10, "typeCount": 2},
      {"_EnemyType": "Big", "totalMoney": 30, "moneyPerEnemy": 30, "typeCount": 1}
    ]})");
  LevelWave level;
  std::string error;
  ASSERT_TRUE(ReadLevel(R"({"_Waves": ["waves/Level1Wave1.asset.json"]})", level, error)) << error;

  ASSERT_EQ(level._Waves.size(), 1u);
  const Waves* waves = level._Waves[0].get();
  ASSERT_NE(waves, nullptr);
  EXPECT_EQ(waves->totalEnemy, 3);
  EXPECT_EQ(waves->totalMoney, 50);
  EXPECT_FLOAT_EQ(waves->delay, 1.5f);
  ASSERT_EQ(waves->_Waves.size(), 2u);
  EXPECT_EQ(waves->_Waves[0]._EnemyType, EnemyType::Fast);
  EXPECT_EQ(waves->_Waves[0].moneyPerEnemy, 10);
  EXPECT_EQ(waves->_Waves[1]._EnemyType, EnemyType::Big);
  EXPECT_EQ(waves->_Waves[1].typeCount, 1);
}

// A designer's typo in an enemy kind stops the load and names the file and the place.
TEST_F(WavesTest, AnUnknownEnemyKindIsAnErrorWithItsPath) {
  WriteAsset("Typo.asset.json", R"({"type": "Waves", "totalEnemy": 1,
    "_Waves": [{"_EnemyType": "Huge", "typeCount": 1}]})");
  LevelWave level;
  std::string error;
  EXPECT_FALSE(ReadLevel(R"({"_Waves": ["waves/Typo.asset.json"]})", level, error));
  EXPECT_NE(error.find("Typo.asset.json"), std::string::npos) << error;
  EXPECT_NE(error.find("/_Waves/0/_EnemyType"), std::string::npos) << error;
}

// A wave that waits 3e38 s never starts, and a group of two billion enemies never ends: both are
// slips a designer must hear about at load, with the place.
TEST_F(WavesTest, NumbersPastWhatALevelCanUseStopTheLoad) {
  const struct {
    const char* fields;
    const char* path;
  } cases[] = {
      {R"("delay": 3e38)", "/delay: expected a number from 0 to 600"},
      {R"("delay": -1)", "/delay: expected a number from 0 to 600"},
      {R"("_Waves": [{"typeCount": 2147483647}])", "/_Waves/0/typeCount: expected an integer from 0 to 1000"},
      {R"("_Waves": [{"moneyPerEnemy": -5}])", "/_Waves/0/moneyPerEnemy: expected an integer from 0 to 100000"},
      {R"("totalEnemy": 2147483647)", "/totalEnemy: expected an integer from 0 to 100000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    WriteAsset("Wild.asset.json", std::string(R"({"type": "Waves", )") + c.fields + "}");
    LevelWave level;
    std::string error;
    EXPECT_FALSE(ReadLevel(R"({"_Waves": ["waves/Wild.asset.json"]})", level, error));
    EXPECT_NE(error.find(std::string("Wild.asset.json: ") + c.path), std::string::npos) << error;
  }
}

struct TotalsCase {
  const char* name;
  std::vector<Wave> groups;
  int enemies;
  int money;
};

class WaveTotals : public ::testing::TestWithParam<TotalsCase> {};

// The authoring aids fill a wave's totals from its groups: each group's money is its price per
// enemy times its size, and the wave sums both over all groups.
TEST_P(WaveTotals, FillTheTotalsFromTheGroups) {
  Waves waves;
  waves._Waves = GetParam().groups;
  waves.totalEnemy = -1;
  waves.totalMoney = -1;
  for (Wave& group : waves._Waves) group.GetPrice();
  waves.GetEnemyCount();
  waves.GetPrice();
  EXPECT_EQ(waves.totalEnemy, GetParam().enemies);
  EXPECT_EQ(waves.totalMoney, GetParam().money);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, WaveTotals,
    ::testing::Values(TotalsCase{"NoGroups", {}, 0, 0}, TotalsCase{"OneGroup", {{EnemyType::Simple, 0, 5, 4}}, 4, 20},
                      TotalsCase{"MixedKindsWithAnEmptyGroup",
                                 {{EnemyType::Fast, 0, 10, 2}, {EnemyType::Big, 0, 30, 0}, {EnemyType::Big, 0, 25, 3}},
                                 5,
                                 95},
                      TotalsCase{"PastTheTopOfIntStopAtTheTop",
                                 {{EnemyType::Simple, 0, 100000, 2147483647}, {EnemyType::Fast, 0, 1, 2147483647}},
                                 2147483647,
                                 2147483647}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
