/*
 * Checks how asset files below a temporary folder become shared objects, what is reported when one
 * is faulty, and how settings assets are found by searching the folder's root. SetUp writes two
 * Tuning assets that point at each other and one Material, and the tests load them by paths
 * relative to the folder. Loaded objects belong to the database until Reset, so raw pointers from
 * Load must not be used after it. The last test goes through AssetRegistry, whose results belong
 * to the caller instead.
 */
#include "platform/reflect/AssetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/SingletonScriptable.h"
#include "platform/reflect/AuthoredFile.h"
#include "platform/reflect/ReflectFixture.h"
#include "platform/render/Material.h"
#include "platform/scene/AssetRegistry.h"

using engine::LogLevel;
using engine::reflect::AssetDatabase;
using engine::reflect::AuthoredFile;
using engine::reflect::ReadError;
using engine::reflect::TypeRegistry;
using reflect_test::Tuning;

// A settings asset found by the search of the asset folder's root (global, as the game's are).
struct RootSettings : KORVEL::SingletonScriptable<RootSettings> {
  // The default of 1 differs from the 7 and 9 that the search test writes, so a volume of 7 must
  // have come from the file in the root.
  int volume = 1;
  static void Describe(engine::reflect::TypeBuilder<RootSettings>& t) { t.Field("volume", &RootSettings::volume); }
};

namespace {

class AssetDatabaseTest : public reflect_test::ReflectFixture {
 protected:
  void SetUp() override {
    ReflectFixture::SetUp();
    Write("vars/Speed.asset.json", R"({"type": "Tuning", "value": 0.25, "next": "vars/Slow.asset.json"})");
    Write("vars/Slow.asset.json", R"({"type": "Tuning", "value": 2, "next": "vars/Speed.asset.json"})");
    // The text opens with a comment line, so loading it also needs a reader that accepts comments
    // in JSON. The colours use both notations, a hex string and an array of channel values.
    Write("materials/Red.asset.json", R"(// the enemies' colour
      {"type": "Material", "name": "Red", "colors": {"_Color": "#FF8800", "_Rim": [0, 0, 1]}})");
  }
};

TEST_F(AssetDatabaseTest, EachFileLoadsOnceAndIsSharedUntilReset) {
  Tuning* speed = AssetDatabase::Load<Tuning>("vars/Speed.asset.json");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->value, 0.25f);
  EXPECT_EQ(speed->assetPath(), "vars/Speed.asset.json");
  EXPECT_EQ(AssetDatabase::Load<Tuning>("vars/Speed.asset.json"), speed);
  ASSERT_TRUE(speed->next);
  EXPECT_EQ(speed->next->value, 2.0f);
  EXPECT_EQ(speed->next->next.get(), speed) << "assets that refer to each other meet the one instance";

  // The handle is taken before Reset because it can tell that its asset is gone; the raw pointer
  // speed cannot, so nothing reads it afterwards.
  const engine::Ref<Tuning> handle(speed);
  AssetDatabase::Reset();
  EXPECT_FALSE(handle);
  EXPECT_NE(AssetDatabase::Load<Tuning>("vars/Speed.asset.json"), nullptr);
}

TEST_F(AssetDatabaseTest, MaterialsAreAssetsWithNamedColours) {
  auto* red = AssetDatabase::Load<engine::Material>("materials/Red.asset.json");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->name(), "Red");
  EXPECT_EQ(red->color().r, 1.0f);
  // Green is 0x88 = 136, and 136 / 255 is about 0.5333, which a float holds inexactly, hence the
  // tolerance.
  EXPECT_NEAR(red->color().g, 0x88 / 255.0f, 1e-6f);
  EXPECT_EQ(red->GetColor("_Rim").b, 1.0f);
  EXPECT_FALSE(red->HasProperty("_Emission"));
}

TEST_F(AssetDatabaseTest, FaultyAssetFilesNameTheFileAndTheJsonPath) {
  struct Case {
    std::string text;
    const char* fault;
  };
  // In the first row the 30 characters of JSON are followed by kMaxBytes spaces, so the file is 30
  // bytes too long though its content is valid. In the last row the stray brace after "1," is
  // character 31, the column reported.
  const Case cases[] = {
      {R"({"type": "Tuning", "value": 1})" + std::string(AuthoredFile::kMaxBytes, ' '),
       "vars/A.asset.json: /: the file holds more than 32 MB"},
      {R"({"value": 1})", "vars/A.asset.json: /type: expected the name of an asset type, got null"},
      {R"({"type": "Nope"})", "vars/A.asset.json: /type: unknown asset type \"Nope\""},
      {R"([1])", "vars/A.asset.json: /: expected an asset {\"type\": name, ...fields}, got an array"},
      {R"({"type": "Tuning", "valu": 1})", "vars/A.asset.json: /valu: unknown field of Tuning"},
      {R"({"type": "Tuning", "next": "vars/None.asset.json"})",
       "vars/A.asset.json: /next: there is no asset file \"vars/None.asset.json\""},
      {R"({"type": "Tuning", "next": "../outside.asset.json"})",
       "vars/A.asset.json: /next: expected a path below the asset folder, got \"../outside.asset.json\""},
      {R"({"type": "Tuning", "next": "materials/Red.asset.json"})",
       "vars/A.asset.json: /next: expected a Tuning, got a Material in \"materials/Red.asset.json\""},
      {R"({"type": "Material", "colors": {"_Color": "red"}})",
       "vars/A.asset.json: /colors/_Color: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"red\""},
      {R"({"type": "Tuning", "value": 1,})",
       "vars/A.asset.json: line 1, column 31: syntax error while parsing object key - unexpected '}'; expected "
       "string literal"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.fault);
    // The rows reuse one path, so Reset drops what earlier rows loaded before the file is
    // overwritten and read again.
    AssetDatabase::Reset();
    Write("vars/A.asset.json", k.text);
    ReadError fault;
    // Starts as true so that the check below proves Load set it to false: the file exists, and its
    // content is what is wrong.
    bool missing = true;
    EXPECT_EQ(AssetDatabase::Load("vars/A.asset.json", &fault, &missing), nullptr);
    EXPECT_FALSE(missing);
    EXPECT_EQ(fault.Text(), k.fault);
  }
}

TEST_F(AssetDatabaseTest, TypedLoadsLogWhatIsWrong) {
  EXPECT_EQ(AssetDatabase::Load<Tuning>("materials/Red.asset.json"), nullptr);
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "materials/Red.asset.json is not a Tuning asset."));
  EXPECT_EQ(AssetDatabase::Load<Tuning>("vars/None.asset.json"), nullptr);
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "There is no asset file vars/None.asset.json."));
  bool missing = false;
  EXPECT_EQ(AssetDatabase::Load("vars/None.asset.json", nullptr, &missing), nullptr);
  EXPECT_TRUE(missing);
}

TEST_F(AssetDatabaseTest, OnlyPathsBelowTheRootAreSafe) {
  for (const char* path : {"vars/Speed.asset.json", "GameSettings.asset.json", "a/b/c.json"})
    EXPECT_TRUE(AssetDatabase::IsSafePath(path)) << path;
  for (const char* path :
       {"", "/etc/passwd", "../x.json", "vars/../../x.json", "vars/./x.json", "vars//x.json", "vars\\x.json", "vars/"})
    EXPECT_FALSE(AssetDatabase::IsSafePath(path)) << path;
}

TEST_F(AssetDatabaseTest, SettingsSearchFindsTheAssetsOfItsTypeInTheRootFolderOnly) {
  EXPECT_EQ(engine::AssetRegistry::Root(), root_);
  // The fixture does not register RootSettings, so its name has to be known before a file can use
  // it.
  TypeRegistry::RegisterAsset<RootSettings>("RootSettings");
  Write("RootSettings.asset.json", R"({"type": "RootSettings", "volume": 7})");
  // The nested file, the Tuning and the text file are decoys: a search that went deeper or ignored
  // the type would change the count or the volume.
  Write("deeper/RootSettings.asset.json", R"({"type": "RootSettings", "volume": 9})");
  Write("Other.asset.json", R"({"type": "Tuning", "value": 3})");
  Write("Notes.txt", "not an asset");

  std::vector<std::unique_ptr<RootSettings>> found = engine::AssetRegistry::LoadAll<RootSettings>();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->volume, 7);

  Write("Broken.asset.json", R"({"type": "RootSettings", "volume": "loud"})");
  EXPECT_EQ(engine::AssetRegistry::LoadAll<RootSettings>().size(), 1u) << "a faulty file is left out";
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "Broken.asset.json: /volume: expected an integer, got \"loud\""));

  log_.Clear();
  RootSettings* settings = RootSettings::Instance();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->volume, 7);
}

}  // namespace
