#pragma once
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace engine {
class Collider;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class Enemy;
class PlayerController;
class UIManager;

// On an enemy's hips: notices what the falling or climbing body touches (the fence's top, the
// climb blocker, fall zones, the floor and the fence) and tells the enemy.
class Hibs : public engine::Component {
 public:
  static constexpr float kGroundGetUpDelay = 2.0f;
  static constexpr float kFenceGetUpDelay = 10.0f;

  static void Describe(engine::reflect::TypeBuilder<Hibs>& type);

  void GetEnemy();
  // Off the floor or the fence: the body stops being a ragdoll and the enemy resumes the chase.
  void GetUp();
  // As on the first start: not yet over the top, the hips' collider as the template had it.
  void ReturnToStart();

  engine::Ref<Enemy> _Enemy;

 private:
  engine::Ref<UIManager> _uiManager;
  engine::Ref<PlayerController> _playerController;
  bool colliderEnabledAtStart_ = true;

 public:
  engine::Ref<engine::Collider> _Collider;
  bool isClimbed = false;

 protected:
  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnContactEnter(const engine::Contact& contact) override;
};
