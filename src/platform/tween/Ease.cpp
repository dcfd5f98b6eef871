/*
 * Translates between Ease values and their names, and forwards evaluation to the inline curves.
 * Both directions use one table indexed by the enum's number.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cctype>

#include "platform/tween/EaseCurves.h"

namespace engine {

namespace {
// The order must match the enum exactly: a name inserted in only one of them shifts the meaning of
// those after it.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",   "InCubic",
    "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",      "OutBack",
    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce",
};

// The casts matter because tolower is undefined for negative char values.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

float EaseValue(Ease ease, float t) { return ease_curves::Evaluate(ease, t); }

std::optional<Ease> ParseEase(std::string_view name) {
  constexpr std::string_view prefix = "ease";
  // "easeOutBack" becomes "OutBack", while "ease" alone is left whole and matches no name.
  if (name.size() > prefix.size() && SameLetters(name.substr(0, prefix.size()), prefix))
    name.remove_prefix(prefix.size());
  for (int i = 0; i < kEaseCount; ++i)
    if (SameLetters(name, kNames[i])) return static_cast<Ease>(i);
  return std::nullopt;
}

std::string_view EaseName(Ease ease) { return kNames[static_cast<int>(ease)]; }

}  // namespace engine
