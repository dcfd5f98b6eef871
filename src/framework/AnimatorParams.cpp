/*
 * Turns parameter names into the integer ids that CachedAnimator's setters take. The texts have to
 * match the names in the animator's own data, because a hash can be made from a misspelt name too.
 */
#include "framework/AnimatorParams.h"

#include "platform/anim/Animator.h"

namespace KORVEL {

// A new parameter needs its declaration in the struct and a definition here; with the declaration
// alone, code that uses it does not link.
const int AnimatorParams::Move = engine::Animator::StringToHash("Move");
const int AnimatorParams::Start = engine::Animator::StringToHash("Start");
const int AnimatorParams::Fall = engine::Animator::StringToHash("Fall");
const int AnimatorParams::Hang = engine::Animator::StringToHash("Hang");
const int AnimatorParams::Climb = engine::Animator::StringToHash("Climb");
const int AnimatorParams::Jump = engine::Animator::StringToHash("Jump");
const int AnimatorParams::Throw = engine::Animator::StringToHash("Throw");
const int AnimatorParams::Sit = engine::Animator::StringToHash("Sit");
const int AnimatorParams::CannonFire = engine::Animator::StringToHash("CannonFire");
const int AnimatorParams::CannonKnock = engine::Animator::StringToHash("CannonKnock");
const int AnimatorParams::Wave = engine::Animator::StringToHash("Wave");
const int AnimatorParams::Dance = engine::Animator::StringToHash("Dance");

}  // namespace KORVEL
