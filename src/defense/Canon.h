#pragma once
#include <cstdint>
#include <vector>

#include "defense/StationDeliveries.h"
#include "defense/WeaponStacker.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"
#include "platform/scene/NodeRef.h"
#include "platform/tween/TweenId.h"

namespace engine {
class AudioSource;
class Collider;
class GridLayoutGroup3D;
class MeshRenderer;
class ParticleEffect;
class UiImage;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class FieldOfView;
class FloatVariable;
class Stacker;

// The cannon: pulls bombs off the carriers standing in its delivery zone into its grid, never more
// than maxCapacity, turns its barrel towards the enemies its target finder sees, and while enemies
// are in its line of fire fires one bomb every bombingRate seconds along its muzzle. It is
// operated, and firing, from its start.
class Canon : public WeaponStacker {
 public:
  static constexpr float kPutInterval = 0.15f;
  static constexpr float kCountLag = 0.36f;
  static constexpr float kBombSpeed = 20.0f;
  static constexpr float kAimInterval = 0.5f;
  static constexpr float kAimTurnTime = 0.3f;
  static constexpr float kAimHold = 0.2f;

  static void Describe(engine::reflect::TypeBuilder<Canon>& type);

  // An operator works the cannon from now on: firing mode on, the operator's seat shown.
  void TakeOperator();
  void GotoDrive();
  void Bombing();
  void ResetBombing();
  engine::Routine LookAtEnemy();
  engine::Routine PuttingCollectibles(Stacker& _stacker);
  void ResetCannon();
  void GetFromCannon();
  void FlipCanon();

  bool isUnlock() const { return isUnlock_; }
  void SetIsUnlock(bool unlock) { isUnlock_ = unlock; }

  bool isDebug = false;
  int debugBombCount = 0;
  engine::NodeRef canon;
  engine::Ref<engine::GridLayoutGroup3D> _GridLayoutGroup;
  engine::Ref<engine::Collider> puttingTrigger;
  bool isFiring = false;
  bool isBombing = false;
  engine::Ref<engine::Collider> bombingTrigger;
  engine::Ref<engine::Collider> targetTrigger;
  engine::NodeRef targetTransform;
  engine::NodeRef firingPosition;
  engine::NodeRef fireBombPosition;
  engine::Ref<engine::MeshRenderer> fireRay;
  float bombingRate = 1.0f;
  float rotateSpeed = 0.0f;
  float fireBombDistance = 20.0f;
  engine::Vec2 minMaxTransform{0.0f, 0.0f};
  engine::Ref<engine::ParticleEffect> fireSmoke;
  engine::Vec3 prePlayerPosition{0.0f};
  bool isPlayerFiring = false;
  bool isEnemyFound = false;
  engine::Ref<FloatVariable> defaultHeath;
  engine::Ref<FloatVariable> healthSpeed;
  float health = 0.0f;
  bool isBlast = false;
  engine::Ref<engine::UiImage> emptyBombImage;
  std::uint32_t layer = 0;
  engine::Ref<FieldOfView> _FieldOfView;
  engine::Ref<engine::AudioSource> _AudioSource;

 protected:
  void OnStart() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void KeepLevelBombs();
  void ArrangeHeldBombs();
  void OpenDelivery(Stacker& stacker);
  // Bombs held plus those still jumping into their slots.
  int BombsTakenIn() const { return static_cast<int>(_BombCollectibles.size()) + bombsLanding_; }
  // Takes the carrier's last item into the grid; false when there is nothing to take or no room.
  bool TakeOneBomb(Stacker& stacker);
  void CountLandedBomb(BombCollectible& bomb);
  void Launch(BombCollectible& bomb);
  void RearrangeHeldBombs();
  void PutPlayerBack(PlayerController& player);

  engine::TweenId rotateTweenId_;
  StationDeliveries deliveries_;
  int bombsLanding_ = 0;
  bool isUnlock_ = false;
};
