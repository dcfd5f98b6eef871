#pragma once
#include <array>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace engine {
class Text;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

namespace KORVEL {

// The settings screen's size of the interface, for small and large screens: each press goes to
// the next size (small, normal, large, and round again), applied at once to every screen-space
// canvas and kept in the key-value store for the next start. Its label says the size in use.
class UiSizeSwitch : public engine::Component {
 public:
  static constexpr std::string_view kKey = "UiSize";
  struct Size {
    std::string_view name;  // as stored
    std::string_view text;  // as the label shows it
    float scale;
  };
  static constexpr std::array<Size, 3> kSizes{{
      {"Small", "UI SIZE: SMALL", 0.8f},
      {"Normal", "UI SIZE: NORMAL", 1.0f},
      {"Large", "UI SIZE: LARGE", 1.15f},
  }};
  static constexpr std::size_t kNormal = 1;

  static void Describe(engine::reflect::TypeBuilder<UiSizeSwitch>& type);

  void Cycle();
  std::size_t size() const { return size_; }

  engine::Ref<engine::Text> label;

 protected:
  // Takes the stored size (an unknown one is left aside with a warning) and applies it.
  void OnStart() override;

 private:
  void Apply();

  std::size_t size_ = kNormal;
};

}  // namespace KORVEL
