#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/ui/Graphic.h"

namespace engine {

namespace reflect {
template <class T>
class TypeBuilder;
template <class E>
struct EnumNames;
}  // namespace reflect

// A picture (or a plain colour rectangle) in its element's rectangle: the image of the user
// interface (render/Image.h is a picture's pixels). A filled image shows only
// `fillAmount` of itself: a pie turning from its origin (Radial360), or a band growing from the
// bottom or top (Vertical) or the left or right (Horizontal; Bottom and Top count as Left there,
// and Left and Right count as Bottom for Vertical).
class UiImage : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  static void Describe(reflect::TypeBuilder<UiImage>& type);

  UiImage() : Graphic(true) {}

  // A picture of the texture library ("Circle"); empty, or a name it does not know, for a plain
  // colour rectangle.
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string sprite);
  Type type() const { return type_; }
  void SetType(Type type) { type_ = type; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { fillMethod_ = method; }
  FillOrigin fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(FillOrigin origin) { fillOrigin_ = origin; }
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // clamped to [0, 1]
  // Fits the sprite into the rectangle without stretching it.
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool preserve) { preserveAspect_ = preserve; }

  void Draw(ScreenDrawList& list, const Placement& placement) const override;

 private:
  std::uint32_t Texture() const;

  std::string sprite_;
  mutable std::uint32_t texture_ = 0;  // found once: library ids never change
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  FillOrigin fillOrigin_ = FillOrigin::Bottom;
  bool fillClockwise_ = true;
  float fillAmount_ = 1.0f;
  bool preserveAspect_ = false;
};

}  // namespace engine

template <>
struct engine::reflect::EnumNames<engine::UiImage::Type> {
  static constexpr std::array<std::pair<const char*, engine::UiImage::Type>, 2> values{{
      {"Simple", engine::UiImage::Type::Simple},
      {"Filled", engine::UiImage::Type::Filled},
  }};
};

template <>
struct engine::reflect::EnumNames<engine::UiImage::FillMethod> {
  static constexpr std::array<std::pair<const char*, engine::UiImage::FillMethod>, 3> values{{
      {"Horizontal", engine::UiImage::FillMethod::Horizontal},
      {"Vertical", engine::UiImage::FillMethod::Vertical},
      {"Radial360", engine::UiImage::FillMethod::Radial360},
  }};
};

template <>
struct engine::reflect::EnumNames<engine::FillOrigin> {
  static constexpr std::array<std::pair<const char*, engine::FillOrigin>, 4> values{{
      {"Bottom", engine::FillOrigin::Bottom},
      {"Right", engine::FillOrigin::Right},
      {"Top", engine::FillOrigin::Top},
      {"Left", engine::FillOrigin::Left},
  }};
};
