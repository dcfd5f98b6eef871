/*
 * Samples keyframed bone curves, turns playback time into clip time and checks clip data. Playback
 * time may run past the clip's length: LocalTime wraps or clamps it, and LoopIndex counts the
 * whole loops that the wrapping drops, so that PositionTravelled can add them back. Sampling
 * relies on keys in time order and does not test for it; Check reports keys that break the order.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/reflect/Type.h"

namespace engine {

namespace {

// The value of `keys` at `time`, mixing the two keys around it.
template <class Key, class Value, class Mix>
Value Sample(const std::vector<Key>& keys, float time, Value Key::*value, Value none, Mix mix) {
  if (keys.empty()) return none;
  // These two returns hold the end keys and also guard the search below: past them, time lies
  // strictly between the first and last key, so the search finds neither begin nor end and
  // stepping back one key is valid.
  if (time <= keys.front().time) return keys.front().*value;
  if (time >= keys.back().time) return keys.back().*value;
  // Finds the first key later than time. With keys at 0, 0.4 and 0.8, time 0.5 lies between the
  // last two and mixes them at (0.5 - 0.4) / 0.4 = 0.25. Where two inner keys share a time, the
  // later one applies from that time on.
  const auto after =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& key) { return t < key.time; });
  const Key& before = *(after - 1);
  const float span = after->time - before.time;
  return mix(before.*value, (*after).*value, span > 0.0f ? (time - before.time) / span : 1.0f);
}

std::string Seconds(float value) {
  std::ostringstream text;
  text << value << " s";
  return text.str();
}

std::string Fault(const std::string& file, const std::string& path, const std::string& what) {
  return (file.empty() ? std::string("(clip made in code)") : file) + ": " + path + ": " + what;
}

// Faults of keys that leave [0, length] or go back in time.
template <class Key>
void CheckTimes(const std::vector<Key>& keys, float length, const std::string& file, const std::string& path,
                std::vector<std::string>& faults) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string at = path + "/" + std::to_string(i) + "/time";
    // Written as a negated test so that a NaN time is reported too. A key outside the range gets
    // this fault only, not the order fault as well; equal times pass both tests.
    if (!(keys[i].time >= 0.0f && keys[i].time <= length)) {
      faults.push_back(Fault(file, at, "outside the clip's " + Seconds(length)));
    } else if (i > 0 && keys[i].time < keys[i - 1].time) {
      faults.push_back(Fault(file, at, "earlier than the one before; keep them in time order"));
    }
  }
}

}  // namespace

namespace {
// Seconds; the longest clip is a few seconds of dance.
constexpr reflect::Range kClipSeconds{0, 600};
}  // namespace

void RotationKey::Describe(reflect::TypeBuilder<RotationKey>& type) {
  type.Field("time", &RotationKey::time, kClipSeconds).Field("rotation", &RotationKey::rotation);
}

void PositionKey::Describe(reflect::TypeBuilder<PositionKey>& type) {
  type.Field("time", &PositionKey::time, kClipSeconds).Field("position", &PositionKey::position);
}

void BoneCurve::Describe(reflect::TypeBuilder<BoneCurve>& type) {
  type.Field("rotations", &BoneCurve::rotations).Field("positions", &BoneCurve::positions);
}

void ClipEvent::Describe(reflect::TypeBuilder<ClipEvent>& type) {
  type.Field("time", &ClipEvent::time, kClipSeconds)
      .Field("function", &ClipEvent::function)
      .Field("argument", &ClipEvent::argument);
}

void AnimationClip::Describe(reflect::TypeBuilder<AnimationClip>& type) {
  type.Field("length", &AnimationClip::length_, kClipSeconds)
      .Field("loop", &AnimationClip::loop_)
      .Field("bones", &AnimationClip::bones_)
      .Field("events", &AnimationClip::events_);
}

Quat BoneCurve::SampleRotation(float time) const {
  return Sample(rotations, time, &RotationKey::rotation, IdentityQuat(),
                [](const Quat& a, const Quat& b, float t) { return Slerp(a, b, t); });
}

Vec3 BoneCurve::SamplePosition(float time) const {
  return Sample(positions, time, &PositionKey::position, Vec3(0.0f),
                [](const Vec3& a, const Vec3& b, float t) { return LerpUnclamped(a, b, t); });
}

const BoneCurve* AnimationClip::FindCurve(std::string_view bone) const {
  // The map's transparent comparison lets a string_view be looked up without building a string.
  // The returned pointer refers into the map, so it lasts only as long as that entry.
  const auto found = bones_.find(bone);
  return found != bones_.end() ? &found->second : nullptr;
}

float AnimationClip::LocalTime(double played, bool loop) const {
  if (length_ <= 0.0f) return 0.0f;
  if (!loop) return static_cast<float>(std::clamp(played, 0.0, static_cast<double>(length_)));
  // For a length of 0.8, 2.0 s played gives 0.4. fmod keeps the sign of its first argument, so
  // -0.2 stays negative and the next line lifts it to 0.6.
  const double wrapped = std::fmod(played, static_cast<double>(length_));
  return static_cast<float>(wrapped < 0.0 ? wrapped + length_ : wrapped);
}

Vec3 AnimationClip::PositionTravelled(const BoneCurve& curve, double fromPlayed, double toPlayed, bool loop) const {
  if (!loop || length_ <= 0.0f)
    return curve.SamplePosition(LocalTime(toPlayed, false)) - curve.SamplePosition(LocalTime(fromPlayed, false));
  // A looping position carries on from where the last loop ended, so each whole loop adds the
  // distance from the first key to the last.
  const Vec3 perLoop = curve.SamplePosition(length_) - curve.SamplePosition(0.0f);
  // Position as if the loops were laid end to end. For a bone moving evenly from 0 to 1 m in 0.8
  // s, going from 0.6 s to 1.0 s gives (0.25 + 1) - 0.75 = 0.5 m, where the wrapped samples alone
  // would give -0.5 m.
  const auto unwrapped = [&](double played) {
    return curve.SamplePosition(LocalTime(played, true)) + perLoop * static_cast<float>(LoopIndex(played));
  };
  return unwrapped(toPlayed) - unwrapped(fromPlayed);
}

// Rounds down, not toward zero, to match LocalTime: -0.2 s of a 0.8 s clip is loop -1 at 0.6 s.
// Callers rule out a length of 0 before the division.
long AnimationClip::LoopIndex(double played) const { return static_cast<long>(std::floor(played / length_)); }

std::vector<std::string> AnimationClip::Check() const {
  std::vector<std::string> faults;
  const std::string& file = assetPath();
  if (!(length_ > 0.0f)) {
    faults.push_back(Fault(file, "/length", "a clip lasts longer than 0 s"));
    // Stops here because the time checks below measure against the length and would add a fault
    // for nearly every key.
    return faults;
  }
  for (const auto& [bone, curve] : bones_) {
    const std::string path = "/bones/" + reflect::ReadContext::Escape(bone);
    if (bone.empty()) faults.push_back(Fault(file, path, "a bone needs a name"));
    CheckTimes(curve.rotations, length_, file, path + "/rotations", faults);
    CheckTimes(curve.positions, length_, file, path + "/positions", faults);
  }
  CheckTimes(events_, length_, file, "/events", faults);
  for (std::size_t i = 0; i < events_.size(); ++i)
    if (events_[i].function.empty())
      faults.push_back(Fault(file, "/events/" + std::to_string(i) + "/function", "an event needs an operation"));
  return faults;
}

}  // namespace engine
