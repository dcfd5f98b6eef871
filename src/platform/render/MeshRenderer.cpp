/*
 * Keeps a mesh renderer's shape, bounds, material and registration in step. Setting a shape also
 * takes over that shape's bounds, and the material drawn is the own copy, else the shared one,
 * else the default. Enabling enters the renderer in the current registry through slot_, and
 * leaving that slot takes it out.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/reflect/Type.h"
#include "platform/render/PrimitiveMeshes.h"

namespace engine::reflect {
template <>
struct EnumNames<PrimitiveType> {
  // A new shape needs a row here: an array shorter than its size would be filled up with null
  // names.
  static constexpr std::array<std::pair<const char*, PrimitiveType>, kPrimitiveTypeCount> values{{
      {"Box", PrimitiveType::Box},
      {"Sphere", PrimitiveType::Sphere},
      {"Capsule", PrimitiveType::Capsule},
      {"Cylinder", PrimitiveType::Cylinder},
      {"Cone", PrimitiveType::Cone},
      {"Plane", PrimitiveType::Plane},
      {"Ring", PrimitiveType::Ring},
      {"Quad", PrimitiveType::Quad},
  }};
};
}  // namespace engine::reflect

namespace engine {

// Gives the starting shape its bounds before anything else sets one.
MeshRenderer::MeshRenderer() { SetMesh(mesh_); }

MeshRenderer::~MeshRenderer() { slot_.Leave(); }

void MeshRenderer::Describe(reflect::TypeBuilder<MeshRenderer>& type) {
  type.Field("mesh", &MeshRenderer::mesh_)
      .Field("sharedMaterial", &MeshRenderer::shared_)
      .Field("castShadows", &MeshRenderer::castShadows_)
      .Field("receiveShadows", &MeshRenderer::receiveShadows_);
}

void MeshRenderer::SetMesh(PrimitiveType mesh) {
  mesh_ = mesh;
  SetLocalBounds(PrimitiveMeshes::Get(mesh).bounds);
}

void MeshRenderer::SetSharedMaterial(Material* material) {
  shared_ = material;
  // sharedMaterial() prefers the copy, so keeping it would hide the new material. References
  // handed out by material() dangle from here on.
  instance_.reset();
}

Material& MeshRenderer::material() {
  if (!instance_) instance_ = (shared_ ? *shared_.get() : DefaultMaterial()).Instantiate();
  return *instance_;
}

const Material& MeshRenderer::drawnMaterial() const {
  const Material* drawn = sharedMaterial();
  return drawn ? *drawn : DefaultMaterial();
}

const Material& MeshRenderer::DefaultMaterial() {
  // Never destroyed: renderers may outlive static destruction order.
  static const Material* const material = [] {
    auto* m = new Material("Default-Material");
    m->SetColor(Color{0.8f, 0.8f, 0.8f, 1.0f});
    return m;
  }();
  return *material;
}

// A file sets the shape's field directly, so the bounds follow it here.
void MeshRenderer::OnCreate() { SetMesh(mesh_); }

void MeshRenderer::OnEnable() { Current<RenderRegistry>().meshRenderers.Add(this, slot_); }

void MeshRenderer::OnDisable() { slot_.Leave(); }

}  // namespace engine
