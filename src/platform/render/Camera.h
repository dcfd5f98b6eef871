#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Context.h"
#include "platform/core/Math.h"
#include "platform/render/Ray.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/Component.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

namespace engine {

// A perspective view from its node: the node's forward axis is the view direction and its up
// axis the screen's up. Screen points are drawable pixels with (0,0) at the bottom-left; their z
// is the distance in front of the camera along its forward axis (negative behind it).
class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  Camera();
  ~Camera() override;

  static void Describe(reflect::TypeBuilder<Camera>& type);

  // The first enabled camera on an active object tagged "MainCamera" (first by creation), or
  // nullptr when there is none.
  static Camera* main();
  // Enabled cameras on active objects, by creation.
  static const std::vector<Camera*>& allCameras() { return Current<RenderRegistry>().cameras; }

  float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  // The narrowest screen shape (width / height) that the field of view is chosen for; 0 for
  // none. A narrower screen keeps the width of the view that shape has and sees more above and
  // below, so nothing at the sides is cut off.
  float referenceAspect() const { return referenceAspect_; }
  void SetReferenceAspect(float aspect) { referenceAspect_ = aspect; }
  // The vertical field of view on the current screen, in degrees.
  float verticalFieldOfView() const;
  // Half the width and half the height of the view at `distance` in front of the camera.
  Vec2 HalfExtentsAt(float distance) const;
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float distance) { near_ = distance; }
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float distance) { far_ = distance; }
  Color backgroundColor() const { return background_; }
  void SetBackgroundColor(const Color& color) { background_ = color; }

  // The size the camera projects to: the screen's, unless set (a render target, a test).
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }
  void SetPixelSize(int width, int height);
  void UseScreenSize() { SetPixelSize(0, 0); }

  // World to the camera's own left-handed frame (x right, y up, z forward), without scale.
  Mat4 worldToCameraMatrix() const;
  // The camera frame to OpenGL clip space; the one place where the left-handed world meets
  // OpenGL's right-handed clip conventions.
  Mat4 projectionMatrix() const;
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // `screen.z` is the distance in front of the camera.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  // From the near plane through the pixel, away from the camera.
  Ray ScreenPointToRay(const Vec2& pixel) const;
  // Viewport points span [0, 1] across the view; z as for screen points.
  Vec3 WorldToViewportPoint(const Vec3& world) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Unregister();

  RenderRegistry* registry_ = nullptr;  // the one it is enabled in

  std::uint64_t serial_;  // creation order, so main() does not depend on the order of enabling
  float fieldOfView_ = 60.0f;
  float referenceAspect_ = 0.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  Color background_{0.19f, 0.30f, 0.47f, 1.0f};
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine
