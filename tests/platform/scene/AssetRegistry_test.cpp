/*
 * Checks that loaders registered per asset type are called again for each load and hand over newly
 * built objects. The loaders sit in static state, so the fixture clears them after each test;
 * otherwise a loader left behind would break the case that expects a type without one to yield
 * nothing.
 */
#include "platform/scene/AssetRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Palette : Object {
  explicit Palette(int i = 0) : id(i) {}
  int id;
};
struct Tuning : Object {};

class AssetRegistryTest : public ::testing::Test {
 protected:
  void TearDown() override { AssetRegistry::Clear(); }
};

TEST_F(AssetRegistryTest, TypeWithoutALoaderHasNoAssets) { EXPECT_TRUE(AssetRegistry::LoadAll<Palette>().empty()); }

TEST_F(AssetRegistryTest, LoadsAFreshSetOfTheTypesAssetsFromTheAssetRoot) {
  std::vector<std::string> roots;
  AssetRegistry::Register<Palette>([&](const std::string& root) {
    roots.push_back(root);
    std::vector<std::unique_ptr<Palette>> found;
    found.push_back(std::make_unique<Palette>(1));
    found.push_back(std::make_unique<Palette>(2));
    return found;
  });
  const auto first = AssetRegistry::LoadAll<Palette>();
  const auto second = AssetRegistry::LoadAll<Palette>();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0]->id, 1);
  EXPECT_EQ(first[1]->id, 2);
  // Both vectors still own their palettes here, so differing addresses prove two separate builds
  // and cannot come from reused memory.
  EXPECT_NE(first[0].get(), second[0].get());
  EXPECT_EQ(roots, (std::vector<std::string>{AssetRegistry::Root(), AssetRegistry::Root()}));
  EXPECT_FALSE(AssetRegistry::Root().empty());
  EXPECT_TRUE(AssetRegistry::LoadAll<Tuning>().empty());  // loaders are per type
}

TEST_F(AssetRegistryTest, RegisteringAgainReplacesTheLoader) {
  AssetRegistry::Register<Palette>([](const std::string&) {
    std::vector<std::unique_ptr<Palette>> found;
    found.push_back(std::make_unique<Palette>(1));
    return found;
  });
  // An empty result tells replacing from adding: had both loaders been kept, the first one's
  // palette would still come back.
  AssetRegistry::Register<Palette>([](const std::string&) { return std::vector<std::unique_ptr<Palette>>{}; });
  EXPECT_TRUE(AssetRegistry::LoadAll<Palette>().empty());
}

}  // namespace
