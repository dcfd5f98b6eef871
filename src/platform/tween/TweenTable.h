#pragma once
#include "platform/core/Object.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenOptions.h"

// The option-table front of the tween kit: one call with a table of settings by name, over the
// same pooled tweens. Every tween made here carries its target's identity as its id, so Stop (or
// Tweens::Kill with that identity) ends them. An unknown name, a value of the wrong type or a
// missing required option is logged as an error and no tween starts (the handle is inert).
//
// Options every operation reads:
//   "time"            number, seconds (default 1)
//   "speed"           number: units (degrees for RotateTo) per second, in place of "time"
//   "delay"           number, seconds (default 0)
//   "easetype"        an Ease or its name ("linear", "easeOutBack"...); default kDefaultEase
//   "ignoretimescale" bool (default false)
//   "looptype"        "none", "loop" or "pingpong" (endless loops)
//   "onstart", "oncomplete"   function<void()>
//   "onupdate"        function<void()>; for ValueTo also function<void(float)>, handed the value
// MoveTo: "position" (Vec3, required), "islocal" (bool). RotateTo: "rotation" (Euler degrees,
// required), "islocal". ScaleTo: "scale" (Vec3, required). ValueTo: "from" and "to" (numbers, required).
namespace engine::TweenTable {

// This front's own default ease, for tweens that name none.
inline constexpr Ease kDefaultEase = Ease::InOutQuad;

Tween MoveTo(SceneObject& target, const TweenOptions& options);
Tween RotateTo(SceneObject& target, const TweenOptions& options);
Tween ScaleTo(SceneObject& target, const TweenOptions& options);
// A number from "from" to "to"; `owner` gives the id and the liveness.
Tween ValueTo(Object& owner, const TweenOptions& options);
// Kills every tween on `target` (without completing them); returns how many.
int Stop(const Object& target);

}  // namespace engine::TweenTable
