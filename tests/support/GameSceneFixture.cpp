/*
 * Brings the process to the state a game start begins from, and clears it again afterwards. The
 * fixture creates the world first, then resets and registers the shared state, and last makes the
 * shipped scene files known to that world.
 */
#include "support/GameSceneFixture.h"

#include <stdlib.h>

#include "GameTypes.h"
#include "framework/GameLayers.h"
#include "framework/GameStatics.h"
#include "platform/app/EngineTypes.h"
#include "platform/physics/Layers.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/SceneLoader.h"

namespace test_support {

void UseShippedGame() {
  unsetenv("BASTION_ASSET_DIR");  // the shipped assets
  // Comes after the variable is removed, so that the next read of the assets goes by the changed
  // environment.
  engine::reflect::AssetDatabase::Reset();
  engine::reflect::RegisterEngineTypes();
  RegisterGameTypes();
  KORVEL::GameStatics::Reset();
  engine::reflect::ReadError fault;
  if (!KORVEL::GameLayers::Register(fault)) ADD_FAILURE() << fault.Text();
}

void ForgetShippedAssets() {
  engine::reflect::AssetDatabase::Reset();
  engine::Layers::ClearNames();
}

void GameSceneFixture::SetUp() {
  WorldFixture::SetUp();
  UseShippedGame();
  ASSERT_GT(engine::reflect::LoadAllSceneFiles(world()), 0u);
}

void GameSceneFixture::TearDown() {
  WorldFixture::TearDown();
  ForgetShippedAssets();
}

void GameSceneFixture::LoadShippedScene(const std::string& name) {
  // The last log line serves as the reason for a failure; back() is not allowed on an empty log,
  // hence the check.
  ASSERT_TRUE(world().LoadSceneNow(name)) << (log_.Lines().empty() ? "" : log_.Lines().back().text);
}

}  // namespace test_support
