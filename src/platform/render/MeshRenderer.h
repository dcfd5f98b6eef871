#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Context.h"
#include "platform/core/Ref.h"
#include "platform/render/EnabledSet.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Renderer.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

namespace engine {

// Draws one of the built-in shapes at its node with a material. Renderers that share a material
// (or use copies of the same one) and a shape are drawn together in one instanced call.
class MeshRenderer : public Renderer {
 public:
  MeshRenderer();
  ~MeshRenderer() override;

  static void Describe(reflect::TypeBuilder<MeshRenderer>& type);

  // Enabled renderers on active objects, in no particular order.
  static const std::vector<MeshRenderer*>& enabledRenderers() {
    return Current<RenderRegistry>().meshRenderers.items();
  }

  PrimitiveType mesh() const { return mesh_; }
  void SetMesh(PrimitiveType mesh);

  // The material drawn: this renderer's own copy once material() has made one, else the shared
  // one (nullptr draws the default material).
  Material* sharedMaterial() const { return instance_ ? instance_.get() : shared_.get(); }
  // Shares `material` (the caller keeps it alive while it is set) and drops any own copy.
  void SetSharedMaterial(Material* material);
  // This renderer's own copy of its material, made on first use; changing it changes this
  // renderer only.
  Material& material();
  // The material drawn, never null.
  const Material& drawnMaterial() const;
  static const Material& DefaultMaterial();

  bool castShadows() const { return castShadows_; }
  void SetCastShadows(bool cast) { castShadows_ = cast; }
  bool receiveShadows() const { return receiveShadows_; }
  void SetReceiveShadows(bool receive) { receiveShadows_ = receive; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  PrimitiveType mesh_ = PrimitiveType::Box;
  Ref<Material> shared_;
  bool castShadows_ = true;
  bool receiveShadows_ = true;
  std::unique_ptr<Material> instance_;
  EnabledSet<MeshRenderer>::Slot slot_;
};

}  // namespace engine
