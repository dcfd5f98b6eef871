/*
 * Supplies the GLSL text that draws lit meshes, the shadow map they sample, particles, decals and
 * screen items. Stages are joined by name: a vertex shader's outputs must match the inputs of the
 * fragment shader it is linked with, in name and type. The shadow pair and the mesh pair must get
 * the same uShadowViewProjection, or the depths compared belong to different places. A mat4
 * attribute fills four locations, so aModel at 3 takes 3 to 6 and the instance colour comes at 7.
 * With 6 of 9 shadow samples lit and a strength of 0.8, Unshadowed gives 0.2 + 0.8 * 0.667, about
 * 0.73.
 */
#include "platform/render/GlShaders.h"

namespace engine::gl_shaders {

// Normals go through the inverse transpose so non-uniformly scaled boxes keep their shading.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uShadowViewProjection;
out vec3 vNormal;
out vec4 vColor;
out vec3 vShadow;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vNormal = transpose(inverse(mat3(aModel))) * aNormal;
  vColor = aColor;
  vec4 shadow = uShadowViewProjection * world;
  vShadow = shadow.xyz / shadow.w * 0.5 + 0.5;
  gl_Position = uViewProjection * world;
}
)";

// Lambert light plus ambient; shadows sampled with 3 x 3 filtered comparisons. Places outside
// the shadow map are lit.
const char* const kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec3 vShadow;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform int uShadows;
out vec4 fragColor;
float Unshadowed() {
  if (uShadows == 0) return 1.0;
  if (any(lessThan(vShadow, vec3(0.0))) || any(greaterThan(vShadow, vec3(1.0)))) return 1.0;
  vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
  float sum = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y) sum += texture(uShadowMap, vec3(vShadow.xy + vec2(x, y) * texel, vShadow.z - 0.0005));
  return mix(1.0, sum / 9.0, uShadowStrength);
}
void main() {
  float diffuse = max(dot(normalize(vNormal), -uLightDirection), 0.0);
  float light = diffuse > 0.0 ? diffuse * Unshadowed() : 0.0;
  fragColor = vec4(vColor.rgb * (uAmbient + uLightColor * light), vColor.a);
}
)";

// Position and model matrix sit at the same locations as in kMeshVertex, so one vertex layout can
// feed both passes; normal and colour have no bearing on depth and are left out.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uShadowViewProjection;
void main() { gl_Position = uShadowViewProjection * aModel * vec4(aPosition, 1.0); }
)";

// Empty on purpose: the depth test writes the depth by itself, and the shadow pass has no colour
// output.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// A camera-facing square per particle: the corner spans the camera's right and up axes.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPositionSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec3 world = aPositionSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * aPositionSize.w;
  vUv = aCorner + 0.5;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Reads the uv at location 2 and skips the normal at 1, keeping to the mesh layout with its
// per-instance matrix and colour. Its outputs match kParticleVertex, so both can link with
// kTexturedFragment.
const char* const kDecalVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * aModel * vec4(aPosition, 1.0);
}
)";

// Multiplies tint and texel, alpha included, so a white texture leaves the plain vertex colour.
const char* const kTexturedFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// Screen items: positions in pixels (or canvas units for world canvases) through uMatrix.
// aLocal is the point's place in its quad (0..1), for fills; aFill is (kind, origin,
// clockwise, amount) as FillKind and FillOrigin number them; aAlphaMask 1 reads the texture's
// red channel as coverage (the font atlas).
const char* const kScreenVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aFill;
layout(location = 5) in float aAlphaMask;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec4 vFill;
flat out float vAlphaMask;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vFill = aFill;
  vAlphaMask = aAlphaMask;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// Kinds and origins arrive as floats, so 0.5 is added before the cast to round them. Kind 0 or an
// amount of 1 keeps the whole quad; kinds 2 and 3 cut along y and x, and other kinds sweep an
// angle around the centre. For kind 3, origin 1 and amount 0.25, points with x below 0.75 go,
// leaving the right quarter. A clockwise sweep from origin 2 with 0.25 keeps the top right
// quadrant: a point straight left turns by -90 degrees, which mod makes 270, beyond the 90
// allowed.
const char* const kScreenFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec4 vFill;
flat in float vAlphaMask;
uniform sampler2D uTexture;
out vec4 fragColor;
const float kPi = 3.14159265359;
bool CutByFill() {
  int kind = int(vFill.x + 0.5);
  int origin = int(vFill.y + 0.5);
  float amount = vFill.w;
  if (kind == 0 || amount >= 1.0) return false;
  if (kind == 2) return origin == 2 ? vLocal.y < 1.0 - amount : vLocal.y > amount;
  if (kind == 3) return origin == 1 ? vLocal.x < 1.0 - amount : vLocal.x > amount;
  vec2 p = vLocal - 0.5;
  float start = origin == 0 ? -0.5 * kPi : origin == 1 ? 0.0 : origin == 2 ? 0.5 * kPi : kPi;
  float angle = atan(p.y, p.x);
  float turned = vFill.z > 0.5 ? start - angle : angle - start;
  return mod(turned, 2.0 * kPi) > amount * 2.0 * kPi;
}
void main() {
  if (CutByFill()) discard;
  vec4 texel = texture(uTexture, vUv);
  fragColor = vAlphaMask > 0.5 ? vec4(vColor.rgb, vColor.a * texel.r) : vColor * texel;
}
)";

}  // namespace engine::gl_shaders
