/*
 * Small helpers for showing objects, placing nodes, picking points, sharing waits and shortening
 * amounts. They keep no state apart from one process-wide cache of waits, which WaitFor fills on
 * demand. Abbreviate picks the scale and rounds, then leaves the digits to WholeNumber.
 */
#include "framework/Extentions.h"

#include <charconv>
#include <cmath>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"

namespace KORVEL {

namespace {
// A whole number (already rounded).
std::string WholeNumber(double rounded) {
  // Rounding -0.4 gives -0.0, which equals 0.0 here but would otherwise print as "-0".
  if (rounded == 0.0) rounded = 0.0;  // no sign on a zero
  std::array<char, 400> buffer{};     // room for every finite double written in full
  const auto end =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded, std::chars_format::fixed, 0).ptr;
  return std::string(buffer.data(), end);
}
}  // namespace

void Extentions::Show(engine::SceneObject& object) { object.SetActive(true); }
void Extentions::Hide(engine::SceneObject& object) { object.SetActive(false); }
void Extentions::Show(engine::Component& component) { component.sceneObject().SetActive(true); }
void Extentions::Hide(engine::Component& component) { component.sceneObject().SetActive(false); }

engine::Vec3 Extentions::With(const engine::Vec3& v, std::optional<float> x, std::optional<float> y,
                              std::optional<float> z) {
  return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z)};
}

void Extentions::SetPosition(engine::Node& node, const engine::Node& reference) {
  node.SetPosition(reference.position());
  node.SetRotation(reference.rotation());
}

engine::Vec3 Extentions::DirectionTo(const engine::Node& source, const engine::Node& destination) {
  return engine::Normalized(destination.position() - source.position());
}

engine::Vec3 Extentions::RandomPointInBounds(const engine::Bounds3& bounds) {
  const engine::Vec3 min = bounds.min();
  const engine::Vec3 max = bounds.max();
  const float x = engine::Random::Range(min.x, max.x);
  const float y = engine::Random::Range(min.y, max.y);
  const float z = engine::Random::Range(min.z, max.z);
  return {x, y, z};
}

const engine::WaitForSeconds& Extentions::WaitFor(float duration) {
  // The lookup inserts an empty pointer for a new duration, which the next line fills. The cache
  // owns the wait, so the returned reference stays valid as other durations are added.
  std::unique_ptr<engine::WaitForSeconds>& wait = WaitDictionary()[duration];
  if (!wait) wait = std::make_unique<engine::WaitForSeconds>(duration);
  return *wait;
}

Extentions::WaitCache& Extentions::WaitDictionary() {
  static WaitCache cache;
  return cache;
}

std::string Extentions::Abbreviate(double value) {
  // Zero and negative amounts count as small; so does NaN, which fails the comparison.
  const double magnitude = value > 0.0 ? std::trunc(std::log10(value)) : 0.0;
  if (magnitude <= 3.0) return WholeNumber(std::round(value));
  // The magnitude is the power of ten: 15400 has 4, so k is 4 / 3 - 1 = 0 and the suffix "K";
  // 1500000 has 6, so k is 1 and the suffix "M". From 15 up k stays at 3, the last suffix, so 1e15
  // reads "1000T". The test also keeps an infinite magnitude away from the cast to int.
  const int k = magnitude < 15.0 ? static_cast<int>(magnitude) / 3 - 1 : 3;
  static constexpr std::array<double, 4> kScale{1e3, 1e6, 1e9, 1e12};
  const auto index = static_cast<std::size_t>(k);
  return WholeNumber(std::round(value / kScale[index])) + std::string(shortNames[index]);
}

}  // namespace KORVEL
