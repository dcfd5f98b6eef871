#pragma once
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace engine {
class Rigidbody;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class PoolManager;

// The broken-glass model that falls apart where a glass wall breaks; its pieces are rigid bodies.
class CrackedGlass : public engine::Component {
 public:
  static constexpr float kUnfreezeDelay = 0.2f;

  static void Describe(engine::reflect::TypeBuilder<CrackedGlass>& type);

  // The crackGlass pool's release action: stills every piece back in the pane's plane (keeping
  // where it slid sideways), upright, frees the pieces again kUnfreezeDelay real seconds later so
  // the next break falls apart, and hides the model.
  void OnRelease();

  void OnStart() override;

  std::vector<engine::Ref<engine::Rigidbody>> rbs;
  engine::Ref<PoolManager> _poolManager;
};
