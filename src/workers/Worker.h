#pragma once
#include "platform/core/Ref.h"
#include "workers/BombCarrier.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

// The bomb supply worker the upgrade panel hires for good: once shown it carries bombs from its
// shelf to its station for the rest of the level, as a hired helper does, with no time limit.
class Worker : public BombCarrier {
 public:
  static constexpr float kStartDelay = 1.0f;

  static void Describe(engine::reflect::TypeBuilder<Worker>& type);

  engine::Ref<ResourceManager> source;
  engine::Ref<WeaponStacker> weaponStackers;
  engine::Ref<Stacker> stacker;

 protected:
  void OnStart() override;
  void OnEnable() override;

  ResourceManager* Shelf() const override;
  WeaponStacker* Station() const override;
  Stacker* Carried() const override;

 private:
  void BeginRun();
  bool started_ = false;
};
