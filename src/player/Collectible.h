#pragma once
#include "framework/CachedBehaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/LayoutItem3D.h"

namespace engine {
class Collider;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class CollectibleInfo;
enum class CollectibleType;
class FloatVariable;
class PoolManager;

// A carried item (a bomb or a mine). It travels to the slot its stack's layout group hands it by
// its own jump; the group never moves it.
class Collectible : public KORVEL::CachedBehaviour, public engine::LayoutItem3D {
 public:
  static constexpr float kJumpDuration = 0.35f;

  static void Describe(engine::reflect::TypeBuilder<Collectible>& type);

  // Jumps from where it is to LocalPosition in the parent's frame; the tween's id is this item.
  // With `hideAfterComplete` the item's object is hidden once the jump has landed.
  void TweenCollectible(bool hideAfterComplete);
  // Becomes a root object, keeping its world pose.
  void RemoveMeFromStack();
  void SetLocalPosition(engine::Vec3 pos);
  // Onto LocalPosition at once, without a jump.
  void SnapToSlot();

  void TakeLayoutSlot(const engine::Vec3& localPosition) override { SetLocalPosition(localPosition); }
  // Puts the item back in shape as the pool of `kind` takes it back; false when the item is not
  // of that kind (the pool then only hides it).
  virtual bool ReturnToPool(CollectibleType kind);
  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;

  engine::Vec3 LocalPosition{0.0f};
  engine::Ref<CollectibleInfo> _CollectibleInfo;

 private:
  engine::Ref<engine::Collider> _collider;
  engine::Ref<FloatVariable> jumpPower;

 protected:
  engine::Ref<PoolManager> _poolManager;

 private:
  bool _isTriggered = false;
};
