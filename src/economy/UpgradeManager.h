#pragma once
#include "framework/Singleton.h"
#include "framework/UpgradeEmployeeType.h"
#include "platform/core/Event.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

// The upgrade panel's service. It announces every employee purchase (and, at level load, every
// stored row) with the row's type and its new capacity; the weapon manager hires operators from
// it. The panel and its rows are built on this.
class UpgradeManager : public KORVEL::Singleton<UpgradeManager> {
 public:
  static void Describe(engine::reflect::TypeBuilder<UpgradeManager>& type);

  engine::Event<UpgradeEmployeeType, float> OnCapacityChange;
};
