#pragma once

namespace engine {

// When a tween advances: with the per-frame updates, on the physics step, or after the late hooks.
enum class UpdateKind { Normal, Physics, Late };

namespace Tweens {
// Advances every tween of `kind`; called by the world in its frame order.
void Update(UpdateKind kind, float deltaTime, float unscaledDeltaTime);
}  // namespace Tweens

}  // namespace engine
