#pragma once
#include <array>
#include <utility>

namespace engine::reflect {
template <class E>
struct EnumNames;
}  // namespace engine::reflect

// The kind of an upgrade panel row: what a purchase raises or hires.
enum class UpgradeEmployeeType : int {
  PlayerCapacity = 0,
  CannonOperator = 1,
  UfoOperator = 2,
  BombSupplier = 3,
  MinesSupplier = 4,
};

template <>
struct engine::reflect::EnumNames<UpgradeEmployeeType> {
  static constexpr std::array<std::pair<const char*, UpgradeEmployeeType>, 5> values{{
      {"PlayerCapacity", UpgradeEmployeeType::PlayerCapacity},
      {"CannonOperator", UpgradeEmployeeType::CannonOperator},
      {"UfoOperator", UpgradeEmployeeType::UfoOperator},
      {"BombSupplier", UpgradeEmployeeType::BombSupplier},
      {"MinesSupplier", UpgradeEmployeeType::MinesSupplier},
  }};
};
