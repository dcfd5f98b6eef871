/*
 * Projects a world point through the main camera, counting it as in front when its depth is
 * positive.
 */
#include "platform/ui/ScreenProjection.h"

#include "platform/render/Camera.h"

namespace engine {

ScreenPoint WorldToScreen(const Vec3& world) {
  const Camera* camera = Camera::main();
  if (!camera) return {};
  const Vec3 point = camera->WorldToScreenPoint(world);
  return {point.x, point.y, point.z, point.z > 0.0f};
}

}  // namespace engine
