#pragma once
#include "support/WorldFixture.h"

namespace test_support {

// Every engine and game type registered and the game's layers named, reading the shipped assets
// afresh, with the scene services free to be found: the state a start of the game program begins
// from.
void UseShippedGame();
// Forgets the assets UseShippedGame read and the layer names it gave.
void ForgetShippedAssets();

// The world with every engine and game type registered and the shipped scene files known by
// name, as the game starts them.
class GameSceneFixture : public WorldFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Loads the shipped scene `name` at once; fails the test when it does not load.
  void LoadShippedScene(const std::string& name = "Game");
};

}  // namespace test_support
