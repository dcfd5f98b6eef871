/*
 * Moves tweens along their time and writes the resulting values to their targets. Advance adds a
 * frame's delta and calls Goto, which waits out the delay, runs Start once, and then either shows
 * the current value or goes through Finish. Start settles the start and end values that Apply
 * mixes, so it has to come first. User code can run at many of these steps, so the bool and
 * Progress results carry the news of a dead tween back up, and callers then leave the record
 * alone.
 */
#include "platform/tween/TweenPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/tween/EaseCurves.h"
#include "platform/tween/NodeShapes.h"
#include "platform/tween/SequenceTimeline.h"

namespace engine::tween_detail {

namespace {

float Distance(const Timing& t, const Values& v) {
  switch (t.kind) {
    case Kind::FloatRef:
    case Kind::FloatValue:
      return std::fabs(t.to - t.from);
    case Kind::Vec3Value:
    case Kind::Jump:
      return engine::Distance(Xyz(v.from), Xyz(v.to));
    case Kind::NodeVector: {
      Vec3 d = Xyz(v.to) - Xyz(v.from);
      // Axes the tween does not drive must not lengthen it: an offset of (3, 4, 12) with only x
      // and y driven counts as 5, not 13.
      for (int i = 0; i < 3; ++i)
        if (!(t.axes & (1 << i))) d[i] = 0.0f;
      return Magnitude(d);
    }
    case Kind::QuatValue:
    case Kind::NodeRotation:
      return Angle(ToQuat(v.from), ToQuat(v.to));
    case Kind::ColorValue:
      return glm::length(v.to - v.from);
    default:
      return -1.0f;  // no distance: the duration stays as given
  }
}

// Offsets the end by the start; rotations turn further by the end.
void MakeRelative(Timing& t, Values& v) {
  switch (t.kind) {
    case Kind::QuatValue:
    case Kind::NodeRotation:
      // The right factor of a quaternion product applies first: the start rotation, then the
      // offset. Swapping them would turn about the rotated axes instead.
      v.to = FromQuat(ToQuat(v.to) * ToQuat(v.from));
      break;
    case Kind::FloatRef:
    case Kind::FloatValue:
      t.to += t.from;
      break;
    case Kind::Vec3Value:
    case Kind::ColorValue:
    case Kind::NodeVector:
    case Kind::Jump:
      v.to += v.from;
      break;
    default:
      break;
  }
}

// Whether start and end may be swapped for SetFrom. Punch and Shake keep the original scale in
// `from` and a strength in `to`, so a swap would make the strength the base scale; calls and
// sequences have no values to swap.
bool Reversible(Kind kind) {
  return kind != Kind::Punch && kind != Kind::Shake && kind != Kind::Call && kind != Kind::Sequence;
}

// Turns seconds since the delay into the eased fraction to show. With a yoyo of duration 2 at
// local 2.5, cycle is 1.25, the loop is 1 and odd, and the remaining 0.25 is mirrored to 0.75.
// Mirroring comes before easing, so the way back retraces the same curve.
float Fraction(const Timing& t, float local) {
  if (t.duration <= 0.0f) return 1.0f;
  float cycle = local / t.duration;
  if (t.loops != 1) {
    const float loop = std::floor(cycle);
    cycle -= loop;
    if ((t.flags & flag::kYoyo) && static_cast<std::int64_t>(loop) % 2 != 0) cycle = 1.0f - cycle;
  }
  return ease_curves::Evaluate(t.ease, cycle);
}

// An even number of yoyo loops ends back at the start value. The result skips the ease curve, so
// Mix lands exactly on one of the two values.
float EndFraction(const Timing& t) { return (t.flags & flag::kYoyo) && t.loops % 2 == 0 ? 0.0f : 1.0f; }

// Negative for endless loops, so callers check `loops` before they compare against it.
float FullLength(const Timing& t) { return t.duration * static_cast<float>(t.loops); }

std::int32_t CurrentLoop(const Timing& t) {
  if (!(t.flags & flag::kStarted) || t.duration <= 0.0f) return 0;
  // Counted from zero: with delay 1, duration 2 and position 6, five seconds have played and the
  // loop is 2.
  return static_cast<std::int32_t>(std::floor(std::max(0.0f, t.position - t.delay) / t.duration));
}

}  // namespace

bool TweenPlayer::TargetAlive(std::uint32_t index) const {
  const Timing& t = store_.timing(index);
  return t.targetGeneration == 0 || handles::Resolve(t.targetSlot, t.targetGeneration) != nullptr;
}

void TweenPlayer::Advance(std::uint32_t index, float delta) {
  Timing& t = store_.timing(index);
  if (!TargetAlive(index)) {
    // Retiring directly runs no callback, neither OnComplete nor OnKill.
    store_.Retire(index);
    return;
  }
  float position = t.position + delta;
  if (t.loops < 0 && t.duration > 0.0f && position - t.delay >= 2.0f * t.duration) {
    // Endless loops: drop two whole loops at a time (keeping the yoyo direction) so that the
    // position keeps its precision.
    position -= 2.0f * t.duration;
    // The stored loop index has to move back with the position, or the timeline would take the new
    // position for an earlier loop. It may go negative: passing from 1.9 to 2.1 loops leaves
    // position 0.1 and index -1.
    if (t.kind == Kind::Sequence) store_.values(index).count -= 2;
  }
  // Completed leaves the tween alive, so Kill still has to run OnKill and retire it. Dead means
  // that it was already retired on the way.
  if (Goto(index, position) == Progress::Completed) Kill(index, false);
}

// One call can cover the whole life of a tween: a step past both delay and duration starts it,
// shows its end and completes it.
Progress TweenPlayer::Goto(std::uint32_t index, float position) {
  const std::uint32_t generation = store_.timing(index).generation;
  {
    Timing& t = store_.timing(index);
    t.position = position;
    if (position < t.delay - kTimeTolerance) return Progress::Running;
    if (!(t.flags & flag::kStarted) && !Start(index)) return Progress::Dead;
  }
  // Fetched again because Start may run user code that creates tweens, which can grow the storage
  // and move the records.
  const Timing& t = store_.timing(index);
  const float local = std::max(0.0f, position - t.delay);
  if (t.loops >= 0 && local >= FullLength(t) - kTimeTolerance) return Finish(index);
  const bool notify = t.flags & flag::kOnUpdate;
  if (!Show(index, local)) return Progress::Dead;
  if (notify && !Notify(index, &Extras::onUpdate)) return Progress::Dead;
  return store_.IsLive(index, generation) ? Progress::Running : Progress::Dead;
}

Progress TweenPlayer::Finish(std::uint32_t index) {
  const Timing& t = store_.timing(index);
  // A sequence needs the real time up to which its timeline plays; other kinds pass -1 to get the
  // exact end value.
  if (!Show(index, t.kind == Kind::Sequence ? FullLength(t) : -1.0f)) return Progress::Dead;
  if ((store_.timing(index).flags & flag::kOnUpdate) && !Notify(index, &Extras::onUpdate)) return Progress::Dead;
  // Set before OnComplete runs, so that a Kill(true) from inside that callback does not complete
  // the tween a second time.
  store_.timing(index).flags |= flag::kCompleted;
  if (!Notify(index, &Extras::onComplete)) return Progress::Dead;
  return Progress::Completed;
}

// `local` < 0 shows the end.
bool TweenPlayer::Show(std::uint32_t index, float local) {
  const Timing& t = store_.timing(index);
  const std::uint32_t generation = t.generation;
  if (t.kind == Kind::Sequence) {
    SequenceTimeline timeline(store_, *this);
    return timeline.PlayTo(index, local);
  }
  Apply(index, local < 0.0f ? EndFraction(t) : Fraction(t, local));
  return store_.IsLive(index, generation);
}

void TweenPlayer::Pose(std::uint32_t index, float position) {
  Timing& t = store_.timing(index);
  // A tween that has not started has not read its start value yet, so there is nothing to pose.
  if (!(t.flags & flag::kStarted) || !TargetAlive(index)) return;
  t.position = position;
  const float local = std::max(0.0f, position - t.delay);
  if (t.kind == Kind::Sequence) {
    SequenceTimeline timeline(store_, *this);
    timeline.PoseAt(index, std::min(local, t.duration));
    return;
  }
  // The same end test as in Goto, so a pose at the end shows the exact end value.
  Apply(index, t.loops >= 0 && local >= FullLength(t) - kTimeTolerance ? EndFraction(t) : Fraction(t, local));
}

// The order of steps matters. Relative is resolved before From: a start of 2 and a given 3 become
// 2 to 5, then 5 to 2. The speed comes last, as it needs the final distance: 3 units at speed 6
// take 0.5 seconds.
bool TweenPlayer::Start(std::uint32_t index) {
  const std::uint32_t generation = store_.timing(index).generation;
  // Set before any user code, so that a Goto nested in a getter or in OnStart, as through
  // Kill(true), does not start the tween again.
  store_.timing(index).flags |= flag::kStarted;
  ReadStart(index);
  if (!store_.IsLive(index, generation)) return false;
  Timing& t = store_.timing(index);
  Values& v = store_.values(index);
  if (t.flags & flag::kRelative) MakeRelative(t, v);
  if ((t.flags & flag::kFrom) && Reversible(t.kind)) {
    std::swap(t.from, t.to);
    std::swap(v.from, v.to);
  }
  if (t.flags & flag::kSpeedBased) {
    const float distance = Distance(t, v);
    // A speed of zero or less gives duration 0, which finishes the tween at once unless it is
    // endless. Kinds without a distance keep the given number as seconds.
    if (distance >= 0.0f) t.duration = t.duration > 0.0f ? distance / t.duration : 0.0f;
  }
  return Notify(index, &Extras::onStart);
}

void TweenPlayer::ReadStart(std::uint32_t index) {
  Timing& t = store_.timing(index);
  Values& v = store_.values(index);
  Extras& x = store_.extras(index);
  switch (t.kind) {
    case Kind::FloatRef:
      t.from = *t.ref;
      return;
    case Kind::FloatValue: {
      if (t.flags & flag::kGivenStart) return;
      // The getter may create tweens and so move the records, hence the value is held in a local
      // and the record looked up afterwards. The getters below follow the same rule.
      const float start = std::get<Access<float>>(x.access).get();
      store_.timing(index).from = start;
      return;
    }
    case Kind::Vec3Value: {
      const Vec3 start = std::get<AccessRef<Vec3>>(x.access).get();
      store_.values(index).from = FromXyz(start);
      return;
    }
    case Kind::QuatValue: {
      const Quat start = std::get<AccessRef<Quat>>(x.access).get();
      store_.values(index).from = FromQuat(start);
      return;
    }
    case Kind::ColorValue: {
      const Color start = std::get<AccessRef<Color>>(x.access).get();
      store_.values(index).from = FromColor(start);
      return;
    }
    case Kind::Call:
    case Kind::Sequence:
      return;
    default:
      break;
  }
  Node* node = NodeOf(t);
  if (!node) return;
  switch (t.kind) {
    case Kind::NodeVector:
    case Kind::Jump:
      v.from = FromXyz(ReadVector(*node, t.property));
      break;
    case Kind::NodeRotation:
      v.from = FromQuat(ReadRotation(*node, t.property));
      break;
    case Kind::NodeTurn:
      v.from = FromQuat(node->rotation());
      // The facing is worked out once, here. From then on the tween is a plain rotation, which is
      // why Distance and Apply have no work for NodeTurn.
      v.to = FromQuat(FacingAboutVertical(*node, Xyz(v.to)));
      t.kind = Kind::NodeRotation;
      t.property = NodeProperty::Rotation;
      break;
    case Kind::Shake:
      // Drawn once per start, so all frames of one shake use the same seed.
      v.seed = NextShakeSeed();
      [[fallthrough]];
    case Kind::Punch:
      v.from = FromXyz(node->localScale());
      break;
    default:
      break;
  }
}

void TweenPlayer::Apply(std::uint32_t index, float e) {
  const Timing& t = store_.timing(index);
  const Values& v = store_.values(index);
  switch (t.kind) {
    case Kind::FloatRef:
      *t.ref = Mix(t.from, t.to, e);
      return;
    case Kind::FloatValue:
      // A setter may kill its own tween; the caller's guard keeps this function object alive until
      // the call returns.
      std::get<Access<float>>(store_.extras(index).access).set(Mix(t.from, t.to, e));
      return;
    case Kind::Vec3Value:
      std::get<AccessRef<Vec3>>(store_.extras(index).access).set(Xyz(Mix(v.from, v.to, e)));
      return;
    case Kind::QuatValue:
      std::get<AccessRef<Quat>>(store_.extras(index).access).set(SlerpValues(v, e));
      return;
    case Kind::ColorValue:
      std::get<AccessRef<Color>>(store_.extras(index).access).set(ToColor(Mix(v.from, v.to, e)));
      return;
    case Kind::Call:
    case Kind::Sequence:
    case Kind::NodeTurn:
      return;
    default:
      break;
  }
  Node* node = NodeOf(t);
  if (!node) return;
  switch (t.kind) {
    case Kind::NodeVector:
      WriteVector(*node, t.property, t.axes, Xyz(Mix(v.from, v.to, e)));
      break;
    case Kind::NodeRotation:
      WriteRotation(*node, t.property, SlerpValues(v, e));
      break;
    case Kind::Jump:
      // A jump moves all three axes, whatever `axes` holds.
      WriteVector(*node, t.property, 0b111, JumpPoint(v, e));
      break;
    case Kind::Punch:
      // Built on the stored start scale and not on the node's current one, so the swings do not
      // add up from frame to frame.
      node->SetLocalScale(Xyz(v.from) + Xyz(v.to) * PunchWave(v, e));
      break;
    case Kind::Shake:
      node->SetLocalScale(Xyz(v.from) + ShakeOffset(v, e));
      break;
    default:
      break;
  }
}

bool TweenPlayer::Notify(std::uint32_t index, std::function<void()> Extras::*callback) {
  const std::uint32_t generation = store_.timing(index).generation;
  Extras& x = store_.extras(index);
  if (!(x.*callback)) return true;
  // Called from a local so that the callback may replace itself; put back unless it did.
  const std::uint32_t edits = x.callbackEdits;
  std::function<void()> call = std::move(x.*callback);
  // A moved-from function has an unspecified state; clearing it makes a nested Notify find no
  // callback.
  x.*callback = nullptr;
  call();
  // Must come before the callback is put back, since a dead record is waiting to be cleared.
  if (!store_.IsLive(index, generation)) return false;
  if (x.callbackEdits == edits) x.*callback = std::move(call);
  return true;
}

void TweenPlayer::Kill(std::uint32_t index, bool complete) {
  // Tweens inside a sequence are left alone; they are retired together with it.
  if (!store_.IsTopLevel(index)) return;
  store_.Unlane(index);
  if (!TargetAlive(index)) {
    store_.Retire(index);
    return;
  }
  const std::uint32_t generation = store_.timing(index).generation;
  Timing& t = store_.timing(index);
  if (complete && !(t.flags & flag::kCompleted)) {
    // An endless tween never reaches an end, so it is cut to finish with the loop it is in: in
    // loop 2, counted from zero, `loops` becomes 3.
    if (t.loops < 0) t.loops = CurrentLoop(t) + 1;
    // Infinity passes any delay and length, so a tween still waiting is started first and its
    // OnStart runs too. On Dead, user code has already ended the tween and nothing is left to do.
    if (Goto(index, std::numeric_limits<float>::infinity()) == Progress::Dead) return;
  }
  if (!store_.IsLive(index, generation)) return;
  Extras& x = store_.extras(index);
  // Taken out before Retire, which may clear the extras, and called after it, so that the handle
  // is already inert inside OnKill.
  std::function<void()> onKill = std::move(x.onKill);
  x.onKill = nullptr;
  store_.Retire(index);
  if (onKill) onKill();
}

}  // namespace engine::tween_detail
