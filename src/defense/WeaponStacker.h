#pragma once
#include <vector>

#include "framework/CachedBehaviour.h"
#include "platform/core/Ref.h"
#include "platform/scene/NodeRef.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

class AudioManager;
class BombCollectible;
class CameraFollow;
class GameController;
class PlayerController;
class PoolManager;
class UIManager;
class UpgradeManager;

// A weapon station: holds the bombs carriers bring it (the last one is used next), up to
// maxCapacity, and the spot where a supplying worker stands.
class WeaponStacker : public KORVEL::CachedBehaviour {
 public:
  static void Describe(engine::reflect::TypeBuilder<WeaponStacker>& type);

  std::vector<engine::Ref<BombCollectible>> _BombCollectibles;
  int maxCapacity = 10;
  engine::NodeRef destination;

 protected:
  // Every station runs this first in its own start.
  void OnStart() override;

  engine::Ref<AudioManager> _audioManager;
  engine::Ref<PlayerController> _player;
  engine::Ref<UIManager> _uiManager;
  engine::Ref<PoolManager> _poolManager;
  engine::Ref<CameraFollow> _cameraFollow;
  engine::Ref<GameController> _gameController;
  engine::Ref<UpgradeManager> _upgradeManager;

 public:
  bool isOperatorUnlock = false;
  float id = 1.0f;
};
