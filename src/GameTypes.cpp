#include "GameTypes.h"

#include "framework/AnimationEvents.h"
#include "framework/GameController.h"
#include "framework/LevelController.h"
#include "framework/LevelLoaderButton.h"
#include "framework/LevelManager.h"
#include "framework/LevelSelector.h"
#include "platform/reflect/TypeRegistry.h"

void RegisterGameTypes() {
  using engine::reflect::TypeRegistry;
  TypeRegistry::RegisterComponent<KORVEL::AnimationEvents>("AnimationEvents");
  TypeRegistry::RegisterComponent<GameController>("GameController");
  TypeRegistry::RegisterComponent<LevelController>("LevelController");
  TypeRegistry::RegisterComponent<LevelManager>("LevelManager");
  TypeRegistry::RegisterComponent<LevelSelector>("LevelSelector");
  TypeRegistry::RegisterComponent<LevelLoaderButton>("LevelLoaderButton");
}
