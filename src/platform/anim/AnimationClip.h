#pragma once
// Clip files, assets/anim/<Name>.clip.json (JSON, comments allowed):
//   {"type": "AnimationClip", "length": 0.8, "loop": true,
//    "bones": {"LeftUpperLeg": {"rotations": [{"time": 0, "rotation": [-30, 0, 0]}, ...],
//                               "positions": [{"time": 0, "position": [0, 1, 0]}, ...]}, ...},
//    "events": [{"time": 0.4, "function": "InvokeEventByIndex", "argument": 2}]}
// Rotations are the bone's local rotation, as Euler degrees [x, y, z] or a quaternion
// {"x", "y", "z", "w"}; positions are its local position in metres. Keys and events are in time
// order within [0, length].
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Asset.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

namespace engine {

struct RotationKey {
  float time = 0.0f;
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

  static void Describe(reflect::TypeBuilder<RotationKey>& type);
};

struct PositionKey {
  float time = 0.0f;
  Vec3 position{0.0f};

  static void Describe(reflect::TypeBuilder<PositionKey>& type);
};

// The keys of one bone. Between keys a rotation turns the shortest way and a position moves in
// a straight line; before the first key and after the last the nearest key holds.
struct BoneCurve {
  std::vector<RotationKey> rotations;
  std::vector<PositionKey> positions;

  Quat SampleRotation(float time) const;  // the identity without keys
  Vec3 SamplePosition(float time) const;  // zero without keys

  static void Describe(reflect::TypeBuilder<BoneCurve>& type);
};

// A call made when playback passes `time`: the operation `function`, with `argument`, of the
// components on the animator's object that take animation events.
struct ClipEvent {
  float time = 0.0f;
  std::string function = "InvokeEventByIndex";
  int argument = 0;

  static void Describe(reflect::TypeBuilder<ClipEvent>& type);
};

// Keyframed local poses of named bones over `length` seconds, and events along the way.
class AnimationClip : public Asset {
 public:
  static void Describe(reflect::TypeBuilder<AnimationClip>& type);

  float length() const { return length_; }
  bool loop() const { return loop_; }
  const std::map<std::string, BoneCurve, std::less<>>& bones() const { return bones_; }
  const BoneCurve* FindCurve(std::string_view bone) const;
  const std::vector<ClipEvent>& events() const { return events_; }

  // The point of the clip a playback stands at after `played` seconds: wrapped into
  // [0, length) when it loops, else held within [0, length].
  float LocalTime(double played, bool loop) const;
  // How far `curve`'s position moves between two points of a playback, whole loops counted.
  Vec3 PositionTravelled(const BoneCurve& curve, double fromPlayed, double toPlayed, bool loop) const;
  // Calls `visit(event)` for each event a playback passes going from `fromPlayed` to `toPlayed`
  // seconds: those after `fromPlayed` (or at it, with `includeFrom`) up to and including
  // `toPlayed`, once per loop. An event at the very end of a looping clip is at its start.
  template <class Visit>
  void ForEachEventPassed(double fromPlayed, double toPlayed, bool loop, bool includeFrom, Visit&& visit) const {
    if (events_.empty() || toPlayed < fromPlayed || length_ <= 0.0f) return;
    if (!loop) {
      fromPlayed = LocalTime(fromPlayed, false);
      toPlayed = LocalTime(toPlayed, false);
    }
    const auto passes = [&](double at) {
      return (at > fromPlayed || (includeFrom && at == fromPlayed)) && at <= toPlayed;
    };
    const long firstLoop = loop ? LoopIndex(fromPlayed) : 0;
    const long lastLoop = loop ? LoopIndex(toPlayed) : 0;
    for (long loopIndex = firstLoop; loopIndex <= lastLoop; ++loopIndex)
      for (const ClipEvent& event : events_)
        if (passes(loop ? static_cast<double>(loopIndex) * length_ + LocalTime(event.time, true) : event.time))
          visit(event);
  }

  // What is wrong with the clip's data, each as "file: /json/path: what"; empty when nothing is.
  std::vector<std::string> Check() const;

 private:
  long LoopIndex(double played) const;

  float length_ = 1.0f;
  bool loop_ = true;
  std::map<std::string, BoneCurve, std::less<>> bones_;
  std::vector<ClipEvent> events_;
};

}  // namespace engine
