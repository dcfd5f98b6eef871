/*
 * Turns the screen list into one run of vertices per frame and draws it in ranges, one range per
 * batch. Init has to succeed before the first Draw. Draw splits the list, lets AddQuad and AddText
 * append triangles while it records where each batch ends, uploads everything at once, then walks
 * the batches in the same order. The vectors are members, so their capacity carries over between
 * frames.
 */
#include "platform/render/GlScreenRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "platform/render/GlShaders.h"
#include "platform/render/GlTextureCache.h"

namespace engine {

GlScreenRenderer::~GlScreenRenderer() {
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

bool GlScreenRenderer::Init(std::string& error) {
  if (!program_.Build(gl_shaders::kScreenVertex, gl_shaders::kScreenFragment, error)) return false;
  matrixUniform_ = program_.Uniform("uMatrix");
  textureUniform_ = program_.Uniform("uTexture");
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glBindVertexArray(vertexArray_);
  // Bound before the attribute calls because glVertexAttribPointer stores the currently bound
  // array buffer in the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  auto attribute = [stride](GLuint location, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
  };
  attribute(0, 3, offsetof(Vertex, x));
  attribute(1, 2, offsetof(Vertex, u));
  attribute(2, 4, offsetof(Vertex, color));
  attribute(3, 2, offsetof(Vertex, localX));
  // Reads fillKind, fillOrigin, fillClockwise and fillAmount as one four-float attribute, so these
  // members must stay adjacent and in this order in Vertex.
  attribute(4, 4, offsetof(Vertex, fillKind));
  attribute(5, 1, offsetof(Vertex, alphaMask));
  glBindVertexArray(0);
  return true;
}

// Two triangles from corners in the order bottom-left, bottom-right, top-right, top-left.
void GlScreenRenderer::AddCorners(const std::array<Vertex, 4>& c) {
  for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(c[static_cast<std::size_t>(i)]);
}

void GlScreenRenderer::AddQuad(const ScreenQuad& q) {
  const PixelRect& r = q.rect;
  const PixelRect& uv = q.uv;
  const float kind = static_cast<float>(q.fill), origin = static_cast<float>(q.fillOrigin);
  const float clockwise = q.fillClockwise ? 1.0f : 0.0f;
  // sx and sy are 0 or 1 and pick the same relative point in rect and uv: with r.x = 10 and
  // r.width = 40 the right corners land at x = 50. The fill values are equal at all four corners,
  // so interpolation leaves them constant across the quad.
  auto corner = [&](float sx, float sy) {
    return Vertex{r.x + r.width * sx,
                  r.y + r.height * sy,
                  0.0f,
                  uv.x + uv.width * sx,
                  uv.y + uv.height * sy,
                  q.color,
                  sx,
                  sy,
                  kind,
                  origin,
                  clockwise,
                  q.fillAmount,
                  0.0f};
  };
  AddCorners({corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)});
}

namespace {
// Screen pixels per unit of a world-space canvas at the middle of `rect`, from how far apart
// two points one unit apart land on the screen.
float PixelsPerUnit(const Mat4& toClip, const PixelRect& rect, const RenderFrame& frame) {
  const Vec2 middle(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f);
  const Vec4 a = toClip * Vec4(middle, 0.0f, 1.0f);
  const Vec4 up = toClip * Vec4(middle + Vec2(0.0f, 1.0f), 0.0f, 1.0f);
  const Vec4 right = toClip * Vec4(middle + Vec2(1.0f, 0.0f), 0.0f, 1.0f);
  if (a.w <= 0.0f || up.w <= 0.0f || right.w <= 0.0f) return 1.0f;  // behind the camera: drawn nowhere
  const Vec2 half(static_cast<float>(frame.width) * 0.5f, static_cast<float>(frame.height) * 0.5f);
  // Dividing by w gives coordinates from -1 to 1 across the frame, so half the frame size turns
  // them into pixels: in a 1920-wide frame a step of 0.1 is 96 pixels. The larger axis wins, so a
  // canvas seen at a slant gets the scale of its less squeezed direction.
  const Vec2 at = Vec2(a) / a.w * half;
  const float scale =
      std::max(glm::length(Vec2(up) / up.w * half - at), glm::length(Vec2(right) / right.w * half - at));
  return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}
}  // namespace

void GlScreenRenderer::AddText(const ScreenDrawList& list, const ScreenDrawList::TextRun& run, const Mat4* toClip,
                               const RenderFrame& frame) {
  glyphs_.clear();
  if (toClip) {
    ScreenText style = run.style;
    style.rasterScale = PixelsPerUnit(*toClip, style.rect, frame);
    FontAtlas::Default().Layout(list.TextOf(run), style, glyphs_);
  } else {
    FontAtlas::Default().Layout(list.TextOf(run), run.style, glyphs_);
  }
  for (const GlyphQuad& g : glyphs_) {
    auto corner = [&](float x, float y, float u, float v) {
      return Vertex{x, y, 0.0f, u, v, g.color, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    };
    // Skew moves only the top corners, which slants the glyph while its base stays put.
    AddCorners({corner(g.left, g.bottom, g.u0, g.v1), corner(g.right, g.bottom, g.u1, g.v1),
                corner(g.right + g.skew, g.top, g.u1, g.v0), corner(g.left + g.skew, g.top, g.u0, g.v0)});
  }
}

void GlScreenRenderer::Draw(const ScreenDrawList& list, const RenderFrame& frame, GlTextureCache& textures,
                            RenderStats& stats) {
  SplitScreenBatches(list, batches_);
  if (batches_.empty()) return;
  FontAtlas::Default().BeginFrame();
  vertices_.clear();
  batchEnds_.clear();
  for (const ScreenBatch& batch : batches_) {
    const bool world = batch.canvas >= 0;
    const Mat4 toClip =
        world ? frame.camera.viewProjection * list.worldCanvases()[static_cast<std::size_t>(batch.canvas)].model
              : Mat4(1.0f);
    for (std::uint32_t i = batch.firstItem; i < batch.firstItem + batch.itemCount; ++i) {
      const ScreenDrawList::Item& item = list.items()[i];
      if (ScreenItemShowsNothing(list, item)) continue;
      if (item.kind == ScreenDrawList::ItemKind::Quad) {
        AddQuad(list.quads()[item.index]);
      } else {
        AddText(list, list.texts()[item.index], world && frame.camera.present ? &toClip : nullptr, frame);
      }
    }
    // Pushed even when every item was skipped, so batchEnds_ keeps the same indices as batches_.
    // Two quads, then an empty batch, then three glyphs give ends 12, 12 and 30, and the last
    // batch draws 18 vertices starting at 12.
    batchEnds_.push_back(vertices_.size());
  }

  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  program_.Use();
  glUniform1i(textureUniform_, 0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha takes GL_ONE as its source factor so an opaque target stays opaque: 0.5 over 1 gives 0.5
  // + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  const Mat4 screen = glm::ortho(0.0f, static_cast<float>(frame.width), 0.0f, static_cast<float>(frame.height));
  std::size_t begin = 0;
  for (std::size_t b = 0; b < batches_.size(); ++b) {
    const ScreenBatch& batch = batches_[b];
    const std::size_t end = batchEnds_[b];
    const bool world = batch.canvas >= 0;
    if (world && !frame.camera.present) {
      // The skipped batch's vertices are still in the buffer, so begin has to move past them.
      begin = end;
      continue;
    }
    const Mat4 matrix =
        world ? frame.camera.viewProjection * list.worldCanvases()[static_cast<std::size_t>(batch.canvas)].model
              : screen;
    glUniformMatrix4fv(matrixUniform_, 1, GL_FALSE, &matrix[0][0]);
    world ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    // Font() is asked for only after all the frame's text is laid out, so the texture matches the
    // atlas version that layout ended with.
    glBindTexture(GL_TEXTURE_2D,
                  batch.texture == ScreenBatch::kFontTexture ? textures.Font() : textures.Get(batch.texture));
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(begin), static_cast<GLsizei>(end - begin));
    ++stats.drawCalls;
    begin = end;
  }
  // Counts items rather than batches, leaving out the ones that the loops above did not draw.
  for (const ScreenDrawList::Item& item : list.items()) {
    if (ScreenItemShowsNothing(list, item) || (item.canvas >= 0 && !frame.camera.present)) continue;
    ++(item.kind == ScreenDrawList::ItemKind::Quad ? stats.screenQuads : stats.texts);
  }
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace engine
