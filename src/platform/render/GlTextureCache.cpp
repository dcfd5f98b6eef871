/*
 * Creates GL textures on demand and keeps them until the cache is destroyed. Get and Font compare
 * a stored version with the source's current one and call Upload only when they differ; both fall
 * back to White when there is no usable picture. An upload leaves its texture bound on the active
 * unit, so callers bind what they need afterwards.
 */
#include "platform/render/GlTextureCache.h"

#include <epoxy/gl.h>

#include "platform/render/FontAtlas.h"
#include "platform/render/TextureLibrary.h"

namespace engine {

namespace {
// Glyphs are rasterised at the size they are drawn, so the font needs no smaller levels (which
// would also blur neighbouring glyphs of the atlas into each other).
GLuint Upload(GLuint name, int width, int height, GLenum format, const std::uint8_t* pixels, bool mipmaps = true) {
  if (!name) glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // Rows are tightly packed: a one-channel row 5 pixels wide is 5 bytes, but the default alignment
  // of 4 would step 8.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLint internal = format == GL_RED ? GL_R8 : GL_RGBA8;
  glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return name;
}
}  // namespace

GlTextureCache::~GlTextureCache() {
  for (const Entry& e : entries_)
    if (e.name) glDeleteTextures(1, &e.name);
  if (white_) glDeleteTextures(1, &white_);
  if (font_) glDeleteTextures(1, &font_);
}

unsigned GlTextureCache::White() {
  if (!white_) {
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    white_ = Upload(0, 1, 1, GL_RGBA, pixel);
  }
  return white_;
}

unsigned GlTextureCache::Get(std::uint32_t id) {
  const TextureImage* image = TextureLibrary::Get(id);
  if (!image || image->width <= 0 || image->height <= 0) return White();
  // Ids start at 1, so id 5 needs five entries and uses index 4. New entries hold name 0, which
  // makes Upload generate a texture; later uploads reuse that name.
  if (entries_.size() < id) entries_.resize(id);
  Entry& entry = entries_[id - 1];
  if (entry.version != image->version) {
    entry.name = Upload(entry.name, image->width, image->height, GL_RGBA, image->rgba.data());
    entry.version = image->version;
  }
  return entry.name;
}

unsigned GlTextureCache::Font() {
  const FontAtlas& atlas = FontAtlas::Default();
  if (!atlas.loaded()) return White();
  if (!font_ || fontVersion_ != atlas.version()) {
    font_ = Upload(font_, atlas.width(), atlas.height(), GL_RED, atlas.pixels().data(), false);
    fontVersion_ = atlas.version();
  }
  return font_;
}

}  // namespace engine
