/*
 * Keeps visibleTargets up to date with a search repeated every kSearchInterval. Each search starts
 * from the colliders within viewRadius on targetMask, then drops those outside the view angle or
 * behind an obstacle. Between searches the list holds the last result.
 */
#include "defense/FieldOfView.h"

#include <cmath>

#include "framework/Extentions.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"

void FieldOfView::Describe(engine::reflect::TypeBuilder<FieldOfView>& type) {
  type.Field("viewRadius", &FieldOfView::viewRadius)
      .Field("viewAngle", &FieldOfView::viewAngle)
      .Field("targetMask", &FieldOfView::targetMask)
      .Field("obstacleMask", &FieldOfView::obstacleMask)
      .Field("visibleTargets", &FieldOfView::visibleTargets);
}

void FieldOfView::OnStart() { StartRoutine(FindTargetsWithDelay(kSearchInterval)); }

engine::Routine FieldOfView::FindTargetsWithDelay(float delay) {
  const engine::WaitForSeconds& wait = KORVEL::Extentions::WaitFor(delay);
  for (;;) {
    co_await wait;
    FindVisibleTargets();
  }
}

void FieldOfView::FindVisibleTargets() {
  visibleTargets.clear();
  const engine::Node& self = node();
  const engine::Vec3 origin = self.position();
  engine::Physics::OverlapSphereNonAlloc(origin, viewRadius, candidates_, targetMask);
  for (engine::Collider* candidate : candidates_) {
    engine::Node& target = candidate->node();
    const engine::Vec3 direction = KORVEL::Extentions::DirectionTo(self, target);
    // viewAngle spans both sides of forward: at 90, a target 44 degrees off passes and one at 45
    // does not.
    if (engine::Angle(self.forward(), direction) >= viewAngle / 2.0f) continue;
    const float distance = engine::Distance(origin, target.position());
    // The ray ends at the target, so obstacles behind it do not matter.
    if (engine::Physics::Raycast(origin, direction, distance, obstacleMask)) continue;
    visibleTargets.emplace_back(target);
  }
}

engine::Vec3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
  if (!angleIsGlobal) angleInDegrees += node().eulerAngles().y;
  const float radians = glm::radians(angleInDegrees);
  // Zero degrees is +z and 90 is +x: a local angle of 60 on a node turned by 30 gives (1, 0, 0).
  return {std::sin(radians), 0.0f, std::cos(radians)};
}
