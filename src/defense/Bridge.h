#pragma once
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"
#include "platform/tween/TweenId.h"

namespace engine {
class BoxCollider;
class SceneObject;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class NavMeshBaker;

// A bridge the enemies cross, that drops open like a trapdoor: the first two halves swing down,
// every enemy on it falls, and the walkable surface loses the deck so nobody paths over the gap.
// kOpenTime seconds later it swings shut and the deck is walkable again kSwingTime after that.
class Bridge : public engine::Component {
 public:
  static constexpr float kSwingTime = 0.4f;
  static constexpr float kOpenTime = 5.0f;
  static constexpr float kOpenAngle = 90.0f;

  static void Describe(engine::reflect::TypeBuilder<Bridge>& type);

  // Opening again while open or closing starts the open time afresh: the close and the deck's
  // return an earlier opening had scheduled are called off.
  void OpenBridge();
  void CloseBridge();
  // From the opening until the deck is back on the walkable surface.
  bool IsOpen() const { return open_; }

  std::vector<engine::NodeRef> bridge;
  engine::NodeRef lever;
  engine::Ref<NavMeshBaker> _NavMeshBaker;
  engine::Ref<engine::SceneObject> surface;
  engine::NodeRef outsideTriggers;
  engine::Ref<engine::BoxCollider> _Collider;

 private:
  const engine::TweenId& ScheduleId();
  void Swing(engine::Node& half, float angle, bool opening);
  void DeckBack();

  engine::TweenId scheduleId_;  // the pending close, then the pending return of the deck
  bool open_ = false;
  bool warned_ = false;
};
