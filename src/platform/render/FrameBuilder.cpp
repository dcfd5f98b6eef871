/*
 * Turns the live scene components into the flat arrays of a RenderFrame that instanced drawing
 * needs. Build fills in the camera first, because the depths used for sorting are measured from
 * it, then the light, meshes, decals and particles. The gatherers skip dead or inactive
 * components, group what can share a draw call and record batches as a first index and a count
 * into an instance array. Opaque meshes are ordered for merging, transparent meshes and particles
 * from far to near for blending. The member vectors are scratch space whose capacity is reused by
 * the next call.
 */
#include "platform/render/FrameBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/DecalProjector.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/TextureLibrary.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"

namespace engine {

namespace {
// Must equal kShadowMapSize in the GL backend; otherwise SetLight would snap by steps that are not
// whole texels of the real map.
constexpr int kShadowMapTexels = 2048;

bool DrawsNow(const Component& component) { return component.IsAlive() && component.sceneObject().activeInHierarchy(); }

Color Times(const Color& color, float factor) {
  return {color.r * factor, color.g * factor, color.b * factor, color.a};
}
}  // namespace

// A width or height below 1 becomes 1. Without a main light the scene is still gathered, only the
// light's part is left out.
void FrameBuilder::Build(int width, int height, RenderFrame& frame) {
  frame.Clear();
  frame.width = std::max(width, 1);
  frame.height = std::max(height, 1);
  const Camera* camera = Camera::main();
  if (!camera) return;
  SetCamera(*camera, frame);
  if (const Light* light = Light::main()) SetLight(*light, *camera, frame);
  GatherMeshes(frame);
  GatherDecals(frame);
  GatherParticles(frame);
}

void FrameBuilder::SetCamera(const Camera& camera, RenderFrame& frame) {
  FrameCamera& c = frame.camera;
  c.present = true;
  c.view = camera.worldToCameraMatrix();
  c.projection = camera.projectionMatrix();
  c.viewProjection = c.projection * c.view;
  c.position = camera.node().position();
  c.right = camera.node().right();
  c.up = camera.node().up();
  c.forward = camera.node().forward();
  c.background = camera.backgroundColor();
}

// The shadow map covers a ball around the part of the view nearer than the shadow distance,
// seen along the light. Its centre moves in whole texels so shadow edges do not crawl as the
// camera moves.
void FrameBuilder::SetLight(const Light& light, const Camera& camera, RenderFrame& frame) {
  FrameLight& l = frame.light;
  l.present = true;
  l.direction = Normalized(light.direction());
  // lookAtLH below needs a usable direction, so a zero one falls back to straight down.
  if (l.direction == Vec3(0.0f)) l.direction = -axis::up;
  l.color = Times(light.color(), light.intensity());
  l.ambient = light.ambientColor();
  l.shadows = light.shadows() && light.shadowStrength() > 0.0f;
  l.shadowStrength = std::clamp(light.shadowStrength(), 0.0f, 1.0f);
  if (!l.shadows) return;

  const float nearDistance = camera.nearClipPlane();
  // The far end stays at least 0.01 beyond the near plane so the slice has depth: near 0.3 with a
  // shadow distance of 0.1 gives 0.31.
  const float farDistance = std::max(std::min(camera.farClipPlane(), light.shadowDistance()), nearDistance + 0.01f);
  const Vec2 slope = camera.HalfExtentsAt(1.0f);
  std::array<Vec3, 8> corners;
  // The bits of i choose a corner: bit 0 right or left, bit 1 top or bottom, bit 2 far or near.
  // For example i = 5 is the right, bottom, far corner. The half extents at distance 1 scale with
  // d.
  for (int i = 0; i < 8; ++i) {
    const float d = (i & 4) ? farDistance : nearDistance;
    const float x = ((i & 1) ? 1.0f : -1.0f) * slope.x * d, y = ((i & 2) ? 1.0f : -1.0f) * slope.y * d;
    corners[static_cast<std::size_t>(i)] = camera.node().position() + camera.node().rotation() * Vec3(x, y, d);
  }
  Vec3 centre(0.0f);
  for (const Vec3& p : corners) centre += p / 8.0f;
  float radius = 0.0f;
  for (const Vec3& p : corners) radius = std::max(radius, Distance(p, centre));
  // A whole-unit radius absorbs small rounding differences between frames, which would otherwise
  // change the texel size and with it the snapping grid.
  radius = std::ceil(radius);

  // lookAtLH breaks down when the up vector is parallel to the view direction, so a nearly
  // vertical light uses the forward axis instead.
  const Vec3 up = std::abs(glm::dot(l.direction, axis::up)) > 0.99f ? axis::forward : axis::up;
  // Looking from the origin keeps this view free of the camera's position, so the texel grid stays
  // fixed in the world while the light does not turn.
  const Mat4 lightView = glm::lookAtLH(Vec3(0.0f), l.direction, up);
  const float texel = 2.0f * radius / static_cast<float>(kShadowMapTexels);
  Vec3 snapped = Vec3(lightView * Vec4(centre, 1.0f));
  // With a radius of 32 a texel is 64 / 2048 = 0.03125, so x = 10.05 snaps to 321 texels,
  // 10.03125.
  snapped.x = std::floor(snapped.x / texel) * texel;
  snapped.y = std::floor(snapped.y / texel) * texel;
  // Casters behind the ball (toward the light) still throw shadows into it: the depth range
  // reaches far back along the light.
  constexpr float kCasterReach = 100.0f;
  const Mat4 projection = glm::orthoLH_NO(snapped.x - radius, snapped.x + radius, snapped.y - radius,
                                          snapped.y + radius, snapped.z - radius - kCasterReach, snapped.z + radius);
  l.shadowViewProjection = projection * lightView;
}

void FrameBuilder::GatherMeshes(RenderFrame& frame) {
  opaque_.clear();
  transparent_.clear();
  const Vec3 eye = frame.camera.position, forward = frame.camera.forward;
  for (const MeshRenderer* renderer : MeshRenderer::enabledRenderers()) {
    if (!DrawsNow(*renderer)) continue;
    const Material& material = renderer->drawnMaterial();
    const Mat4& model = renderer->node().localToWorld();
    // The depth is the distance of the object's origin (the matrix's translation column) along the
    // camera's forward axis, not the straight distance to the eye.
    MeshEntry entry{material.batchKey().value,
                    renderer->mesh(),
                    renderer->castShadows(),
                    renderer->receiveShadows(),
                    glm::dot(Vec3(model[3]) - eye, forward),
                    {model, material.color()}};
    (material.drawsTransparent() ? transparent_ : opaque_).push_back(entry);
  }
  // The keys are the same fields AppendBatches compares, so entries that can share a draw call end
  // up next to each other. Depth plays no part, as the depth test settles visibility between
  // opaque meshes.
  std::sort(opaque_.begin(), opaque_.end(), [](const MeshEntry& a, const MeshEntry& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.material != b.material) return a.material < b.material;
    if (a.castShadows != b.castShadows) return a.castShadows < b.castShadows;
    return a.receiveShadows < b.receiveShadows;
  });
  // Blending needs far surfaces drawn before near ones. The stable sort leaves equal depths in
  // renderer order, so their order does not depend on the sort.
  std::stable_sort(transparent_.begin(), transparent_.end(),
                   [](const MeshEntry& a, const MeshEntry& b) { return a.depth > b.depth; });
  AppendBatches(opaque_, false, frame);
  AppendBatches(transparent_, true, frame);
}

void FrameBuilder::AppendBatches(const std::vector<MeshEntry>& entries, bool transparent, RenderFrame& frame) {
  for (const MeshEntry& e : entries) {
    const auto index = static_cast<std::uint32_t>(frame.instances.size());
    frame.instances.push_back(e.instance);
    // A batch does not store its material, so that is compared with the previous entry instead;
    // the address test keeps the first entry from looking before the vector. Entries with
    // materials A, A, B and otherwise equal give batches (first 0, count 2) and (first 2, count
    // 1). Transparent A, B, A stays three batches, since merging would break the depth order.
    const bool joins = !frame.batches.empty() && frame.batches.back().transparent == transparent &&
                       frame.batches.back().mesh == e.mesh && frame.batches.back().castShadows == e.castShadows &&
                       frame.batches.back().receiveShadows == e.receiveShadows &&
                       (&e != entries.data() && (&e - 1)->material == e.material);
    if (joins) {
      ++frame.batches.back().count;
    } else {
      frame.batches.push_back({e.mesh, transparent, e.castShadows, e.receiveShadows, index, 1});
    }
  }
}

// Works as a counting sort: count the decals per texture, turn the counts into start indices, then
// place each decal. Textures 7, 9, 7 give counts 2 and 1, starts 0 and 2, and slots 0, 2, 1.
void FrameBuilder::GatherDecals(RenderFrame& frame) {
  // Few decals share few textures: an insertion by texture keeps them grouped without sorting.
  for (const DecalProjector* decal : DecalProjector::enabledProjectors()) {
    if (!DrawsNow(*decal)) continue;
    const std::uint32_t texture = decal->textureId();
    if (texture == 0) continue;
    auto batch = std::find_if(frame.decalBatches.begin(), frame.decalBatches.end(),
                              [&](const TexturedBatch& b) { return b.texture == texture; });
    if (batch == frame.decalBatches.end()) {
      frame.decalBatches.push_back({texture, 0, 0});
      batch = frame.decalBatches.end() - 1;
    }
    ++batch->count;
  }
  std::uint32_t first = 0;
  for (TexturedBatch& batch : frame.decalBatches) {
    batch.first = first;
    first += batch.count;
    // The count restarts as the write position within the batch and is back at its full value once
    // the decals are placed.
    batch.count = 0;
  }
  frame.decals.resize(first);
  for (const DecalProjector* decal : DecalProjector::enabledProjectors()) {
    // This filter must match the one in the counting loop, or decals would be written beyond their
    // batch's range.
    if (!DrawsNow(*decal) || decal->textureId() == 0) continue;
    for (TexturedBatch& batch : frame.decalBatches)
      if (batch.texture == decal->textureId()) {
        frame.decals[batch.first + batch.count++] = {decal->QuadToWorld(), decal->color()};
        break;
      }
  }
}

void FrameBuilder::GatherParticles(RenderFrame& frame) {
  particles_.clear();
  const std::uint32_t texture = TextureLibrary::Find("SoftCircle");
  const Vec3 eye = frame.camera.position, forward = frame.camera.forward;
  for (const ParticleEffect* effect : ParticleEffect::enabledEffects()) {
    if (!DrawsNow(*effect)) continue;
    for (const ParticleEffect::Particle& p : effect->particles())
      particles_.push_back(
          {glm::dot(p.position - eye, forward), texture, {p.position, effect->SizeOf(p), effect->ColorOf(p)}});
  }
  // Particles of all effects are sorted together, so overlapping effects blend in the right order
  // too.
  std::sort(particles_.begin(), particles_.end(),
            [](const ParticleEntry& a, const ParticleEntry& b) { return a.depth > b.depth; });
  for (const ParticleEntry& e : particles_) {
    const auto index = static_cast<std::uint32_t>(frame.particles.size());
    frame.particles.push_back(e.instance);
    // Only neighbours with the same texture merge, which preserves the depth order.
    if (!frame.particleBatches.empty() && frame.particleBatches.back().texture == e.texture) {
      ++frame.particleBatches.back().count;
    } else {
      frame.particleBatches.push_back({e.texture, index, 1});
    }
  }
}

}  // namespace engine
