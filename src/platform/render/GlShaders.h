#pragma once

namespace engine::gl_shaders {

// GLSL 3.30 sources of the GL backend's programs. Vertex attribute locations are fixed in the
// sources and mirrored by the backend's vertex layouts.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kParticleVertex;
extern const char* const kDecalVertex;
extern const char* const kTexturedFragment;
extern const char* const kScreenVertex;
extern const char* const kScreenFragment;

}  // namespace engine::gl_shaders
