#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"

namespace engine {
class Collider;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

// The cannon's target finder: every 0.2 s, the targets within viewRadius inside the view cone
// that nothing on obstacleMask hides.
class FieldOfView : public engine::Component {
 public:
  static constexpr float kSearchInterval = 0.2f;

  static void Describe(engine::reflect::TypeBuilder<FieldOfView>& type);

  void FindVisibleTargets();
  engine::Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
  engine::Routine FindTargetsWithDelay(float delay);

  float viewRadius = 10.0f;
  float viewAngle = 90.0f;
  std::uint32_t targetMask = 0;
  std::uint32_t obstacleMask = 0;
  std::vector<engine::NodeRef> visibleTargets;

 protected:
  void OnStart() override;

 private:
  // Reused by every search so that searching allocates nothing once it has grown.
  std::vector<engine::Collider*> candidates_;
};
