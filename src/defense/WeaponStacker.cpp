/*
 * Registers a station's tunable fields by name and, when the station starts, takes references to
 * the shared player and manager singletons that derived stations work with.
 */
#include "defense/WeaponStacker.h"

#include "defense/BombCollectible.h"
#include "economy/UIManager.h"
#include "economy/UpgradeManager.h"
#include "framework/GameController.h"
#include "platform/reflect/Type.h"
#include "player/CameraFollow.h"
#include "player/PlayerController.h"
#include "player/PoolManager.h"
#include "services/AudioManager.h"

void WeaponStacker::Describe(engine::reflect::TypeBuilder<WeaponStacker>& type) {
  type.Field("_BombCollectibles", &WeaponStacker::_BombCollectibles)
      .Field("maxCapacity", &WeaponStacker::maxCapacity, {0, 1000})
      .Field("destination", &WeaponStacker::destination)
      .Field("isOperatorUnlock", &WeaponStacker::isOperatorUnlock)
      .Field("id", &WeaponStacker::id);
}

// These references are assigned nowhere else in this class, so a station that overrides this start
// has to call it before using them.
void WeaponStacker::OnStart() {
  _player = PlayerController::Instance();
  _audioManager = AudioManager::Instance();
  _uiManager = UIManager::Instance();
  _cameraFollow = CameraFollow::Instance();
  _gameController = GameController::Instance();
  _poolManager = PoolManager::Instance();
  _upgradeManager = UpgradeManager::Instance();
}
