#pragma once
#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SceneObject;
}

namespace KORVEL {

// Small shared helpers: string building, random draws, digit counts, the padded short number
// format, finding objects by name and calling registered static operations by name.
class Helper {
 public:
  Helper() = delete;

  // The module static operations are registered in when none is named.
  static constexpr std::string_view kGameModule = "game";

  // The given strings concatenated in order.
  template <std::convertible_to<std::string_view>... Args>
  static std::string Build(const Args&... args) {
    std::string text;
    text.reserve((std::string_view(args).size() + ... + 0));
    (text.append(std::string_view(args)), ...);
    return text;
  }

  // `min` included, `max` excluded.
  static int RandomInt(int min, int max);
  // Draws again while the value is in `list`; at least one value of the range must be free.
  static int RandomInt(int min, int max, const std::vector<int>& list);
  // Draws again while the value equals `numberToMatch`.
  static int RandomInt(int min, int max, int numberToMatch);
  // Both ends included.
  static float RandomFloat(float min, float max);
  // Decimal digits of the magnitude; 0 for 0.
  static int DigitCount(int val);
  // The short number format with the number written with at least two digits ("05", "12K").
  static std::string Abbreviate(double value);
  // The active scene object with that name in the running world, or nullptr.
  static engine::SceneObject* Find(std::string_view name);

  // Static operations callable by name, for authoring tools.
  static void RegisterStatic(std::string_view nameSpace, std::string_view className, std::string_view methodName,
                             std::function<void()> fn, std::string_view module = kGameModule);
  // Calls the static operation `methodName` of `nameSpace`.`className` in `module`. An unknown
  // type is an error: it is logged and the result is false. A known type without that
  // operation does nothing and gives true.
  static bool InvokeFromAssembly(std::string_view nameSpace, std::string_view className, std::string_view methodName,
                                 std::string_view module = kGameModule);
};

}  // namespace KORVEL
