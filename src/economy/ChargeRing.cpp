/*
 * Runs one linear tween over elapsed seconds and redraws the ring from it on each update. Start
 * first ends any earlier wait, then hands the action to the tween as its completion callback, so
 * killing the tween in Stop is what withholds it.
 */
#include "economy/ChargeRing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiImage.h"

float ChargeRing::Progress(float elapsed, float total) {
  // The negated test also catches a total that is NaN, since any ordered comparison with NaN is
  // false.
  if (!(total > 0.0f)) return 1.0f;
  if (std::isnan(elapsed)) return 0.0f;
  return std::clamp(elapsed / total, 0.0f, 1.0f);
}

float ChargeRing::FillAt(float progress, Direction direction) {
  const float done = std::clamp(progress, 0.0f, 1.0f);
  return direction == Direction::Fills ? done : 1.0f - done;
}

void ChargeRing::Show(float progress) const {
  if (engine::UiImage* ring = image_.get()) ring->SetFillAmount(FillAt(progress, direction_));
}

void ChargeRing::Start(engine::Component& owner, engine::UiImage* image, float seconds, Direction direction,
                       const std::string& ownerName, std::function<void()> onFull) {
  // Runs while image_ still holds the earlier ring, so that ring goes back to rest before the new
  // one takes over.
  Stop();
  image_ = image;
  direction_ = direction;
  if (!(seconds > 0.0f)) {
    char wait[32];
    std::snprintf(wait, sizeof wait, "%g", static_cast<double>(seconds));
    engine::Log::Warning(ownerName + ": the ring's wait of " + wait +
                         " s is no wait; the ring shows full and its action runs at once.");
    Show(1.0f);
    if (onFull) onFull();
    return;
  }
  Show(0.0f);
  tween_ = engine::Tweens::Float(
               0.0f, seconds, seconds, [this, seconds](float elapsed) { Show(Progress(elapsed, seconds)); }, &owner)
               .SetEase(engine::Ease::Linear)
               .OnComplete(std::move(onFull));
}

void ChargeRing::Stop() {
  if (tween_.IsActive()) tween_.Kill(false);
  tween_ = engine::Tween();
  Show(0.0f);
}
