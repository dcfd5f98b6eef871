#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

namespace test_support {

// A world drawn by the null backend at a fixed screen size, with helpers to place a camera,
// materials and shapes.
class RenderFixture : public WorldFixture {
 protected:
  static constexpr int kWidth = 540;
  static constexpr int kHeight = 1200;

  void SetUp() override {
    WorldFixture::SetUp();
    engine::Screen::SetSize(kWidth, kHeight);
    render_ = &world().AttachRenderer(backend_);
  }
  void TearDown() override {
    world().DetachRenderer();
    render_ = nullptr;
    WorldFixture::TearDown();
    materials_.clear();
  }

  engine::Camera& AddCamera(const engine::Vec3& position, const engine::Vec3& euler) {
    engine::SceneObject& object = scene().CreateObject("Main Camera");
    object.SetTag(engine::Camera::kMainCameraTag);
    object.node().SetPosition(position);
    object.node().SetEulerAngles(euler);
    return object.AddComponent<engine::Camera>();
  }
  engine::Material& AddMaterial(const std::string& name, const engine::Color& color) {
    materials_.push_back(std::make_unique<engine::Material>(name));
    materials_.back()->SetColor(color);
    return *materials_.back();
  }
  engine::MeshRenderer& AddShape(engine::PrimitiveType mesh, engine::Material* material, const engine::Vec3& position,
                                 const engine::Vec3& scale = engine::Vec3(1.0f)) {
    engine::SceneObject& object = scene().CreateObject("Shape");
    object.node().SetPosition(position);
    object.node().SetLocalScale(scale);
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.SetMesh(mesh);
    renderer.SetSharedMaterial(material);
    return renderer;
  }
  // One frame stepped and drawn. The UI clears the screen list as the frame draws, so items
  // a test adds go in after the step, as the GUI pass would add them.
  void DrawFrame(const std::function<void(engine::ScreenDrawList&)>& addScreenItems = {}) {
    Frames(1);
    if (addScreenItems) addScreenItems(engine::ScreenDrawList::Main());
    render_->Render();
  }
  const engine::RenderStats& stats() const { return render_->stats(); }

  engine::NullRenderBackend backend_;
  engine::RenderSystem* render_ = nullptr;  // the world\'s
  std::vector<std::unique_ptr<engine::Material>> materials_;
};

}  // namespace test_support
