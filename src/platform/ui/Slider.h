#pragma once
#include <array>
#include <utility>

#include "platform/core/Ref.h"
#include "platform/scene/CallbackList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace engine {

namespace reflect {
template <class T>
class TypeBuilder;
template <class E>
struct EnumNames;
}  // namespace reflect

// A value between a minimum and a maximum, shown by a fill element and set by dragging across
// the slider's rectangle. A fill element with a filled image shows the value as the image's
// fill amount; any other fill element is stretched by its anchors along the direction.
// `onValueChanged` runs after each change of the value; its calls read value().
class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  static void Describe(reflect::TypeBuilder<Slider>& type);

  CallbackList onValueChanged;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  // The value is clamped into the new range (which runs onValueChanged when that moves it).
  void SetRange(float minValue, float maxValue);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool whole);

  float value() const { return value_; }
  // Clamped to the range (and rounded with whole numbers).
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float normalizedValue() const;
  void SetNormalizedValue(float share);

  Direction direction() const { return direction_; }
  void SetDirection(Direction direction);
  RectTransform* fillRect() const { return fillRect_.get(); }
  void SetFillRect(RectTransform* fill);

  void OnCreate() override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerDrag(const PointerEvent& event) override;

 private:
  float Clamped(float value) const;
  void Set(float value, bool notify);
  void SetFromPointer(const Vec2& pixel);
  void ShowValue();

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> fillRect_;
};

}  // namespace engine

template <>
struct engine::reflect::EnumNames<engine::Slider::Direction> {
  static constexpr std::array<std::pair<const char*, engine::Slider::Direction>, 4> values{{
      {"LeftToRight", engine::Slider::Direction::LeftToRight},
      {"RightToLeft", engine::Slider::Direction::RightToLeft},
      {"BottomToTop", engine::Slider::Direction::BottomToTop},
      {"TopToBottom", engine::Slider::Direction::TopToBottom},
  }};
};
