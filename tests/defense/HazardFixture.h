#pragma once
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "defense/NavMeshBaker.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/ui/Text.h"
#include "player/CrackedGlass.h"
#include "support/Fields.h"

namespace enemy_test {

// The enemy scene with what the floors that give way need: a player with a body that triggers
// zones, the crack-mark and broken-glass pools, walkable floor pieces and a surface baker.
class HazardFixture : public EnemyFixture {
 protected:
  void SetUp() override {
    EnemyFixture::SetUp();
    // The player's body: a capsule on a kinematic body, moved by hand.
    auto& capsule = player_->sceneObject().AddComponent<engine::CapsuleCollider>();
    capsule.SetRadius(0.35f);
    capsule.SetHeight(1.8f);
    capsule.SetCenter(Vec3(0.0f, 0.9f, 0.0f));
    auto& body = player_->sceneObject().AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    player_->_Collider = &capsule;

    engine::SceneObject& mark = scene().CreateObject("CrackMark");
    mark.SetActive(false);
    pools_->crackProjectiles.template_ = &mark.node();
    engine::SceneObject& model = scene().CreateObject("BrokenGlass");
    model.SetActive(false);
    auto& broken = model.AddComponent<CrackedGlass>();
    for (int i = 0; i < 2; ++i) {
      engine::SceneObject& shard = scene().CreateObject("Shard", &model.node());
      shard.node().SetLocalPosition(Vec3(static_cast<float>(i) - 0.5f, 0.0f, 0.0f));
      auto& shardBody = shard.AddComponent<engine::Rigidbody>();
      shardBody.SetIsKinematic(true);
      shard.AddComponent<engine::BoxCollider>().SetSize(Vec3(0.9f, 0.05f, 0.9f));
      broken.rbs.emplace_back(&shardBody);
    }
    pools_->crackGlass.template_ = &broken;

    // Stored with every payment, read back by the tests.
    engine::SceneObject& notice = scene().CreateObject("Notice");
    wallet_->notificationText = &notice.AddComponent<engine::Text>();
    baker_ = &scene().CreateObject("Baker").AddComponent<NavMeshBaker>();
    Frames(1);
  }

  // A floor piece from `min` to `max` on the ground plane, its top at y = 0: walkable and solid.
  engine::SceneObject& FloorPiece(const std::string& name, float x0, float z0, float x1, float z1) {
    engine::SceneObject& piece = scene().CreateObject(name);
    piece.SetTag("Ground");
    piece.node().SetPosition(Vec3((x0 + x1) * 0.5f, -0.05f, (z0 + z1) * 0.5f));
    const Vec3 size(x1 - x0, 0.1f, z1 - z0);
    piece.AddComponent<engine::NavWalkable>().SetBox(Vec3(0.0f), size);
    piece.AddComponent<engine::BoxCollider>().SetSize(size);
    return piece;
  }

  // A trigger box on `parent` (or the scene), tagged and placed.
  engine::BoxCollider& TriggerBox(const std::string& name, engine::Node* parent, const Vec3& at, const Vec3& size,
                                  const std::string& tag = "Untagged") {
    engine::SceneObject& object = scene().CreateObject(name, parent);
    object.SetTag(tag);
    object.node().SetLocalPosition(at);
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.SetIsTrigger(true);
    box.SetSize(size);
    return box;
  }

  // Moves the player to `at` and lets physics tell the zones.
  void PlacePlayer(const Vec3& at, int frames = 2) {
    player_->node().SetPosition(at);
    Frames(frames);
  }

  static bool Walkable(const Vec3& at) { return engine::Navigation::SamplePosition(at, 0.3f).has_value(); }
  static bool Active(const engine::NodeRef& node) { return node && node->sceneObject().activeInHierarchy(); }
  std::string Notice() const { return wallet_->notificationText->text(); }

  NavMeshBaker* baker_ = nullptr;
};

}  // namespace enemy_test
