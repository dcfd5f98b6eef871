/*
 * Tests how GameLayers reads layer names from an asset file and enters them in the global Layers
 * table. One test reads the shipped file; the others write their own file into a temporary asset
 * folder, call Register and look at the table. Faulty files run as a parameterised suite that
 * compares the whole error text and then checks that the built-in names alone are left. Names and
 * loaded assets are global, so the fixture clears both after a test.
 */
#include "framework/GameLayers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "GameTypes.h"
#include "platform/app/EngineTypes.h"
#include "platform/physics/Layers.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Type.h"
#include "support/GameSceneFixture.h"
#include "support/WorldFixture.h"

using engine::Layers;
using KORVEL::GameLayers;

namespace {

TEST(GameLayersShipped, NameTheEnemiesAndTheirRagdollBones) {
  test_support::UseShippedGame();
  EXPECT_EQ(Layers::NameToLayer("Enemy"), 8);
  EXPECT_EQ(Layers::NameToLayer("Ragdoll"), 9);
  EXPECT_EQ(Layers::LayerToName(Layers::IgnoreRaycast), "Ignore Raycast") << "the built-in names stay";
  // Forgetting the shipped assets also takes their layer names away, so the lookup falls back to
  // -1, the answer for an unknown name.
  test_support::ForgetShippedAssets();
  EXPECT_EQ(Layers::NameToLayer("Enemy"), -1);
}

// A layers file of the test's own in a temporary asset folder.
class GameLayersTest : public test_support::WorldFixture {
 protected:
  // The world comes first because the asset folder is made inside its data folder. The types have
  // to be registered before a file is read, since the file names its asset by type.
  void SetUp() override {
    WorldFixture::SetUp();
    engine::reflect::RegisterEngineTypes();
    RegisterGameTypes();
    root_ = data_->File("assets");
    std::filesystem::create_directories(root_);
    ::setenv("BASTION_ASSET_DIR", root_.c_str(), 1);
    // Reset follows the change of folder, here and in TearDown, so that nothing loaded from the
    // previous folder is used.
    engine::reflect::AssetDatabase::Reset();
  }
  void TearDown() override {
    ::unsetenv("BASTION_ASSET_DIR");
    engine::reflect::AssetDatabase::Reset();
    // Without this, names such as Crate would stay in the table for the next test.
    Layers::ClearNames();
    WorldFixture::TearDown();
  }

  void Write(const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the database is reset and the file is read.
    std::ofstream(root_ / GameLayers::kFile) << text;
    engine::reflect::AssetDatabase::Reset();
  }

  std::filesystem::path root_;
};

TEST_F(GameLayersTest, NamesTheLayersOfTheFileBesideTheBuiltInOnes) {
  // The comment inside the text is deliberate: layer files may contain // comments. Layer 31 is
  // the highest number accepted; the fault cases below try 32.
  Write(R"({
    // the game's own
    "type": "GameLayers",
    "layers": [{"layer": 12, "name": "Crate"}, {"layer": 31, "name": "Ghost"}]
  })");
  engine::reflect::ReadError fault;
  ASSERT_TRUE(GameLayers::Register(fault)) << fault.Text();
  EXPECT_EQ(Layers::NameToLayer("Crate"), 12);
  EXPECT_EQ(Layers::LayerToName(31), "Ghost");
  EXPECT_EQ(Layers::NameToLayer("Water"), Layers::Water);
  EXPECT_EQ(Layers::LayerToName(8), "") << "nothing but the file's names";
}

// One faulty file and the exact message it must give. The name becomes part of the test's name, so
// it may hold only letters and digits.
struct BadFile {
  const char* name;
  const char* text;  // nullptr: no file at all
  const char* fault;
};

class GameLayersFaultTest : public GameLayersTest, public ::testing::WithParamInterface<BadFile> {};

// A faulty file names the file and the JSON path of the fault, and names no layer at all, not
// even those of its good entries or of an earlier start.
TEST_P(GameLayersFaultTest, StopsWithTheFileAndThePathOfTheFault) {
  const BadFile& c = GetParam();
  // Stands for a name left by an earlier start; the loop at the end requires layer 20 to be
  // nameless again.
  ASSERT_TRUE(Layers::SetName(20, "Earlier"));
  // With no text the asset folder stays empty, which is the case of a missing file.
  if (c.text) Write(c.text);
  engine::reflect::ReadError fault;
  EXPECT_FALSE(GameLayers::Register(fault));
  EXPECT_EQ(fault.Text(), c.fault);
  // Checks both directions at once: a built-in layer must still have a name and every other layer
  // must have none.
  for (int layer = 0; layer < Layers::kCount; ++layer)
    EXPECT_EQ(!Layers::LayerToName(layer).empty(), Layers::IsBuiltIn(layer)) << "layer " << layer;
}

// Paths count entries from 0, so /layers/1 is the second one. Several cases put a good entry for
// layer 8 before the bad one, which shows that names are not entered until the whole file has
// passed. The unfinished JSON text is 34 characters long, so its fault is reported at column 35,
// just past the end.
INSTANTIATE_TEST_SUITE_P(
    Files, GameLayersFaultTest,
    ::testing::Values(
        BadFile{"Missing", nullptr, "GameLayers.asset.json: /: there is no such asset file"},
        BadFile{"NotJson", R"({"type": "GameLayers", "layers": [)",
                "GameLayers.asset.json: line 1, column 35: syntax error while parsing value - unexpected end of "
                "input; expected '[', '{', or a literal"},
        BadFile{"OtherAsset", R"({"type": "FloatVariable", "Value": 1})",
                "GameLayers.asset.json: /type: expected a GameLayers asset"},
        BadFile{"UnknownField", R"({"type": "GameLayers", "layers": [{"layer": 8, "nmae": "Enemy"}]})",
                "GameLayers.asset.json: /layers/0/nmae: unknown field of KORVEL::LayerName"},
        BadFile{"LayerPastTheLast",
                R"({"type": "GameLayers", "layers": [{"layer": 8, "name": "Enemy"}, {"layer": 32, "name": "Far"}]})",
                "GameLayers.asset.json: /layers/1/layer: expected an integer from 0 to 31, got 32"},
        BadFile{"NameNotText", R"({"type": "GameLayers", "layers": [{"layer": 8, "name": 8}]})",
                "GameLayers.asset.json: /layers/0/name: expected a string, got 8"},
        BadFile{"BuiltInLayer",
                R"({"type": "GameLayers", "layers": [{"layer": 8, "name": "Enemy"}, {"layer": 4, "name": "Lake"}]})",
                "GameLayers.asset.json: /layers/1/layer: layer 4 is built in as \"Water\""},
        BadFile{"LayerTwice",
                R"({"type": "GameLayers", "layers": [{"layer": 8, "name": "Enemy"}, {"layer": 8, "name": "Foe"}]})",
                "GameLayers.asset.json: /layers/1/layer: layer 8 is named twice"},
        BadFile{"NameTwice",
                R"({"type": "GameLayers", "layers": [{"layer": 8, "name": "Enemy"}, {"layer": 9, "name": "Enemy"}]})",
                "GameLayers.asset.json: /layers/1/name: \"Enemy\" already names layer 8"},
        BadFile{"BuiltInName", R"({"type": "GameLayers", "layers": [{"layer": 8, "name": "UI"}]})",
                "GameLayers.asset.json: /layers/0/name: \"UI\" already names layer 5"},
        BadFile{"EmptyName", R"({"type": "GameLayers", "layers": [{"layer": 8, "name": ""}]})",
                "GameLayers.asset.json: /layers/0/name: a layer's name cannot be empty"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

}  // namespace
