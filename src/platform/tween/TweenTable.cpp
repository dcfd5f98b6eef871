/*
 * Turns a table of named options into one pooled tween. Each entry point has Parse look the names
 * up in kKnown and gather the values in a Settings, checks its required options, makes the tween
 * through Tweens with Length as the duration argument, and lets Configure apply the shared
 * settings and the target's id. Parsing and checking come before the tween is made, so a bad table
 * logs one error and returns an empty handle without taking a pool record. Stop finds tweens by
 * the id that Configure sets.
 */
#include "platform/tween/TweenTable.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"

namespace engine::TweenTable {

namespace {

// The operations that read an option, as bits.
constexpr std::uint8_t kMove = 1;
constexpr std::uint8_t kRotate = 2;
constexpr std::uint8_t kScale = 4;
constexpr std::uint8_t kValue = 8;
constexpr std::uint8_t kAll = kMove | kRotate | kScale | kValue;

enum class Field : std::uint8_t {
  Time,
  Speed,
  Delay,
  EaseType,
  IgnoreTimeScale,
  LoopType,
  OnStart,
  OnUpdate,
  OnComplete,
  Position,
  Rotation,
  Scale,
  IsLocal,
  From,
  To,
};

// A row applies when its name equals the lowercased option name and its bits overlap the calling
// operation's bit, so names here must be lowercase. "islocal" holds 1 | 2 = 3: RotateTo (2) finds
// it, while ScaleTo gets 3 & 4 = 0 and reports an unknown option.
struct Known {
  std::string_view name;
  Field field;
  std::uint8_t operations;
};

constexpr std::array<Known, 15> kKnown = {{
    {"time", Field::Time, kAll},
    {"speed", Field::Speed, kAll},
    {"delay", Field::Delay, kAll},
    {"easetype", Field::EaseType, kAll},
    {"ignoretimescale", Field::IgnoreTimeScale, kAll},
    {"looptype", Field::LoopType, kAll},
    {"onstart", Field::OnStart, kAll},
    {"onupdate", Field::OnUpdate, kAll},
    {"oncomplete", Field::OnComplete, kAll},
    {"position", Field::Position, kMove},
    {"rotation", Field::Rotation, kRotate},
    {"scale", Field::Scale, kScale},
    {"islocal", Field::IsLocal, kMove | kRotate},
    {"from", Field::From, kValue},
    {"to", Field::To, kValue},
}};

// What one table asked for. Plain members start at the default for an absent option; the optional
// ones are those whose absence must be told apart from a given value.
struct Settings {
  float time = 1.0f;
  std::optional<float> speed;
  float delay = 0.0f;
  Ease ease = kDefaultEase;
  bool ignoreTimeScale = false;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  std::function<void()> onStart, onUpdate, onComplete;
  std::function<void(float)> onValue;
  std::optional<Vec3> vector;
  bool local = false;
  std::optional<float> from, to;
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char comes first because std::tolower is undefined for negative values,
  // which a plain char can hold for non-ASCII bytes.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Accepts a double or an int, so a caller may write 2 or 2.0; anything else gives nullopt.
std::optional<float> Number(const TweenOptions::Value& value) {
  if (const double* d = std::get_if<double>(&value)) return static_cast<float>(*d);
  if (const int* i = std::get_if<int>(&value)) return static_cast<float>(*i);
  return std::nullopt;
}

std::optional<Ease> EaseOf(const TweenOptions::Value& value) {
  if (const Ease* e = std::get_if<Ease>(&value)) return *e;
  if (const std::string* s = std::get_if<std::string>(&value)) return ParseEase(*s);
  return std::nullopt;
}

// Sets the loop count and type together: -1 stands for endless, 1 for a single run. The name is
// matched in any letter case; an unknown name or a non-string leaves the settings as they were.
bool LoopsOf(const TweenOptions::Value& value, Settings& s) {
  const std::string* text = std::get_if<std::string>(&value);
  if (!text) return false;
  const std::string name = Lower(*text);
  if (name == "none") {
    s.loops = 1;
  } else if (name == "loop" || name == "pingpong") {
    s.loops = -1;
    s.loopType = name == "loop" ? LoopType::Restart : LoopType::Yoyo;
  } else {
    return false;
  }
  return true;
}

// Needs exactly the type of `into`, with no conversion: an int 1 is refused for a bool. On failure
// `into` keeps its value.
template <class T>
bool Take(const TweenOptions::Value& value, T& into) {
  if (const T* v = std::get_if<T>(&value)) {
    into = *v;
    return true;
  }
  return false;
}

// Stores one option; false when the value has the wrong type.
bool Read(Field field, const TweenOptions::Value& value, Settings& s) {
  switch (field) {
    case Field::Time:
      // A value that is not a number becomes -1 and so fails the same test as a negative one; 0
      // passes.
      return (s.time = Number(value).value_or(-1.0f)) >= 0.0f;
    case Field::Speed:
      return (s.speed = Number(value)).has_value();
    case Field::Delay:
      return (s.delay = Number(value).value_or(-1.0f)) >= 0.0f;
    case Field::From:
      return (s.from = Number(value)).has_value();
    case Field::To:
      return (s.to = Number(value)).has_value();
    case Field::EaseType: {
      const std::optional<Ease> ease = EaseOf(value);
      if (ease) s.ease = *ease;
      return ease.has_value();
    }
    case Field::IgnoreTimeScale:
      return Take(value, s.ignoreTimeScale);
    case Field::IsLocal:
      return Take(value, s.local);
    case Field::LoopType:
      return LoopsOf(value, s);
    case Field::OnStart:
      return Take(value, s.onStart);
    case Field::OnComplete:
      return Take(value, s.onComplete);
    case Field::OnUpdate:
      // Both callback signatures are accepted here because the operation is not known at this
      // point; Parse refuses the float form for all but ValueTo.
      return Take(value, s.onUpdate) || Take(value, s.onValue);
    case Field::Position:
    case Field::Rotation:
    case Field::Scale: {
      // Read into a plain Vec3 first: Take deduces the type it looks for from its target, and the
      // optional member would make it look for an optional.
      Vec3 v;
      if (!Take(value, v)) return false;
      s.vector = v;
      return true;
    }
  }
  return false;
}

void Fail(std::string_view operation, const std::string& why) {
  Log::Error("TweenTable." + std::string(operation) + ": " + why + "; the tween is not started.");
}

// Stops at the first bad option and drops what was gathered, so callers get either complete
// settings or nullopt with the reason already logged.
std::optional<Settings> Parse(std::string_view operation, std::uint8_t op, const TweenOptions& options) {
  Settings s;
  for (const auto& [name, value] : options.options()) {
    const std::string key = Lower(name);
    // Name and operation are tested together, so an option that belongs to another operation, such
    // as "position" given to ScaleTo, is reported as unknown.
    const auto known = std::find_if(kKnown.begin(), kKnown.end(),
                                    [&](const Known& k) { return k.name == key && (k.operations & op); });
    if (known == kKnown.end()) {
      Fail(operation, "unknown option \"" + name + "\"");
      return std::nullopt;
    }
    if (!Read(known->field, value, s)) {
      Fail(operation, "option \"" + name + "\" has a value of the wrong type or range");
      return std::nullopt;
    }
  }
  if (op != kValue && s.onValue) {
    Fail(operation, "option \"onupdate\" takes no value here");
    return std::nullopt;
  }
  return s;
}

// Passes `present` through after logging, so a chain of checks joined by || stops at the first
// missing option and logs only that one.
bool Require(std::string_view operation, bool present, std::string_view name) {
  if (!present) Fail(operation, "the option \"" + std::string(name) + "\" is missing");
  return present;
}

// Moves the callbacks out of `s`, so the settings must not be used for them afterwards. The speed
// flag must agree with Length, which has already put the speed where the duration goes.
Tween Configure(Tween tween, const Object& target, Settings& s) {
  if (s.speed) tween.SetSpeedBased();
  return tween.SetDelay(s.delay)
      .SetEase(s.ease)
      .SetUpdate(UpdateKind::Normal, s.ignoreTimeScale)
      .SetLoops(s.loops, s.loopType)
      .SetId(target)
      .OnStart(std::move(s.onStart))
      .OnUpdate(std::move(s.onUpdate))
      .OnComplete(std::move(s.onComplete));
}

// The speed wins when both are given: "time" 2 with "speed" 5 gives 5, read as units per second
// once Configure has marked the tween speed based.
float Length(const Settings& s) { return s.speed ? *s.speed : s.time; }

}  // namespace

Tween MoveTo(SceneObject& target, const TweenOptions& options) {
  std::optional<Settings> s = Parse("MoveTo", kMove, options);
  // The test of `s` must stay first, since Require's argument dereferences it.
  if (!s || !Require("MoveTo", s->vector.has_value(), "position")) return {};
  Node& node = target.node();
  const Tween tween =
      s->local ? Tweens::LocalMove(node, *s->vector, Length(*s)) : Tweens::Move(node, *s->vector, Length(*s));
  return Configure(tween, target, *s);
}

Tween RotateTo(SceneObject& target, const TweenOptions& options) {
  std::optional<Settings> s = Parse("RotateTo", kRotate, options);
  if (!s || !Require("RotateTo", s->vector.has_value(), "rotation")) return {};
  Node& node = target.node();
  const Tween tween =
      s->local ? Tweens::LocalRotate(node, *s->vector, Length(*s)) : Tweens::Rotate(node, *s->vector, Length(*s));
  return Configure(tween, target, *s);
}

Tween ScaleTo(SceneObject& target, const TweenOptions& options) {
  std::optional<Settings> s = Parse("ScaleTo", kScale, options);
  if (!s || !Require("ScaleTo", s->vector.has_value(), "scale")) return {};
  return Configure(Tweens::Scale(target.node(), *s->vector, Length(*s)), target, *s);
}

Tween ValueTo(Object& owner, const TweenOptions& options) {
  std::optional<Settings> s = Parse("ValueTo", kValue, options);
  if (!s || !Require("ValueTo", s->from.has_value(), "from") || !Require("ValueTo", s->to.has_value(), "to")) return {};
  // A do-nothing setter stands in when no float callback was given, so the tween has something to
  // call. An "onupdate" without a parameter travels separately, through Configure.
  std::function<void(float)> onValue = s->onValue ? std::move(s->onValue) : [](float) {};
  return Configure(Tweens::Float(*s->from, *s->to, Length(*s), std::move(onValue), &owner), owner, *s);
}

// Uses Kill's default of not completing, so OnComplete does not run.
int Stop(const Object& target) { return Tweens::Kill(TweenId(target)); }

}  // namespace engine::TweenTable
