/*
 * Binds each of the game's component and asset classes to the text name by which data files refer
 * to it, in one flat run of calls with no branches and no state of its own. Each call pairs a C++
 * type with a string literal, and the choice between RegisterComponent and RegisterAsset tells the
 * registry which kind of thing the name stands for. The fuzz programs that load prefabs and scenes
 * call it once per process, after the engine's own types and before the first load.
 */
#include "GameTypes.h"

#include "defense/ActiveRD.h"
#include "defense/BombCollectible.h"
#include "defense/BoundUtil.h"
#include "defense/Bridge.h"
#include "defense/BridgeSwitch.h"
#include "defense/Canon.h"
#include "defense/Crack.h"
#include "defense/Enemy.h"
#include "defense/FieldOfView.h"
#include "defense/FirstTimeHint.h"
#include "defense/Glass.h"
#include "defense/Helicopter.h"
#include "defense/Hibs.h"
#include "defense/MinesCollectible.h"
#include "defense/NavMeshBaker.h"
#include "defense/Ragdoll.h"
#include "defense/RepairGlass.h"
#include "defense/UFO.h"
#include "defense/WaveManager.h"
#include "defense/Waves.h"
#include "defense/WeaponManager.h"
#include "economy/CoinAnimator.h"
#include "economy/CoinManager.h"
#include "economy/ItemManager.h"
#include "economy/UIManager.h"
#include "economy/Unlockable.h"
#include "economy/Upgradable.h"
#include "economy/UpgradeManager.h"
#include "economy/UpgradePad.h"
#include "framework/AnimationEvents.h"
#include "framework/GameController.h"
#include "framework/GameLayers.h"
#include "framework/GameSettings.h"
#include "framework/KeyBindingRow.h"
#include "framework/KorvelAnalytics.h"
#include "framework/LevelController.h"
#include "framework/LevelLoaderButton.h"
#include "framework/LevelManager.h"
#include "framework/LevelSelector.h"
#include "framework/PauseMenu.h"
#include "framework/SettingsManager.h"
#include "framework/UiSizeSwitch.h"
#include "platform/reflect/TypeRegistry.h"
#include "player/CameraFollow.h"
#include "player/CollectibleInfo.h"
#include "player/CrackedGlass.h"
#include "player/FloatVariable.h"
#include "player/PlayerController.h"
#include "player/PoolManager.h"
#include "player/PusherDistanceData.h"
#include "player/PusherUpgrade.h"
#include "player/PusherWidthData.h"
#include "player/Shelf.h"
#include "player/Stacker.h"
#include "services/AdManager.h"
#include "services/AdViewer.h"
#include "services/Alert.h"
#include "services/AlertManager.h"
#include "services/AudioManager.h"
#include "services/BannerAds.h"
#include "services/DeveloperKey.h"
#include "services/DeveloperOptions.h"
#include "services/DeveloperTools.h"
#include "services/GraphManager.h"
#include "services/InterstitialAds.h"
#include "services/Music.h"
#include "services/RewardedAds.h"
#include "workers/BombWorker.h"
#include "workers/HireZone.h"
#include "workers/MineWorker.h"
#include "workers/Worker.h"

// The strings, not the C++ identifiers, are what data files hold. Renaming a class leaves existing
// files readable as long as its literal stays the same, while changing a literal cuts off the
// files that use the old one. A new class needs its include above and one line here. A class left
// out still compiles and can be added from code, as AutoplayBot is through AddComponent, but gets
// no name for files from this function.
void RegisterGameTypes() {
  using engine::reflect::TypeRegistry;
  // The namespace stays out of the registered name: KORVEL::AnimationEvents is plain
  // "AnimationEvents" in a file. The KORVEL types and the global ones therefore share one set of
  // names, so a class in either place needs a name that the other does not use.
  TypeRegistry::RegisterComponent<KORVEL::AnimationEvents>("AnimationEvents");
  TypeRegistry::RegisterComponent<GameController>("GameController");
  TypeRegistry::RegisterComponent<KORVEL::KorvelAnalytics>("KorvelAnalytics");
  TypeRegistry::RegisterComponent<LevelController>("LevelController");
  TypeRegistry::RegisterComponent<LevelManager>("LevelManager");
  TypeRegistry::RegisterComponent<LevelSelector>("LevelSelector");
  TypeRegistry::RegisterComponent<LevelLoaderButton>("LevelLoaderButton");
  TypeRegistry::RegisterComponent<PauseMenu>("PauseMenu");
  TypeRegistry::RegisterComponent<CameraFollow>("CameraFollow");
  TypeRegistry::RegisterComponent<AudioManager>("AudioManager");
  TypeRegistry::RegisterComponent<Music>("Music");
  TypeRegistry::RegisterComponent<AlertManager>("AlertManager");
  TypeRegistry::RegisterComponent<AdManager>("AdManager");
  TypeRegistry::RegisterComponent<AdViewer>("AdViewer");
  TypeRegistry::RegisterComponent<InterstitialAds>("InterstitialAds");
  TypeRegistry::RegisterComponent<RewardedAds>("RewardedAds");
  TypeRegistry::RegisterComponent<BannerAds>("BannerAds");
  TypeRegistry::RegisterComponent<Alert>("Alert");
  // The first of the seven assets in the list. In scene_fuzz.cpp the type registered this way
  // derives from engine::Asset, and those registered with RegisterComponent derive from
  // engine::Component; a new line has to pick the call that fits the base class.
  TypeRegistry::RegisterAsset<KORVEL::GameSettings>("GameSettings");
  TypeRegistry::RegisterAsset<KORVEL::GameLayers>("GameLayers");
  TypeRegistry::RegisterComponent<KORVEL::SettingsManager>("SettingsManager");
  TypeRegistry::RegisterComponent<KORVEL::KeyBindingRow>("KeyBindingRow");
  TypeRegistry::RegisterComponent<KORVEL::UiSizeSwitch>("UiSizeSwitch");
  TypeRegistry::RegisterComponent<DeveloperOptions>("DeveloperOptions");
  TypeRegistry::RegisterComponent<DeveloperTools>("DeveloperTools");
  TypeRegistry::RegisterComponent<DeveloperKey>("DeveloperKey");
  TypeRegistry::RegisterComponent<GraphManager>("GraphManager");
  TypeRegistry::RegisterComponent<ActiveRD>("ActiveRD");
  TypeRegistry::RegisterComponent<Ragdoll>("Ragdoll");
  // The assets stand among the components that belong to the same area of the game, not in a block
  // of their own, so look through the whole list before adding one.
  TypeRegistry::RegisterAsset<FloatVariable>("FloatVariable");
  TypeRegistry::RegisterAsset<CollectibleInfo>("CollectibleInfo");
  TypeRegistry::RegisterComponent<Stacker>("Stacker");
  TypeRegistry::RegisterComponent<Shelf>("Shelf");
  TypeRegistry::RegisterComponent<PoolManager>("PoolManager");
  TypeRegistry::RegisterComponent<PlayerController>("PlayerController");
  TypeRegistry::RegisterAsset<PusherDistanceData>("PusherDistanceData");
  TypeRegistry::RegisterAsset<PusherWidthData>("PusherWidthData");
  TypeRegistry::RegisterComponent<PusherUpgrade>("PusherUpgrade");
  TypeRegistry::RegisterComponent<UIManager>("UIManager");
  TypeRegistry::RegisterComponent<UpgradeManager>("UpgradeManager");
  TypeRegistry::RegisterComponent<UpgradePad>("UpgradePad");
  // Unlockable and Upgradable are the scene components. The stored records UnlockableData and
  // UpgradableData are different types and are not listed: record_fuzz.cpp decodes them through
  // SaveSystem and takes their names from TypeOf, without calling this function.
  TypeRegistry::RegisterComponent<Unlockable>("Unlockable");
  TypeRegistry::RegisterComponent<Upgradable>("Upgradable");
  TypeRegistry::RegisterComponent<CoinManager>("CoinManager");
  TypeRegistry::RegisterComponent<CoinAnimator>("CoinAnimator");
  TypeRegistry::RegisterComponent<ItemManager>("ItemManager");
  TypeRegistry::RegisterComponent<BombCollectible>("BombCollectible");
  TypeRegistry::RegisterComponent<MinesCollectible>("MinesCollectible");
  TypeRegistry::RegisterComponent<CrackedGlass>("CrackedGlass");
  TypeRegistry::RegisterComponent<Enemy>("Enemy");
  TypeRegistry::RegisterComponent<Hibs>("Hibs");
  // Waves is an asset, while WaveManager two lines on is a component, so the two names are not
  // interchangeable in a file.
  TypeRegistry::RegisterAsset<Waves>("Waves");
  TypeRegistry::RegisterComponent<BoundUtil>("BoundUtil");
  TypeRegistry::RegisterComponent<WaveManager>("WaveManager");
  TypeRegistry::RegisterComponent<WeaponManager>("WeaponManager");
  // Spelled with one n, like the class. The key "Cannon0" in the key-value store has two, so a
  // search for one spelling does not find the other.
  TypeRegistry::RegisterComponent<Canon>("Canon");
  TypeRegistry::RegisterComponent<UFO>("UFO");
  TypeRegistry::RegisterComponent<Helicopter>("Helicopter");
  TypeRegistry::RegisterComponent<FieldOfView>("FieldOfView");
  TypeRegistry::RegisterComponent<NavMeshBaker>("NavMeshBaker");
  TypeRegistry::RegisterComponent<Glass>("Glass");
  TypeRegistry::RegisterComponent<RepairGlass>("RepairGlass");
  TypeRegistry::RegisterComponent<Crack>("Crack");
  TypeRegistry::RegisterComponent<Bridge>("Bridge");
  TypeRegistry::RegisterComponent<BridgeSwitch>("BridgeSwitch");
  TypeRegistry::RegisterComponent<BombWorker>("BombWorker");
  TypeRegistry::RegisterComponent<HireZone>("HireZone");
  TypeRegistry::RegisterComponent<Worker>("Worker");
  TypeRegistry::RegisterComponent<MineWorker>("MineWorker");
  TypeRegistry::RegisterComponent<FirstTimeHint>("FirstTimeHint");
}
