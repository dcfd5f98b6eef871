/*
 * Turns an image's settings into one textured or plain quad on the draw list. Draw resolves the
 * sprite name to a texture id, shrinks the rectangle if the aspect is to be kept, and adds the
 * fill settings for filled images. The id is cached until SetSprite changes the name.
 */
#include "platform/ui/UiImage.h"

#include <algorithm>

#include "platform/core/Math.h"
#include "platform/reflect/Type.h"
#include "platform/render/TextureLibrary.h"

namespace engine {

namespace {

// The smaller scale makes the sprite fit both ways, and the spare space is split evenly. A 100 by
// 50 sprite in a 200 by 200 area scales by 2 to 200 by 100, moved up by 50. Empty sizes return the
// area as is, which avoids dividing by zero.
PixelRect FitAspect(const PixelRect& area, const Vec2& spriteSize) {
  if (spriteSize.x <= 0.0f || spriteSize.y <= 0.0f || area.width <= 0.0f || area.height <= 0.0f) return area;
  const float scale = std::min(area.width / spriteSize.x, area.height / spriteSize.y);
  const float width = spriteSize.x * scale;
  const float height = spriteSize.y * scale;
  return {area.x + (area.width - width) * 0.5f, area.y + (area.height - height) * 0.5f, width, height};
}

FillKind KindOf(UiImage::FillMethod method) {
  switch (method) {
    case UiImage::FillMethod::Horizontal:
      return FillKind::Horizontal;
    case UiImage::FillMethod::Vertical:
      return FillKind::Vertical;
    case UiImage::FillMethod::Radial360:
      return FillKind::Radial360;
  }
  return FillKind::None;
}

FillOrigin OriginFor(UiImage::FillMethod method, FillOrigin origin) {
  switch (method) {
    case UiImage::FillMethod::Horizontal:
      return origin == FillOrigin::Right ? FillOrigin::Right : FillOrigin::Left;
    case UiImage::FillMethod::Vertical:
      return origin == FillOrigin::Top ? FillOrigin::Top : FillOrigin::Bottom;
    case UiImage::FillMethod::Radial360:
      return origin;
  }
  return origin;
}

}  // namespace

void UiImage::SetSprite(std::string sprite) {
  sprite_ = std::move(sprite);
  // Zero marks the id as not looked up, so the next Texture call searches for the new name.
  texture_ = 0;
}

std::uint32_t UiImage::Texture() const {
  if (texture_ == 0 && !sprite_.empty()) texture_ = TextureLibrary::Find(sprite_);
  return texture_;
}

void UiImage::SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }

void UiImage::Draw(ScreenDrawList& list, const Placement& placement) const {
  ScreenQuad quad;
  quad.rect = placement.rect;
  quad.color = Tinted(placement.tint);
  quad.texture = Texture();
  // If the library has no picture for the id, the quad keeps the full rectangle.
  if (preserveAspect_)
    if (const TextureImage* picture = TextureLibrary::Get(quad.texture))
      quad.rect =
          FitAspect(placement.rect, Vec2(static_cast<float>(picture->width), static_cast<float>(picture->height)));
  if (type_ == Type::Filled) {
    quad.fill = KindOf(fillMethod_);
    quad.fillOrigin = OriginFor(fillMethod_, fillOrigin_);
    quad.fillClockwise = fillClockwise_;
    // Clamped again because reflection writes the field without going through SetFillAmount.
    quad.fillAmount = Clamp01(fillAmount_);
  }
  list.AddQuad(quad);
}

void UiImage::Describe(reflect::TypeBuilder<UiImage>& type) {
  type.Base<Graphic>()
      .Field("sprite", &UiImage::sprite_)
      .Field("type", &UiImage::type_)
      .Field("fillMethod", &UiImage::fillMethod_)
      .Field("fillOrigin", &UiImage::fillOrigin_)
      .Field("fillClockwise", &UiImage::fillClockwise_)
      .Field("fillAmount", &UiImage::fillAmount_)
      .Field("preserveAspect", &UiImage::preserveAspect_);
}

}  // namespace engine
