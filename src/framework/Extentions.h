#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <ranges>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Bounds3.h"
#include "platform/core/Color.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/routine/Routine.h"

namespace engine {
class AudioSource;
class Component;
class Node;
class ParticleEffect;
class SceneObject;
}  // namespace engine

namespace KORVEL {

// A list of scene objects or components held by pointer or by handle.
template <class List>
concept ObjectList = std::ranges::input_range<const List&> && requires(std::ranges::range_reference_t<const List&> e) {
  *e;
  static_cast<bool>(e);
};

// Helpers every part of the game shares: show and hide, copies with some fields changed, scene
// node helpers, the shared cache of timed waits, the short money format and copy-on-change lists.
class Extentions {
 public:
  Extentions() = delete;

  // Suffixes of the short number format: thousands, millions, billions, trillions.
  static constexpr std::array<std::string_view, 4> shortNames{"K", "M", "B", "T"};

  // Show and hide set the object's own active flag. List forms go from first to last and skip
  // elements that are empty (destroyed).
  static void Show(engine::SceneObject& object);
  static void Hide(engine::SceneObject& object);
  static void Show(engine::Component& component);
  static void Hide(engine::Component& component);
  template <ObjectList List>
  static void Show(const List& list) {
    SetEachActive(list, true);
  }
  template <ObjectList List>
  static void Hide(const List& list) {
    SetEachActive(list, false);
  }
  static bool IsActive(const engine::SceneObject& object);
  static bool IsActive(const engine::Component& component);

  // Copies with the given components replaced.
  static engine::Vec2 With(const engine::Vec2& v, std::optional<float> x = {}, std::optional<float> y = {});
  static engine::Vec3 With(const engine::Vec3& v, std::optional<float> x = {}, std::optional<float> y = {},
                           std::optional<float> z = {});
  static engine::Color With(const engine::Color& c, std::optional<float> r = {}, std::optional<float> g = {},
                            std::optional<float> b = {}, std::optional<float> a = {});
  static engine::Color32 With(const engine::Color32& c, std::optional<std::uint8_t> r = {},
                              std::optional<std::uint8_t> g = {}, std::optional<std::uint8_t> b = {},
                              std::optional<std::uint8_t> a = {});

  // Copies the reference's world position, then its world rotation.
  static void SetPosition(engine::Node& node, const engine::Node& reference);
  // nullptr when `childIndex` is out of range.
  static engine::Node* GetChild(const engine::Component& component, int childIndex);
  // The component's own node when it has no children.
  static engine::Node& FirstChild(const engine::Component& component);
  static engine::Node& LastChild(const engine::Component& component);
  // Moves the world rotation the fraction `dampTime` of the way towards looking along `lookDir`
  // (up is world up), interpolating linearly.
  static void RotateToDir(engine::Node& node, const engine::Vec3& lookDir, float dampTime);
  static float DistanceTo(const engine::Node& source, const engine::Node& destination);
  static float DistanceTo(const engine::Node& source, const engine::Vec3& destination);
  // The squared distance, for comparisons that need no square root.
  static void DistanceTo(const engine::Node& source, const engine::Node& destination, float& result);
  static void DistanceTo(const engine::Node& source, const engine::Vec3& destination, float& result);
  // Unit vector; the zero vector when the points are 1e-5 or less apart.
  static engine::Vec3 DirectionTo(const engine::Node& source, const engine::Node& destination);
  static engine::Vec3 DirectionTo(const engine::Node& source, const engine::Vec3& destination);
  // The box around the renderers (or, on nodes without one, the colliders) of every node below
  // the object, inactive ones included, grown from the mean of their positions. An object with
  // no nodes below gets an empty box at its own position.
  static engine::Bounds3 GetBounds(engine::SceneObject& object);
  // Draws x, then y, then z, each with both ends included.
  static engine::Vec3 RandomPointInBounds(const engine::Bounds3& bounds);

  static void PlayIfNotPlaying(engine::AudioSource& source);
  // Stops emitting and removes the live particles.
  static void StopAndClear(engine::ParticleEffect& effect, bool withChildren = true);
  // Stops emitting and lets the live particles finish.
  static void StopEmmision(engine::ParticleEffect& effect, bool withChildren = true);

  // The one shared wait of `duration` seconds of scaled time, created on first use and kept for
  // the whole process, so that repeated waits allocate nothing. Keys match exactly.
  static const engine::WaitForSeconds& WaitFor(float duration);

  // The short money format: whole numbers below 10,000 (and zero and negative amounts) as they
  // are, larger ones scaled to thousands, millions, billions or trillions and suffixed: 15400 is
  // "15K", 999500 is "1000K", 1500000 is "2M". Halves round away from zero. `minDigits` pads the
  // number with leading zeros.
  static std::string Abbreviate(double value, int minDigits = 1);

  // Copy-on-change lists: each returns a new list and leaves the original as it was. A call that
  // does not fit the list (an index out of range, a Remove whose item does not occur exactly
  // once) is a caller fault: it logs an error and returns an unchanged copy.
  template <class T>
  static std::vector<T> Add(const std::vector<T>& array, const T& item) {
    std::vector<T> copy = array;
    copy.push_back(item);
    return copy;
  }
  template <class T>
  static std::vector<T> AddAt(const std::vector<T>& array, const T& item, std::size_t index) {
    if (index > array.size()) return Refuse(array, "Extentions.AddAt: index out of range");
    std::vector<T> copy = array;
    copy.insert(copy.begin() + static_cast<std::ptrdiff_t>(index), item);
    return copy;
  }
  // Replaces element `index`; the length stays.
  template <class T>
  static std::vector<T> Insert(const std::vector<T>& array, const T& item, std::size_t index) {
    if (index >= array.size()) return Refuse(array, "Extentions.Insert: index out of range");
    std::vector<T> copy = array;
    copy[index] = item;
    return copy;
  }
  template <class T>
  static std::vector<T> Remove(const std::vector<T>& array, const T& item) {
    if (std::count(array.begin(), array.end(), item) != 1)
      return Refuse(array, "Extentions.Remove: the item must occur exactly once");
    std::vector<T> copy = array;
    copy.erase(std::find(copy.begin(), copy.end(), item));
    return copy;
  }
  template <class T>
  static std::vector<T> RemoveAt(const std::vector<T>& array, std::size_t index) {
    if (index >= array.size()) return Refuse(array, "Extentions.RemoveAt: index out of range");
    std::vector<T> copy = array;
    copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(index));
    return copy;
  }
  template <class T>
  static std::vector<T> Clear(const std::vector<T>& /*array*/) {
    return {};
  }
  template <class T>
  static bool Contains(const std::vector<T>& array, const T& item) {
    return std::find(array.begin(), array.end(), item) != array.end();
  }
  // A uniformly chosen element; an empty list is a caller fault and gives a default value.
  template <class T>
  static T Random(const std::vector<T>& list) {
    if (list.empty()) {
      engine::Log::Error("Extentions.Random: the list is empty");
      return T{};
    }
    return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
  }
  // Each element's text followed by the separator, the last one included.
  template <class T>
  static std::string JoinToString(const std::vector<T>& list, char separator) {
    return JoinToString(list, std::string_view(&separator, 1));
  }
  template <class T>
  static std::string JoinToString(const std::vector<T>& list, std::string_view separator) {
    std::ostringstream text;
    for (const T& element : list) text << element << separator;
    return text.str();
  }
  // A new list of the first `size` elements, shuffled: element 0 starts the list; then each
  // element i takes the place of a uniformly drawn earlier position j, whose element moves to
  // position i. Since j is never i, no element of a list of two or more stays in its place.
  template <class T>
  static std::vector<T> Shuffle(const std::vector<T>& list) {
    return Shuffle(list, list.size());
  }
  template <class T>
  static std::vector<T> Shuffle(const std::vector<T>& list, std::size_t size) {
    if (size > list.size()) return Refuse(list, "Extentions.Shuffle: size larger than the list");
    std::vector<T> shuffled;
    shuffled.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
      shuffled.push_back(list[i]);
      if (i == 0) continue;
      const auto j = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(i)));
      std::swap(shuffled[i], shuffled[j]);
    }
    return shuffled;
  }

 private:
  template <class List>
  static void SetEachActive(const List& list, bool active) {
    for (const auto& element : list)
      if (element) SetActive(*element, active);
  }
  static void SetActive(engine::SceneObject& object, bool active);
  static void SetActive(engine::Component& component, bool active);

  template <class T>
  static std::vector<T> Refuse(const std::vector<T>& array, std::string_view fault) {
    engine::Log::Error(fault);
    return array;
  }

  using WaitCache = std::unordered_map<float, std::unique_ptr<engine::WaitForSeconds>>;
  static WaitCache& WaitDictionary();
};

}  // namespace KORVEL
