/*
 * Turns a node's pose and a few lens settings into view and projection matrices, and converts
 * points between world, viewport and screen pixels. The conversions go through pixelWidth() and
 * pixelHeight(), and through verticalFieldOfView(), which widens the view on narrow screens, so
 * projecting and unprojecting agree on size and angle. Enabling enters the camera into the current
 * RenderRegistry at the place its serial gives; disabling or destroying it takes it out of that
 * same registry.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Screen.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"

namespace engine {

Camera::Camera() : serial_(++Current<RenderRegistry>().lastCameraSerial) {}

Camera::~Camera() { Unregister(); }

void Camera::Describe(reflect::TypeBuilder<Camera>& type) {
  type.Field("fieldOfView", &Camera::fieldOfView_)
      .Field("referenceAspect", &Camera::referenceAspect_)
      .Field("nearClipPlane", &Camera::near_)
      .Field("farClipPlane", &Camera::far_)
      .Field("backgroundColor", &Camera::background_);
}

Camera* Camera::main() {
  // The list is kept sorted by serial, so the first match is also the oldest camera.
  for (Camera* camera : Current<RenderRegistry>().cameras)
    if (camera->IsAlive() && camera->sceneObject().CompareTag(kMainCameraTag)) return camera;
  return nullptr;
}

int Camera::pixelWidth() const { return width_ > 0 ? width_ : Screen::width(); }
int Camera::pixelHeight() const { return height_ > 0 ? height_ : Screen::height(); }

void Camera::SetPixelSize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
}

float Camera::verticalFieldOfView() const {
  // With a field of 60, a reference aspect of 1.6 and a screen aspect of 0.8, the widening is 2
  // and the result about 98.2 degrees. A reference of 0 gives a quotient of 0, which the maximum
  // lifts to 1.
  const float widening = std::max(referenceAspect_ / aspect(), 1.0f);
  if (widening == 1.0f) return fieldOfView_;
  return glm::degrees(2.0f * std::atan(std::tan(glm::radians(fieldOfView_) * 0.5f) * widening));
}

Vec2 Camera::HalfExtentsAt(float distance) const {
  const float halfHeight = std::tan(glm::radians(verticalFieldOfView()) * 0.5f) * distance;
  return {halfHeight * aspect(), halfHeight};
}

Mat4 Camera::worldToCameraMatrix() const {
  const Mat4 toWorld = glm::translate(Mat4(1.0f), node().position()) * glm::mat4_cast(node().rotation());
  return glm::inverse(toWorld);
}

Mat4 Camera::projectionMatrix() const {
  // Left-handed view (z forward) to clip space with depth in [-1, 1], as OpenGL expects.
  return glm::perspectiveLH_NO(glm::radians(verticalFieldOfView()), aspect(), near_, far_);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Vec4 view = worldToCameraMatrix() * Vec4(world, 1.0f);
  const Vec4 clip = projectionMatrix() * view;
  // A point in the camera's own plane has w = 0; the tiny divisor avoids dividing by zero.
  const float w = clip.w != 0.0f ? clip.w : 1e-12f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec3 viewport = WorldToViewportPoint(world);
  return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  // The pixel's point on the plane at distance 1 in the camera frame, scaled out to screen.z.
  const Vec2 half = HalfExtentsAt(1.0f);
  const float x = (screen.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f) * half.x;
  const float y = (screen.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f) * half.y;
  return node().position() + node().rotation() * (Vec3(x, y, 1.0f) * screen.z);
}

Ray Camera::ScreenPointToRay(const Vec2& pixel) const {
  const Vec3 nearPoint = ScreenToWorldPoint(Vec3(pixel, near_));
  return {nearPoint, Normalized(nearPoint - node().position())};
}

void Camera::OnEnable() {
  registry_ = &Current<RenderRegistry>();
  std::vector<Camera*>& enabled = registry_->cameras;
  const auto at = std::lower_bound(enabled.begin(), enabled.end(), serial_,
                                   [](const Camera* c, std::uint64_t serial) { return c->serial_ < serial; });
  // The search finds the place that keeps the serials ascending, and the check stops a second
  // enable from entering the camera twice.
  if (at == enabled.end() || *at != this) enabled.insert(at, this);
}

void Camera::OnDisable() { Unregister(); }

void Camera::Unregister() {
  // Uses the remembered registry, since another may be current by now. Clearing the pointer makes
  // the destructor's call after OnDisable do nothing.
  if (registry_) std::erase(registry_->cameras, this);
  registry_ = nullptr;
}

}  // namespace engine
