/*
 * Draws a RenderFrame and a screen draw list with OpenGL 3.3. Create checks the context and has
 * Impl build the programs, static meshes, instance buffers and shadow map; Draw then uploads the
 * frame's instance arrays once and runs the shadow, opaque, decal, transparent and particle passes
 * over them before the screen list. The passes share GL state such as blending, culling, depth
 * writes and the active texture unit, so their order and the state set between them belong
 * together. ReadPixels returns the surface at the size the last Draw used. The context must be
 * current for all of this, including destruction.
 */
#include "platform/render/GlRenderBackend.h"

#include <epoxy/gl.h>

#include <array>
#include <cstddef>

#include "platform/render/GlProgram.h"
#include "platform/render/GlScreenRenderer.h"
#include "platform/render/GlShaders.h"
#include "platform/render/GlTextureCache.h"
#include "platform/render/PrimitiveMeshes.h"

namespace engine {

namespace {
// Must equal kShadowMapTexels in FrameBuilder.cpp, which snaps the shadow projection to texels of
// this size.
constexpr GLsizei kShadowMapSize = 2048;
// Instance attributes of meshes and decals: a model matrix in locations 3..6, a colour in 7.
constexpr GLuint kModelLocation = 3;
constexpr GLuint kColorLocation = 7;
// PointInstanceAttributes uses the stride of MeshInstance for decals as well, so both need the
// same 80 bytes: 64 for the matrix and 16 for the colour.
static_assert(sizeof(MeshInstance) == sizeof(DecalInstance) && sizeof(MeshInstance) == 80);
static_assert(sizeof(ParticleInstance) == 32);

// Plain GL names without a destructor: copies share the same objects, and DeleteMesh must run once
// for each set.
struct MeshBuffers {
  GLuint vertexArray = 0;
  GLuint vertices = 0;
  GLuint indices = 0;
  GLsizei indexCount = 0;
};

// With a buffer bound, GL reads the pointer arguments of attribute and index calls as byte offsets
// into that buffer.
const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Changes the vertex array that is currently bound. A matrix attribute occupies four locations,
// one per column, and a divisor of 1 advances the attributes once per instance rather than per
// vertex.
void EnableInstanceAttributes() {
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(kModelLocation + i);
    glVertexAttribDivisor(kModelLocation + i, 1);
  }
  glEnableVertexAttribArray(kColorLocation);
  glVertexAttribDivisor(kColorLocation, 1);
}

// GL 3.3 has no base instance: each batch points the instance attributes at its first instance.
void PointInstanceAttributes(GLuint buffer, std::size_t firstInstance) {
  // The vertex array to change must be bound already, since it stores these pointers along with
  // the buffer. First instance 3 gives base 240: columns at 240, 256, 272 and 288, colour at 304.
  const std::size_t base = firstInstance * sizeof(MeshInstance);
  const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  for (GLuint i = 0; i < 4; ++i)
    glVertexAttribPointer(kModelLocation + i, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + 16 * i));
  glVertexAttribPointer(kColorLocation, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(MeshInstance, color)));
}

// The instance buffer must have been generated by now but may still be empty, because only its
// name and the offsets are recorded here.
MeshBuffers UploadMesh(const MeshData& mesh, GLuint instanceBuffer) {
  MeshBuffers b;
  glGenVertexArrays(1, &b.vertexArray);
  glGenBuffers(1, &b.vertices);
  glGenBuffers(1, &b.indices);
  glBindVertexArray(b.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, uv)));
  // The vertex array remembers the index buffer binding, so this has to happen while it is bound;
  // the draw calls rely on it and bind no index buffer themselves.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  b.indexCount = static_cast<GLsizei>(mesh.indices.size());
  EnableInstanceAttributes();
  PointInstanceAttributes(instanceBuffer, 0);
  glBindVertexArray(0);
  return b;
}

void DeleteMesh(MeshBuffers& b) {
  glDeleteBuffers(1, &b.vertices);
  glDeleteBuffers(1, &b.indices);
  glDeleteVertexArrays(1, &b.vertexArray);
}

// Replaces the buffer's whole storage but keeps its name, so attribute pointers recorded in vertex
// arrays stay usable. An empty vector leaves an empty buffer.
template <class T>
void Upload(GLuint buffer, const std::vector<T>& data) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.empty() ? nullptr : data.data(),
               GL_STREAM_DRAW);
}

void SetColor3(int location, const Color& c) { glUniform3f(location, c.r, c.g, c.b); }
// GLM stores matrices column by column as GL expects, so no transpose is asked for.
void SetMatrix(int location, const Mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, &m[0][0]); }
}  // namespace

// Owns the GL objects behind the backend. Names start at 0, which the glDelete calls ignore, so an
// Impl whose Init failed halfway can still be destroyed.
struct GlRenderBackend::Impl {
  std::string renderer;
  GlProgram meshProgram, shadowProgram, particleProgram, decalProgram;
  struct {
    int viewProjection, shadowViewProjection, lightDirection, lightColor, ambient, shadowMap, shadowStrength, shadows;
  } mesh{};
  int shadowViewProjection = -1;
  struct {
    int viewProjection, cameraRight, cameraUp, texture;
  } particle{};
  struct {
    int viewProjection, texture;
  } decal{};
  std::array<MeshBuffers, kPrimitiveTypeCount> meshes{};
  // Instanced from decalBuffer, while the entries of `meshes` read instanceBuffer.
  MeshBuffers decalQuad;
  GLuint instanceBuffer = 0, decalBuffer = 0, particleBuffer = 0, cornerBuffer = 0, particleArray = 0;
  GLuint shadowFramebuffer = 0, shadowMap = 0;
  GlTextureCache textures;
  GlScreenRenderer screen;
  // The surface size of the last Draw, used by ReadPixels; 0 until something has been drawn.
  int width = 0, height = 0;

  ~Impl();
  bool Init(std::string& error);
  void InitShadowMap();
  void InitParticles();
  void ShadowPass(const RenderFrame& frame, RenderStats& stats);
  void MeshPass(const RenderFrame& frame, bool transparent, RenderStats& stats);
  void DecalPass(const RenderFrame& frame, RenderStats& stats);
  void ParticlePass(const RenderFrame& frame, RenderStats& stats);
};

GlRenderBackend::Impl::~Impl() {
  for (MeshBuffers& b : meshes) DeleteMesh(b);
  DeleteMesh(decalQuad);
  for (GLuint buffer : {instanceBuffer, decalBuffer, particleBuffer, cornerBuffer}) glDeleteBuffers(1, &buffer);
  glDeleteVertexArrays(1, &particleArray);
  glDeleteFramebuffers(1, &shadowFramebuffer);
  glDeleteTextures(1, &shadowMap);
}

// The || chain stops at the first program that fails, leaving its message in `error`. No buffers
// exist at that point.
bool GlRenderBackend::Impl::Init(std::string& error) {
  if (!meshProgram.Build(gl_shaders::kMeshVertex, gl_shaders::kMeshFragment, error) ||
      !shadowProgram.Build(gl_shaders::kShadowVertex, gl_shaders::kShadowFragment, error) ||
      !particleProgram.Build(gl_shaders::kParticleVertex, gl_shaders::kTexturedFragment, error) ||
      !decalProgram.Build(gl_shaders::kDecalVertex, gl_shaders::kTexturedFragment, error) || !screen.Init(error))
    return false;
  const GlProgram& m = meshProgram;
  // Filled by position: the order must follow the struct's members, or uniforms would silently
  // receive each other's values.
  mesh = {m.Uniform("uViewProjection"), m.Uniform("uShadowViewProjection"),
          m.Uniform("uLightDirection"), m.Uniform("uLightColor"),
          m.Uniform("uAmbient"),        m.Uniform("uShadowMap"),
          m.Uniform("uShadowStrength"), m.Uniform("uShadows")};
  shadowViewProjection = shadowProgram.Uniform("uShadowViewProjection");
  particle = {particleProgram.Uniform("uViewProjection"), particleProgram.Uniform("uCameraRight"),
              particleProgram.Uniform("uCameraUp"), particleProgram.Uniform("uTexture")};
  decal = {decalProgram.Uniform("uViewProjection"), decalProgram.Uniform("uTexture")};

  // Both instance buffers come before the meshes, because UploadMesh records their names in the
  // vertex arrays.
  glGenBuffers(1, &instanceBuffer);
  glGenBuffers(1, &decalBuffer);
  // The array index is the PrimitiveType value, which is how the passes look up a batch's mesh.
  for (int i = 0; i < kPrimitiveTypeCount; ++i)
    meshes[static_cast<std::size_t>(i)] =
        UploadMesh(PrimitiveMeshes::Get(static_cast<PrimitiveType>(i)), instanceBuffer);
  decalQuad = UploadMesh(PrimitiveMeshes::Get(PrimitiveType::Quad), decalBuffer);
  InitShadowMap();
  InitParticles();
  // GL keeps an error until it is read, so one check here covers the setup calls above.
  const GLenum status = glGetError();
  if (status != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(status) + " while setting up the renderer";
    return false;
  }
  return true;
}

void GlRenderBackend::Impl::InitShadowMap() {
  glGenTextures(1, &shadowMap);
  glBindTexture(GL_TEXTURE_2D, shadowMap);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling through a shadow sampler now returns the result of comparing a reference depth with
  // the stored one, and linear filtering blends such results rather than raw depths.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
  // The framebuffer has no colour attachment; in GL 3.3 it would be incomplete if its draw or read
  // buffer still named one.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderBackend::Impl::InitParticles() {
  // Two triangles forming a unit square around the origin, drawn without an index buffer.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &particleArray);
  glGenBuffers(1, &cornerBuffer);
  glGenBuffers(1, &particleBuffer);
  glBindVertexArray(particleArray);
  glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
  // Location 1 and 2 hold per-instance data. ParticlePass sets their pointers for each batch, so
  // here they are only enabled.
  for (GLuint location : {1u, 2u}) {
    glEnableVertexAttribArray(location);
    glVertexAttribDivisor(location, 1);
  }
  glBindVertexArray(0);
}

// Expects the instances to be uploaded already. It ends with the default framebuffer and the
// frame's viewport restored, but leaves culling off, which Draw turns on again before the meshes.
void GlRenderBackend::Impl::ShadowPass(const RenderFrame& frame, RenderStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glEnable(GL_DEPTH_TEST);  // without the test GL writes no depth
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both faces cast, and a slope-scaled offset keeps lit surfaces from shadowing themselves.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  shadowProgram.Use();
  SetMatrix(shadowViewProjection, frame.light.shadowViewProjection);
  for (const MeshBatch& batch : frame.batches) {
    // Transparent meshes throw no shadow, whatever their castShadows flag says.
    if (batch.transparent || !batch.castShadows) continue;
    const MeshBuffers& b = meshes[static_cast<std::size_t>(batch.mesh)];
    glBindVertexArray(b.vertexArray);
    PointInstanceAttributes(instanceBuffer, batch.first);
    glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(batch.count));
    ++stats.shadowDrawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(frame.viewX, frame.viewY, frame.width, frame.height);
}

// Draws either the opaque or the transparent batches; blending, culling and depth writes are up to
// Draw. Batches are drawn in frame order, which keeps the transparent ones sorted from far to
// near.
void GlRenderBackend::Impl::MeshPass(const RenderFrame& frame, bool transparent, RenderStats& stats) {
  meshProgram.Use();
  SetMatrix(mesh.viewProjection, frame.camera.viewProjection);
  SetMatrix(mesh.shadowViewProjection, frame.light.shadowViewProjection);
  const FrameLight& light = frame.light;
  const Vec3 direction = light.direction;
  glUniform3f(mesh.lightDirection, direction.x, direction.y, direction.z);
  // Without a light the scene shows its colours flat.
  SetColor3(mesh.lightColor, light.present ? light.color : Color::Black());
  SetColor3(mesh.ambient, light.present ? light.ambient : Color::White());
  glUniform1f(mesh.shadowStrength, light.shadowStrength);
  glUniform1i(mesh.shadowMap, 1);
  // The shadow map stays on unit 1, and unit 0 is made active again because the decal and particle
  // passes bind their textures without choosing a unit.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap);
  glActiveTexture(GL_TEXTURE0);
  for (const MeshBatch& batch : frame.batches) {
    if (batch.transparent != transparent) continue;
    // Set per batch, since batches in the same pass can differ in whether they receive shadows.
    glUniform1i(mesh.shadows, light.present && light.shadows && batch.receiveShadows ? 1 : 0);
    const MeshBuffers& b = meshes[static_cast<std::size_t>(batch.mesh)];
    glBindVertexArray(b.vertexArray);
    PointInstanceAttributes(instanceBuffer, batch.first);
    glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(batch.count));
    ++stats.drawCalls;
    stats.instances += static_cast<int>(batch.count);
    // Three indices make a triangle: 5 instances of a mesh with 36 indices count as 60. The
    // product is widened to 64 bits before it can overflow.
    stats.triangles += static_cast<std::int64_t>(batch.count) * (b.indexCount / 3);
  }
}

// Runs after the opaque meshes, whose depth the decals are tested against, and before the
// transparent ones, which blend over them.
void GlRenderBackend::Impl::DecalPass(const RenderFrame& frame, RenderStats& stats) {
  if (frame.decalBatches.empty()) return;
  decalProgram.Use();
  SetMatrix(decal.viewProjection, frame.camera.viewProjection);
  glUniform1i(decal.texture, 0);
  // Decals lie on their surface: pulled toward the camera in depth, they win the depth test.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -4.0f);
  glBindVertexArray(decalQuad.vertexArray);
  for (const TexturedBatch& batch : frame.decalBatches) {
    glBindTexture(GL_TEXTURE_2D, textures.Get(batch.texture));
    PointInstanceAttributes(decalBuffer, batch.first);
    glDrawElementsInstanced(GL_TRIANGLES, decalQuad.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.count));
    ++stats.drawCalls;
    stats.instances += static_cast<int>(batch.count);
    stats.triangles += 2 * static_cast<std::int64_t>(batch.count);
  }
  // The offset is global GL state and would otherwise pull the transparent meshes forward too.
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderBackend::Impl::ParticlePass(const RenderFrame& frame, RenderStats& stats) {
  if (frame.particleBatches.empty()) return;
  particleProgram.Use();
  SetMatrix(particle.viewProjection, frame.camera.viewProjection);
  const FrameCamera& c = frame.camera;
  glUniform3f(particle.cameraRight, c.right.x, c.right.y, c.right.z);
  glUniform3f(particle.cameraUp, c.up.x, c.up.y, c.up.z);
  glUniform1i(particle.texture, 0);
  glBindVertexArray(particleArray);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
  const auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
  for (const TexturedBatch& batch : frame.particleBatches) {
    // Each 32-byte instance is read as two groups of four floats: position with size, then colour.
    // A batch starting at particle 10 begins at byte 320.
    const std::size_t base = batch.first * sizeof(ParticleInstance);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, Offset(base));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(ParticleInstance, color)));
    glBindTexture(GL_TEXTURE_2D, textures.Get(batch.texture));
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(batch.count));
    ++stats.drawCalls;
    stats.instances += static_cast<int>(batch.count);
    stats.triangles += 2 * static_cast<std::int64_t>(batch.count);
  }
}

GlRenderBackend::GlRenderBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs the complete Impl type.
GlRenderBackend::~GlRenderBackend() = default;

// Needs a current context. Returns null with the reason in `error` when the version is too low or
// Init fails; in the latter case the partly built Impl is destroyed on the way out.
std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(std::string& error) {
  // epoxy gives the version as major times 10 plus minor, so 3.1 arrives as 31 and the message
  // splits it again.
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  if (const auto* name = glGetString(GL_RENDERER)) impl->renderer = reinterpret_cast<const char*>(name);
  if (!impl->Init(error)) return nullptr;
  return std::unique_ptr<GlRenderBackend>(new GlRenderBackend(std::move(impl)));
}

const std::string& GlRenderBackend::rendererName() const { return impl_->renderer; }

void GlRenderBackend::Draw(const RenderFrame& frame, const ScreenDrawList& screen) {
  stats_ = {};
  Impl& gl = *impl_;
  // A surface size of 0 or less means the view fills the whole surface.
  gl.width = frame.surfaceWidth > 0 ? frame.surfaceWidth : frame.width;
  gl.height = frame.surfaceHeight > 0 ? frame.surfaceHeight : frame.height;
  // glClear obeys the depth mask and the scissor box, so both are reset before anything is
  // cleared.
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  const bool boxed = frame.width < gl.width || frame.height < gl.height;
  if (boxed) {  // the bars beside the view
    glViewport(0, 0, gl.width, gl.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // glClear ignores the viewport; the scissor box is what keeps the background colour out of the
    // bars.
    glScissor(frame.viewX, frame.viewY, frame.width, frame.height);
    glEnable(GL_SCISSOR_TEST);
  }
  glViewport(frame.viewX, frame.viewY, frame.width, frame.height);
  const Color clear = frame.camera.present ? frame.camera.background : Color::Black();
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);  // drawing stays inside the viewport by itself
  if (frame.camera.present) {
    // Uploaded once for the passes below; the shadow pass and both mesh passes read the same
    // instances.
    Upload(gl.instanceBuffer, frame.instances);
    Upload(gl.decalBuffer, frame.decals);
    Upload(gl.particleBuffer, frame.particles);
    if (frame.light.present && frame.light.shadows) gl.ShadowPass(frame, stats_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The world is left-handed and meshes wind counter-clockwise about their outward normals, so
    // seen through the projection their front faces turn clockwise on screen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    gl.MeshPass(frame, false, stats_);
    glEnable(GL_BLEND);
    // Alpha is blended separately so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
    // 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still tested against the opaque depth but write none, so they cannot
    // hide others drawn later.
    glDepthMask(GL_FALSE);
    // Decals and particles show from both sides; culling returns only for the transparent meshes
    // between them.
    glDisable(GL_CULL_FACE);
    gl.DecalPass(frame, stats_);
    glEnable(GL_CULL_FACE);
    gl.MeshPass(frame, true, stats_);
    glDisable(GL_CULL_FACE);
    gl.ParticlePass(frame, stats_);
    glDepthMask(GL_TRUE);
  }
  // The screen list comes last, over the world, and is drawn even without a camera.
  gl.screen.Draw(screen, frame, gl.textures, stats_);
  glBindVertexArray(0);
}

// Returns false before the first Draw. Rows arrive bottom first, as GL reads them.
bool GlRenderBackend::ReadPixels(Image& image) {
  if (impl_->width <= 0 || impl_->height <= 0) return false;
  image.width = impl_->width;
  image.height = impl_->height;
  image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
  GLboolean doubleBuffered = GL_TRUE;
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // With double buffering the finished picture is in the back buffer until the swap, after which
  // its contents are undefined, so this belongs between Draw and the swap.
  glReadBuffer(doubleBuffered ? GL_BACK : GL_FRONT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // The picture is what was shown: opaque, whatever alpha blending left in the buffer.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  // An error still pending from earlier GL calls also makes this false.
  return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
