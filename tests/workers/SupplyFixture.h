#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameTypes.h"
#include "defense/BombCollectible.h"
#include "defense/Canon.h"
#include "defense/MinesCollectible.h"
#include "economy/UIManager.h"
#include "framework/AnimatorParams.h"
#include "platform/anim/Animator.h"
#include "platform/app/EngineTypes.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/AxisLayoutGroup3D.h"
#include "platform/ui/GridLayoutGroup3D.h"
#include "platform/ui/Text.h"
#include "player/FloatVariable.h"
#include "player/PlayerController.h"
#include "player/PoolManager.h"
#include "player/Shelf.h"
#include "player/Stacker.h"
#include "support/Fields.h"
#include "support/WorldFixture.h"

namespace workers_test {

using engine::Vec3;
using test_support::FieldOf;

// A small level: a 30 m floor with the navigation surface on it, the bomb and mine pools, the
// wallet with its banner text, a bomb shelf on the left, a mine shelf on the right, and a cannon
// ahead whose delivery spot is 2.5 m in front of its putting trigger's middle.
class SupplyFixture : public test_support::WorldFixture {
 protected:
  static constexpr float kShelfPace = 0.2f;
  static constexpr int kStackSize = 4;

  void SetUp() override {
    WorldFixture::SetUp();
    engine::reflect::RegisterEngineTypes();
    RegisterGameTypes();
    takeSpeed_.Value = kShelfPace;
    engine::SceneObject& floor = scene().CreateObject("Floor");
    floor.node().SetPosition(Vec3(0.0f, -0.1f, 0.0f));
    floor.AddComponent<engine::NavWalkable>().SetBox(Vec3(0.0f), Vec3(30.0f, 0.2f, 30.0f));

    pools_ = &scene().CreateObject("Pools").AddComponent<PoolManager>();
    pools_->bomb.template_ = &Template<BombCollectible>("Bomb");
    pools_->mines.template_ = &Template<MinesCollectible>("Mine");
    engine::SceneObject& player = scene().CreateObject("Player");
    player.SetTag("Player");
    player.AddComponent<PlayerController>();

    wallet_ = &scene().CreateObject("Wallet").AddComponent<UIManager>();
    banner_ = &scene().CreateObject("Banner").AddComponent<engine::Text>();
    wallet_->notificationText = banner_;

    bombShelf_ = &MakeShelf("BombShelf", Vec3(-6.0f, 0.0f, -4.0f), ShelfType::Bomb);
    mineShelf_ = &MakeShelf("MineShelf", Vec3(7.0f, 0.0f, -4.0f), ShelfType::Mines);
    cannon_ = &MakeCannon("Cannon", Vec3(0.0f, 0.0f, 7.0f));
  }

  template <class Item>
  Item& Template(const std::string& name) {
    engine::SceneObject& object = scene().CreateObject(name);
    object.SetActive(false);
    return object.AddComponent<Item>();
  }

  engine::SceneObject& Child(engine::SceneObject& parent, const std::string& name, const Vec3& at) {
    engine::SceneObject& child = scene().CreateObject(name, &parent.node());
    child.node().SetLocalPosition(at);
    return child;
  }

  static engine::BoxCollider& Trigger(engine::SceneObject& object, const Vec3& center, const Vec3& size) {
    auto& trigger = object.AddComponent<engine::BoxCollider>();
    trigger.SetIsTrigger(true);
    trigger.SetCenter(center);
    trigger.SetSize(size);
    return trigger;
  }

  // A shelf whose trigger volume, 2.6 m across, is what a worker walks into.
  Shelf& MakeShelf(const std::string& name, const Vec3& at, ShelfType type) {
    engine::SceneObject& object = scene().CreateObject(name);
    object.node().SetPosition(at);
    engine::BoxCollider& volume = Trigger(object, Vec3(0.0f, 1.0f, 0.0f), Vec3(2.6f, 2.0f, 2.6f));
    Shelf& shelf = object.AddComponent<Shelf>();
    shelf._Collider = &volume;
    shelf._ShelfType = type;
    FieldOf<engine::NodeRef>(shelf, "_spawnPoint") = &Child(object, "Spawn", Vec3(0.0f, 1.0f, 0.0f)).node();
    FieldOf<engine::Ref<FloatVariable>>(shelf, "TakeSpeed") = &takeSpeed_;
    return shelf;
  }

  // A cannon taking bombs from the start; its putting trigger lies 2.5 m behind it (-z) and its
  // delivery spot in that trigger, facing the cannon.
  Canon& MakeCannon(const std::string& name, const Vec3& at, int capacity = 6) {
    engine::SceneObject& object = scene().CreateObject(name);
    object.node().SetPosition(at);
    object.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    Canon& cannon = object.AddComponent<Canon>();
    cannon.maxCapacity = capacity;
    engine::SceneObject& putting = Child(object, "PuttingTrigger", Vec3(0.0f, 1.0f, -2.5f));
    cannon.puttingTrigger = &Trigger(putting, Vec3(0.0f), Vec3(3.0f, 2.0f, 2.4f));
    cannon.destination = &Child(object, "Destination", Vec3(0.0f, 0.0f, -2.5f)).node();
    cannon._GridLayoutGroup = &Child(object, "Rack", Vec3(1.0f, 0.5f, 0.0f)).AddComponent<engine::GridLayoutGroup3D>();
    cannon.SetIsUnlock(true);
    return cannon;
  }

  // A walking character as the levels build one: an agent, an animator with the humanoid's
  // parameters and carrying layer, a kinematic body with a capsule, and a stack of kStackSize.
  template <class Walker>
  Walker& MakeWalker(const std::string& name, const Vec3& at, CollectibleType carries) {
    // Built inactive, so that the caller fills in the level's fields before its creation hook.
    engine::SceneObject& object = scene().CreateObject(name);
    object.SetActive(false);
    object.node().SetPosition(at);
    auto& agent = object.AddComponent<engine::NavMeshAgent>();
    agent.SetStoppingDistance(0.3f);
    agent.SetSpeed(4.0f);
    agent.SetAcceleration(20.0f);
    auto& animator = object.AddComponent<engine::Animator>();
    animator.AddParameter("Move", engine::AnimatorParameterType::Bool);
    animator.AddParameter("Wave", engine::AnimatorParameterType::Bool);
    animator.AddLayer("Carry", 0.0f);
    object.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    auto& body = object.AddComponent<engine::CapsuleCollider>();
    body.SetIsTrigger(true);
    body.SetRadius(0.35f);
    body.SetHeight(1.8f);
    body.SetCenter(Vec3(0.0f, 0.9f, 0.0f));
    engine::SceneObject& point = Child(object, "StackPoint", Vec3(0.0f, 0.8f, -0.4f));
    auto& column = point.AddComponent<engine::AxisLayoutGroup3D>();
    column.SetItemsPlaceThemselves(true);
    Stacker& stack = object.AddComponent<Stacker>();
    stack._anim = &animator;
    stack._stackPoint = &point.node();
    stack._layoutGroup3D = &column;
    stack.MAX_CAPACITY = kStackSize;
    stack.carries = carries;
    return object.AddComponent<Walker>();
  }

  // Steps frames until `done` holds; the seconds it took, or -1 after `limit` seconds.
  float SecondsUntil(const std::function<bool()>& done, float limit) {
    const int frames = static_cast<int>(limit / kFrame);
    for (int frame = 1; frame <= frames; ++frame) {
      Frames(1);
      if (done()) return static_cast<float>(frame) * kFrame;
    }
    return -1.0f;
  }

  static float Flat(const Vec3& a, const Vec3& b) { return engine::Distance(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z)); }
  static int Held(const Stacker& stack) { return stack.Count(); }
  int HeldBy(const Canon& cannon) const { return static_cast<int>(cannon._BombCollectibles.size()); }
  bool InShelf(const engine::Node& walker, const Shelf& shelf) const {
    const engine::Vec3 p = walker.position();
    return shelf._Collider->bounds().Contains(engine::Vec3(p.x, 1.0f, p.z));
  }

  // The cannon fires `count` of its bombs: they leave its rack for their pool.
  void Fire(Canon& cannon, int count) {
    for (int i = 0; i < count && !cannon._BombCollectibles.empty(); ++i) {
      BombCollectible* bomb = cannon._BombCollectibles.back().get();
      cannon._BombCollectibles.pop_back();
      bomb->RemoveMeFromStack();
      pools_->bomb.ObjectPool.Release(*bomb);
    }
  }
  // Bombs handed out by the pool and not back in it.
  int BombsOut() const { return pools_->bomb.ObjectPool.CountAll() - pools_->bomb.ObjectPool.CountInactive(); }

  FloatVariable takeSpeed_;
  PoolManager* pools_ = nullptr;
  UIManager* wallet_ = nullptr;
  engine::Text* banner_ = nullptr;
  Shelf* bombShelf_ = nullptr;
  Shelf* mineShelf_ = nullptr;
  Canon* cannon_ = nullptr;
};

}  // namespace workers_test
