#include "GameTypes.h"

#include "defense/ActiveRD.h"
#include "defense/Ragdoll.h"
#include "framework/AnimationEvents.h"
#include "framework/GameController.h"
#include "framework/GameSettings.h"
#include "framework/LevelController.h"
#include "framework/LevelLoaderButton.h"
#include "framework/LevelManager.h"
#include "framework/LevelSelector.h"
#include "framework/SettingsManager.h"
#include "platform/reflect/TypeRegistry.h"
#include "player/CameraFollow.h"
#include "services/Alert.h"
#include "services/AlertManager.h"
#include "services/AudioManager.h"
#include "services/DeveloperOptions.h"
#include "services/GraphManager.h"
#include "services/Music.h"

void RegisterGameTypes() {
  using engine::reflect::TypeRegistry;
  TypeRegistry::RegisterComponent<KORVEL::AnimationEvents>("AnimationEvents");
  TypeRegistry::RegisterComponent<GameController>("GameController");
  TypeRegistry::RegisterComponent<LevelController>("LevelController");
  TypeRegistry::RegisterComponent<LevelManager>("LevelManager");
  TypeRegistry::RegisterComponent<LevelSelector>("LevelSelector");
  TypeRegistry::RegisterComponent<LevelLoaderButton>("LevelLoaderButton");
  TypeRegistry::RegisterComponent<CameraFollow>("CameraFollow");
  TypeRegistry::RegisterComponent<AudioManager>("AudioManager");
  TypeRegistry::RegisterComponent<Music>("Music");
  TypeRegistry::RegisterComponent<AlertManager>("AlertManager");
  TypeRegistry::RegisterComponent<Alert>("Alert");
  TypeRegistry::RegisterAsset<KORVEL::GameSettings>("GameSettings");
  TypeRegistry::RegisterComponent<KORVEL::SettingsManager>("SettingsManager");
  TypeRegistry::RegisterComponent<DeveloperOptions>("DeveloperOptions");
  TypeRegistry::RegisterComponent<GraphManager>("GraphManager");
  TypeRegistry::RegisterComponent<ActiveRD>("ActiveRD");
  TypeRegistry::RegisterComponent<Ragdoll>("Ragdoll");
}
