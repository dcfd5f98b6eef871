#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "defense/ActiveRD.h"
#include "defense/Enemy.h"
#include "defense/Hibs.h"
#include "defense/Ragdoll.h"
#include "economy/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/Type.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerController.h"
#include "player/PoolManager.h"
#include "support/GameSceneFixture.h"

namespace enemy_test {

using engine::Vec3;

// One enemy as the level's templates build it: the root with its body collider, rigid body,
// agent, ragdoll controller and Enemy; the model (a ragdoll humanoid with the animator) as the
// root's child; Hibs on the hips, two levels below the root.
struct EnemyRig {
  Enemy* enemy = nullptr;
  Hibs* hibs = nullptr;
  ActiveRD* ragdoll = nullptr;
  engine::CapsuleCollider* body = nullptr;
  engine::Rigidbody* rb = nullptr;
  engine::NavMeshAgent* agent = nullptr;
  engine::Node* model = nullptr;
  engine::Node* hips = nullptr;

  engine::Node& root() const { return enemy->node(); }
  // Knocked down: the ragdoll carries the body, the root's own collider is off.
  bool IsDown() const { return ragdoll->State == ActiveState::IsActivated; }
};

// A scene with the player (off until the game starts, as at level load), the pools the blasts and
// rewards use, and enemies built on demand. The root bodies and the ragdoll parts sit on layers
// that do not collide with each other, as the characters' own parts never push their root.
class EnemyFixture : public test_support::GameSceneFixture {
 protected:
  static constexpr int kRootLayer = 8;
  static constexpr int kPartLayer = 9;
  static constexpr const char* kFigure = "characters/RagdollHumanoid";

  void SetUp() override {
    GameSceneFixture::SetUp();
    engine::Physics::IgnoreLayerCollision(kRootLayer, kPartLayer);
    engine::SceneObject& playerObject = scene().CreateObject("Player");
    playerObject.SetTag("Player");
    playerObject.node().SetPosition(Vec3(0.0f, 0.0f, -6.0f));
    player_ = &playerObject.AddComponent<PlayerController>();

    engine::SceneObject& poolObject = scene().CreateObject("Pools");
    pools_ = &poolObject.AddComponent<PoolManager>();
    engine::SceneObject& moneyTemplate = scene().CreateObject("MoneyPickup");
    moneyTemplate.SetActive(false);
    pools_->money.template_ = &moneyTemplate.node();
    engine::SceneObject& explosionTemplate = scene().CreateObject("Explosion");
    explosionTemplate.SetActive(false);
    pools_->explosion.template_ = &explosionTemplate.AddComponent<engine::ParticleEffect>();

    // The wallet with the counter icon its pickups fly to.
    engine::SceneObject& counter = scene().CreateObject("Counter");
    engine::SceneObject& icon = scene().CreateObject("MoneyIcon", &counter.node());
    wallet_ = &scene().CreateObject("Wallet").AddComponent<UIManager>();
    for (const auto& field : engine::reflect::TypeOf<UIManager>().fields)
      if (field.name == "moneyImage") *static_cast<engine::NodeRef*>(field.address(wallet_)) = &icon.node();
    Frames(1);
  }

  // An enemy whose root stands at `at` facing +z, at the start of its climb.
  EnemyRig SpawnEnemy(const Vec3& at, const std::string& name = "Enemy") {
    EnemyRig rig;
    engine::SceneObject& root = scene().CreateObject(name);
    root.SetTag("Enemy");
    root.SetLayer(kRootLayer);
    root.node().SetPosition(at);
    rig.rb = &root.AddComponent<engine::Rigidbody>();
    rig.rb->SetUseGravity(false);
    rig.rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    rig.body = &root.AddComponent<engine::CapsuleCollider>();
    rig.body->SetRadius(0.3f);
    rig.body->SetHeight(1.8f);
    rig.body->SetCenter(Vec3(0.0f, 0.9f, 0.0f));
    rig.agent = &root.AddComponent<engine::NavMeshAgent>();

    engine::SceneObject* figure = engine::Instantiate(kFigure, &root.node());
    EXPECT_NE(figure, nullptr);
    figure->SetName("Model");
    // The figure's own ragdoll controllers give way to the one on the enemy's root.
    if (ActiveRD* own = figure->GetComponent<ActiveRD>()) scene().Destroy(*own);
    if (Ragdoll* limp = figure->GetComponent<Ragdoll>()) scene().Destroy(*limp);
    SetLayer(figure->node(), kPartLayer);
    rig.model = &figure->node();
    rig.hips = figure->node().Find("Hips");

    rig.ragdoll = &root.AddComponent<ActiveRD>();
    rig.ragdoll->m_Animator = figure->GetComponent<engine::Animator>();
    rig.ragdoll->HipsTransfrom = rig.hips;

    rig.enemy = &root.AddComponent<Enemy>();
    rig.enemy->anim = figure->GetComponent<engine::Animator>();
    rig.enemy->_Collider = rig.body;
    rig.enemy->_Ragdoll = rig.ragdoll;
    rig.enemy->agent = rig.agent;
    rig.enemy->rb = rig.rb;

    rig.hibs = &rig.hips->sceneObject().AddComponent<Hibs>();
    rig.hibs->_Enemy = rig.enemy;
    rig.hibs->_Collider = rig.hips->sceneObject().GetComponent<engine::BoxCollider>();
    return rig;
  }

  // An enemy over the wall and chasing, as at the end of its climb: the model back on the root,
  // the agent on.
  EnemyRig SpawnChasing(const Vec3& at, const std::string& name = "Enemy") {
    EnemyRig rig = SpawnEnemy(at, name);
    Frames(1);
    engine::Tweens::Kill(engine::TweenId(rig.model->sceneObject()));
    rig.model->SetLocalPosition(Vec3(0.0f));
    rig.hibs->isClimbed = true;
    rig.enemy->isClimbing = false;
    rig.agent->SetEnabled(true);
    rig.enemy->isFollow = true;
    Frames(1);
    return rig;
  }

  // A static box centred at `at`; a trigger zone unless `solid`.
  engine::BoxCollider& Zone(const std::string& tag, const Vec3& at, const Vec3& size, bool solid = false) {
    engine::SceneObject& zone = scene().CreateObject(tag + " zone");
    zone.SetTag(tag);
    zone.node().SetPosition(at);
    engine::BoxCollider& box = zone.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(!solid);
    return box;
  }

  // A walkable floor 60 m square whose top is at y = 0, with its navigation surface built.
  void WalkableFloor() {
    engine::SceneObject& floor = scene().CreateObject("Floor");
    floor.node().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    floor.AddComponent<engine::NavWalkable>().SetBox(Vec3(0.0f), Vec3(60.0f, 1.0f, 60.0f));
    engine::Navigation::Build();
  }

  // Moves the root (and with it the body collider) to `at` and lets physics see it.
  void MoveRoot(EnemyRig& rig, const Vec3& at) {
    rig.root().SetPosition(at);
    Frames(2);
  }

  int Money() const { return wallet_->money; }
  // Pickups fly from the money pool only for rewards paid with them.
  int PickupsMade() const { return pools_->money.ObjectPool.CountAll(); }

  static void SetLayer(engine::Node& node, int layer) {
    node.sceneObject().SetLayer(layer);
    for (engine::Node* child : node.children()) SetLayer(*child, layer);
  }

  // Steps frames until `done` holds; the frames stepped, or -1 after `limit`.
  int FramesUntil(const std::function<bool()>& done, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      Frames(1);
      if (done()) return frame;
    }
    return -1;
  }

  PlayerController* player_ = nullptr;
  PoolManager* pools_ = nullptr;
  UIManager* wallet_ = nullptr;
};

}  // namespace enemy_test
