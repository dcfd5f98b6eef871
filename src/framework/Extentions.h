#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Bounds3.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/routine/Routine.h"

namespace engine {
class Component;
class Node;
class SceneObject;
}  // namespace engine

namespace KORVEL {

// Helpers every part of the game shares: show and hide, a copy with some fields changed, scene
// node helpers, the shared cache of timed waits, the short money format and a random pick.
class Extentions {
 public:
  Extentions() = delete;

  // Suffixes of the short number format: thousands, millions, billions, trillions.
  static constexpr std::array<std::string_view, 4> shortNames{"K", "M", "B", "T"};

  // Show and hide set the object's own active flag.
  static void Show(engine::SceneObject& object);
  static void Hide(engine::SceneObject& object);
  static void Show(engine::Component& component);
  static void Hide(engine::Component& component);

  // A copy with the given components replaced.
  static engine::Vec3 With(const engine::Vec3& v, std::optional<float> x = {}, std::optional<float> y = {},
                           std::optional<float> z = {});

  // Copies the reference's world position, then its world rotation.
  static void SetPosition(engine::Node& node, const engine::Node& reference);
  // Unit vector; the zero vector when the nodes are 1e-5 or less apart.
  static engine::Vec3 DirectionTo(const engine::Node& source, const engine::Node& destination);
  // A point drawn uniformly inside the box, both ends of each axis included, drawn x, then y, then z.
  static engine::Vec3 RandomPointInBounds(const engine::Bounds3& bounds);

  // The one shared wait of `duration` seconds of scaled time, created on first use and kept for
  // the whole process, so that repeated waits allocate nothing. Keys match exactly.
  static const engine::WaitForSeconds& WaitFor(float duration);

  // The short money format: whole numbers below 10,000 (and zero and negative amounts) as they
  // are, larger ones scaled to thousands, millions, billions or trillions and suffixed: 15400 is
  // "15K", 999500 is "1000K", 1500000 is "2M". Halves round away from zero.
  static std::string Abbreviate(double value);

  // A uniformly chosen element; an empty list is a caller fault and gives a default value.
  template <class T>
  static T Random(const std::vector<T>& list) {
    if (list.empty()) {
      engine::Log::Error("Extentions.Random: the list is empty");
      return T{};
    }
    return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
  }

 private:
  using WaitCache = std::unordered_map<float, std::unique_ptr<engine::WaitForSeconds>>;
  static WaitCache& WaitDictionary();
};

}  // namespace KORVEL
