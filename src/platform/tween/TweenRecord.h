#pragma once
// The records the tween kit keeps for each pooled tween. Internal to the kit.
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenId.h"
#include "platform/tween/TweenUpdate.h"

namespace engine::tween_detail {

// What a tween drives; decides how its start value is read and its value written.
enum class Kind : std::uint8_t {
  FloatRef,      // a float in memory
  FloatValue,    // a float through a getter and setter (or a setter alone, from a given start)
  Vec3Value,     // through a getter and setter
  QuatValue,     // through a getter and setter; slerp, shortest way
  ColorValue,    // through a getter and setter
  NodeVector,    // a node's position, local position or local scale, on the axes of `axes`
  NodeRotation,  // a node's rotation or local rotation; slerp, shortest way
  NodeTurn,      // turns a node about the vertical axis to face a point; a NodeRotation once started
  Jump,          // arcs of a node's position or local position
  Punch,         // a node's local scale swinging around its start value
  Shake,         // a node's local scale shaken around its start value
  Call,          // nothing to drive: a delayed call
  Sequence,      // a timeline of other tweens
};

inline constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

enum class NodeProperty : std::uint8_t { Position, LocalPosition, LocalScale, Rotation, LocalRotation };

enum class Stage : std::uint8_t { Free, Pending, Active, Child, Dead };

namespace flag {
inline constexpr std::uint16_t kStarted = 1 << 0;
inline constexpr std::uint16_t kIgnoreTimeScale = 1 << 1;
inline constexpr std::uint16_t kSpeedBased = 1 << 2;
inline constexpr std::uint16_t kRelative = 1 << 3;
inline constexpr std::uint16_t kFrom = 1 << 4;
inline constexpr std::uint16_t kYoyo = 1 << 5;
inline constexpr std::uint16_t kGivenStart = 1 << 6;  // the start value was given, not read
inline constexpr std::uint16_t kCompleted = 1 << 7;   // reached its end (in this pass, for a sequence's tween)
inline constexpr std::uint16_t kOnUpdate = 1 << 8;    // has an update callback
}  // namespace flag

// The fields the update loop reads for every tween, kept small and contiguous. Floats keep their
// start and end values here too, so that a float tween touches nothing else.
struct Timing {
  float* ref = nullptr;   // FloatRef: the float driven
  float position = 0.0f;  // seconds of updates received, delay included
  float delay = 0.0f;
  float duration = 0.0f;  // of one loop; holds the speed until a speed-based tween starts
  float from = 0.0f;      // FloatRef, FloatValue
  float to = 0.0f;
  std::int32_t loops = 1;  // -1: endless
  std::uint32_t generation = 1;
  std::uint32_t targetSlot = 0;
  std::uint32_t targetGeneration = 0;  // 0: no target to outlive
  std::uint32_t lane = kNone;          // place in its FloatLanes lane, if in one
  std::uint16_t flags = 0;
  Kind kind = Kind::Call;
  Ease ease = kDefaultEase;
  UpdateKind updateKind = UpdateKind::Normal;
  Stage stage = Stage::Free;
  NodeProperty property = NodeProperty::Position;
  std::uint8_t axes = 0b111;  // NodeVector: x, y, z bits of the axes driven
};

// Start and end values of the other kinds, and their parameters. Per kind:
//   values (Vec3, Quat as x y z w, Color as r g b a): from, to
//   Jump: from, to; param = height; count = jumps
//   Punch: from = original scale, to = punch; param = elasticity; count = vibrato
//   Shake: from = original scale, to = strength; param = randomness (degrees); count = vibrato; seed
//   NodeTurn: to = the point to face
//   Sequence: param = timeline time of the last evaluation (-1 before any); count = loop index;
//             from.x = start of the item added last
struct Values {
  Vec4 from{0.0f};
  Vec4 to{0.0f};
  float param = 0.0f;
  std::int32_t count = 0;
  std::uint32_t seed = 0;
};

struct SequenceItem {
  float at = 0.0f;
  std::uint32_t child = kNone;  // kNone: a callback
  std::function<void()> call;
};

template <class T>
struct Access {
  std::function<T()> get;
  std::function<void(T)> set;
};
template <class T>
struct AccessRef {
  std::function<T()> get;
  std::function<void(const T&)> set;
};
using Accessors = std::variant<std::monostate, Access<float>, AccessRef<Vec3>, AccessRef<Quat>, AccessRef<Color>>;

// Everything else: touched only by tweens that use it.
struct Extras {
  TweenId id;
  std::function<void()> onStart;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
  std::function<void()> onKill;
  std::uint32_t callbackEdits = 0;  // bumped by every callback setter
  Accessors access;
  std::vector<SequenceItem> items;  // Sequence: sorted by time, ties in the order added
};

// A place in an update list. Stale once the tween dies (its generation moves on).
struct Entry {
  std::uint32_t index;
  std::uint32_t generation;
};

}  // namespace engine::tween_detail
