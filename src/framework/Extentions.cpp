/*
 * Small static helpers for scene objects, vectors, bounds, waits and number texts. Overloads for
 * different argument types mostly hand over to one form that does the work, so a change there
 * reaches the others. The helpers keep no state between calls except the wait cache, which
 * GetMoney in UIManager uses for its pickup interval; the counter's text comes from Abbreviate.
 */
#include "framework/Extentions.h"

#include <charconv>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"

namespace KORVEL {

namespace {
// A whole number (already rounded), padded with zeros to `minDigits` after any sign.
std::string WholeNumber(double rounded, int minDigits) {
  // Minus zero also passes this comparison. Rounding -0.3 produces it, and it would otherwise be
  // written as "-0".
  if (rounded == 0.0) rounded = 0.0;  // no sign on a zero
  std::array<char, 400> buffer{};     // room for every finite double written in full
  // The largest finite double has 309 digits before the point, so with a sign it still fits and
  // the error code needs no check.
  const auto end =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded, std::chars_format::fixed, 0).ptr;
  std::string text(buffer.data(), end);
  const std::size_t digitsAt = text.starts_with('-') ? 1 : 0;
  const auto digits = static_cast<int>(text.size() - digitsAt);
  // Zeros go in behind the sign: -7 with three digits becomes "-007". Infinity and NaN come out as
  // words and are not padded.
  if (std::isfinite(rounded) && digits < minDigits)
    text.insert(digitsAt, static_cast<std::size_t>(minDigits - digits), '0');
  return text;
}

// Appends descendants depth first, each parent before its children; the starting node itself is
// not added.
void CollectBelow(engine::Node& node, std::vector<engine::Node*>& nodes) {
  for (engine::Node* child : node.children()) {
    nodes.push_back(child);
    CollectBelow(*child, nodes);
  }
}
}  // namespace

void Extentions::Show(engine::SceneObject& object) { SetActive(object, true); }
void Extentions::Hide(engine::SceneObject& object) { SetActive(object, false); }
void Extentions::Show(engine::Component& component) { SetActive(component, true); }
void Extentions::Hide(engine::Component& component) { SetActive(component, false); }
bool Extentions::IsActive(const engine::SceneObject& object) { return object.activeSelf(); }
bool Extentions::IsActive(const engine::Component& component) { return component.sceneObject().activeSelf(); }
void Extentions::SetActive(engine::SceneObject& object, bool active) { object.SetActive(active); }
void Extentions::SetActive(engine::Component& component, bool active) { component.sceneObject().SetActive(active); }

engine::Vec2 Extentions::With(const engine::Vec2& v, std::optional<float> x, std::optional<float> y) {
  return {x.value_or(v.x), y.value_or(v.y)};
}

engine::Vec3 Extentions::With(const engine::Vec3& v, std::optional<float> x, std::optional<float> y,
                              std::optional<float> z) {
  return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z)};
}

engine::Color Extentions::With(const engine::Color& c, std::optional<float> r, std::optional<float> g,
                               std::optional<float> b, std::optional<float> a) {
  return {r.value_or(c.r), g.value_or(c.g), b.value_or(c.b), a.value_or(c.a)};
}

engine::Color32 Extentions::With(const engine::Color32& c, std::optional<std::uint8_t> r, std::optional<std::uint8_t> g,
                                 std::optional<std::uint8_t> b, std::optional<std::uint8_t> a) {
  return {r.value_or(c.r), g.value_or(c.g), b.value_or(c.b), a.value_or(c.a)};
}

// Copies the rotation as well as the position; the scale stays as it is.
void Extentions::SetPosition(engine::Node& node, const engine::Node& reference) {
  node.SetPosition(reference.position());
  node.SetRotation(reference.rotation());
}

engine::Node* Extentions::GetChild(const engine::Component& component, int childIndex) {
  return component.node().GetChild(childIndex);
}

// A childless node returns itself, so the reference is valid even then, but it may not be a child.
engine::Node& Extentions::FirstChild(const engine::Component& component) {
  engine::Node& node = component.node();
  return node.childCount() > 0 ? *node.GetChild(0) : node;
}

engine::Node& Extentions::LastChild(const engine::Component& component) {
  engine::Node& node = component.node();
  return node.childCount() > 0 ? *node.GetChild(node.childCount() - 1) : node;
}

// `dampTime` is used as the blend fraction of one call: 0 keeps the present rotation and 1 takes
// the full turn.
void Extentions::RotateToDir(engine::Node& node, const engine::Vec3& lookDir, float dampTime) {
  node.SetRotation(engine::Lerp(node.rotation(), engine::LookRotation(lookDir, engine::axis::up), dampTime));
}

float Extentions::DistanceTo(const engine::Node& source, const engine::Node& destination) {
  return DistanceTo(source, destination.position());
}

float Extentions::DistanceTo(const engine::Node& source, const engine::Vec3& destination) {
  return engine::Distance(source.position(), destination);
}

void Extentions::DistanceTo(const engine::Node& source, const engine::Node& destination, float& result) {
  DistanceTo(source, destination.position(), result);
}

// Writes the squared distance, unlike the overloads that return a value: for an offset of (3, 4,
// 0) they give 5 and this gives 25. Compare it with a squared limit.
void Extentions::DistanceTo(const engine::Node& source, const engine::Vec3& destination, float& result) {
  result = engine::SqrMagnitude(destination - source.position());
}

engine::Vec3 Extentions::DirectionTo(const engine::Node& source, const engine::Node& destination) {
  return DirectionTo(source, destination.position());
}

engine::Vec3 Extentions::DirectionTo(const engine::Node& source, const engine::Vec3& destination) {
  return engine::Normalized(destination - source.position());
}

engine::Bounds3 Extentions::GetBounds(engine::SceneObject& object) {
  std::vector<engine::Node*> below;
  CollectBelow(object.node(), below);
  if (below.empty()) return engine::Bounds3(object.node().position(), engine::Vec3(0.0f));

  engine::Vec3 centre(0.0f);
  for (const engine::Node* node : below) centre += node->position();
  // The box starts as a point at the mean position of the descendants, so that point stays inside
  // the result. Nodes without a renderer or collider shift the mean but add no extent. The
  // object's own renderer is not considered.
  engine::Bounds3 bounds(centre / static_cast<float>(below.size()), engine::Vec3(0.0f));
  for (const engine::Node* node : below) {
    const engine::SceneObject& owner = node->sceneObject();
    // A collider counts only where the node has no renderer.
    if (const auto* renderer = owner.GetComponent<engine::Renderer>()) {
      bounds.Encapsulate(renderer->bounds());
    } else if (const auto* collider = owner.GetComponent<engine::Collider>()) {
      bounds.Encapsulate(collider->bounds());
    }
  }
  return bounds;
}

engine::Vec3 Extentions::RandomPointInBounds(const engine::Bounds3& bounds) {
  const engine::Vec3 min = bounds.min(), max = bounds.max();
  const float x = engine::Random::Range(min.x, max.x);
  const float y = engine::Random::Range(min.y, max.y);
  const float z = engine::Random::Range(min.z, max.z);
  return {x, y, z};
}

void Extentions::PlayIfNotPlaying(engine::AudioSource& source) {
  if (!source.isPlaying()) source.Play();
}

void Extentions::StopAndClear(engine::ParticleEffect& effect, bool withChildren) {
  effect.Stop(withChildren, engine::StopBehavior::StopEmittingAndClear);
}

void Extentions::StopEmmision(engine::ParticleEffect& effect, bool withChildren) {
  effect.Stop(withChildren, engine::StopBehavior::StopEmitting);
}

const engine::WaitForSeconds& Extentions::WaitFor(float duration) {
  // The lookup inserts an empty entry for a new duration, which the next line fills. Equal
  // durations share one wait object, and the pointer keeps its address stable when the cache
  // grows. Each distinct duration adds an entry, so constantly varying values enlarge the cache.
  std::unique_ptr<engine::WaitForSeconds>& wait = WaitDictionary()[duration];
  if (!wait) wait = std::make_unique<engine::WaitForSeconds>(duration);
  return *wait;
}

Extentions::WaitCache& Extentions::WaitDictionary() {
  // Built on the first call, so it is ready even for a caller that runs during static
  // initialisation.
  static WaitCache cache;
  return cache;
}

std::string Extentions::Abbreviate(double value, int minDigits) {
  // Zero and negative amounts count as small; so does NaN, which fails the comparison.
  const double magnitude = value > 0.0 ? std::trunc(std::log10(value)) : 0.0;
  // Amounts with up to four digits are written in full: 9999 has a truncated logarithm of 3 and
  // stays "9999".
  if (magnitude <= 3.0) return WholeNumber(std::round(value), minDigits);
  // Three powers of ten make one step: 12345 has magnitude 4, so k is 4 / 3 - 1 = 0 and the number
  // shown is 12. From 1e15 on, k stays at 3, the last scale, so 2e15 shows 2000 with the last
  // suffix. The test also keeps infinity out of the integer cast.
  const int k = magnitude < 15.0 ? static_cast<int>(magnitude) / 3 - 1 : 3;
  static constexpr std::array<double, 4> kScale{1e3, 1e6, 1e9, 1e12};
  const auto index = static_cast<std::size_t>(k);
  return WholeNumber(std::round(value / kScale[index]), minDigits) + std::string(shortNames[index]);
}

}  // namespace KORVEL
