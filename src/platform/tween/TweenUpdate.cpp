#include "platform/tween/TweenUpdate.h"

// Placeholder until the tween kit lands; replaced by the kit's own update.
namespace engine::Tweens {
void Update(UpdateKind, float, float) {}
}  // namespace engine::Tweens
