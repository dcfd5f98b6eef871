#pragma once
#include <string>

#include "economy/UpgradeData.h"
#include "framework/UpgradeEmployeeType.h"
#include "platform/core/Ref.h"
#include "platform/scene/NodeRef.h"

namespace engine {
class Button;
class Text;
namespace reflect {
template <class T>
class TypeBuilder;
}  // namespace reflect
}  // namespace engine

// One row of the upgrade panel: what it sells, its data (replaced by the stored entry when a
// record exists) and the labels and buttons that show it. A row's index in the panel is the
// argument of its buttons.
struct Upgrades {
  // Also names the row's purchases for analytics, so every row of a panel needs its own.
  std::string name;
  UpgradeEmployeeType _UpgradeType = UpgradeEmployeeType::PlayerCapacity;
  UpgradeData _UpgradeData;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Text> from;
  engine::Ref<engine::Text> to;
  engine::Ref<engine::Button> buyButton;
  engine::Ref<engine::Button> adButton;
  // Shown once the row is complete.
  engine::NodeRef maxText;
  engine::NodeRef content;

  static void Describe(engine::reflect::TypeBuilder<Upgrades>& type);
};
