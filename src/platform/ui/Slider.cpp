/*
 * Keeps a number within a range and mirrors it in a fill element. Value changes from code and from
 * the pointer meet in Set, which clamps, redraws the fill and optionally notifies. Pointer input
 * is first turned into a share of the slider's world rectangle, then into a value. Changes to the
 * range, direction or fill element redraw the fill even when the value stays the same.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiImage.h"

namespace engine {

namespace {

bool Vertical(Slider::Direction direction) {
  return direction == Slider::Direction::BottomToTop || direction == Slider::Direction::TopToBottom;
}

bool Reversed(Slider::Direction direction) {
  return direction == Slider::Direction::RightToLeft || direction == Slider::Direction::TopToBottom;
}

}  // namespace

void Slider::SetRange(float minValue, float maxValue) {
  minValue_ = std::min(minValue, maxValue);
  maxValue_ = std::max(minValue, maxValue);
  Set(value_, true);
  ShowValue();
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
}

float Slider::Clamped(float value) const {
  // Bounds read from a file may come reversed.
  const float clamped = std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
  return wholeNumbers_ ? std::round(clamped) : clamped;
}

// Loaded data bypasses the setters, so the value is clamped here, without running onValueChanged.
void Slider::OnCreate() {
  value_ = Clamped(value_);
  ShowValue();
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float value, bool notify) {
  const float next = Clamped(value);
  // Compared after clamping, so dragging on past an end of the range does not notify again.
  if (next == value_) return;
  value_ = next;
  ShowValue();
  if (notify) onValueChanged.Invoke();
}

float Slider::normalizedValue() const {
  // Avoids dividing by zero for an empty range; a reversed range also reads as 0.
  if (maxValue_ <= minValue_) return 0.0f;
  return (value_ - minValue_) / (maxValue_ - minValue_);
}

void Slider::SetNormalizedValue(float share) { SetValue(minValue_ + (maxValue_ - minValue_) * Clamp01(share)); }

void Slider::SetDirection(Direction direction) {
  direction_ = direction;
  ShowValue();
}

void Slider::SetFillRect(RectTransform* fill) {
  fillRect_ = fill;
  ShowValue();
}

void Slider::ShowValue() {
  RectTransform* fill = fillRect_.get();
  if (!fill) return;
  const float share = normalizedValue();
  UiImage* image = fill->sceneObject().GetComponent<UiImage>();
  if (image && image->type() == UiImage::Type::Filled) {
    image->SetFillAmount(share);
    return;
  }
  // Only the anchors along the slider's axis change; the other axis keeps its own. A share of 0.25
  // spans 0 to 0.25, or 0.75 to 1 when reversed.
  const int axis = Vertical(direction_) ? 1 : 0;
  Vec2 low = fill->anchorMin();
  Vec2 high = fill->anchorMax();
  low[axis] = Reversed(direction_) ? 1.0f - share : 0.0f;
  high[axis] = Reversed(direction_) ? 1.0f : share;
  fill->SetAnchors(low, high);
}

void Slider::OnPointerDown(const PointerEvent& event) {
  Selectable::OnPointerDown(event);
  SetFromPointer(event.position);
}

void Slider::OnPointerDrag(const PointerEvent& event) { SetFromPointer(event.position); }

void Slider::SetFromPointer(const Vec2& pixel) {
  const RectTransform* area = sceneObject().GetComponent<RectTransform>();
  if (!area) return;
  const PixelRect box = area->worldRect();
  const bool vertical = Vertical(direction_);
  const float length = vertical ? box.height : box.width;
  if (length <= 0.0f) return;
  // With a box starting at 100 and 200 long, pixel 150 gives 0.25, or 0.75 when reversed. Pixels
  // beyond the box are clamped by SetNormalizedValue.
  float share = vertical ? (pixel.y - box.y) / length : (pixel.x - box.x) / length;
  if (Reversed(direction_)) share = 1.0f - share;
  SetNormalizedValue(share);
}

void Slider::Describe(reflect::TypeBuilder<Slider>& type) {
  type.Base<Selectable>()
      .Field("minValue", &Slider::minValue_)
      .Field("maxValue", &Slider::maxValue_)
      .Field("wholeNumbers", &Slider::wholeNumbers_)
      .Field("value", &Slider::value_)
      .Field("direction", &Slider::direction_)
      .Field("fillRect", &Slider::fillRect_)
      .Field("onValueChanged", &Slider::onValueChanged);
}

}  // namespace engine
