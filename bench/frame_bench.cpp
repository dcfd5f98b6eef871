// The whole headless frame with enemies chasing the player: one World::Step of 1/60 s (gameplay,
// physics, navigation, animation, tweens and routines) with 10, 100, 200 and 400 copies of the
// shipped plain enemy on a flat 70 × 70 m yard, put into the chase the way the game does it (the
// climb cut short by ClimbUp, as the top of the wall does, then the drop and the step off the
// wall). The player (an object with the player's controller, off as at level load, and no bodies,
// so that both sides simulate the enemies alone) walks a circle of 10 m round the yard's centre;
// the enemies follow it and bunch up round it.
//
// Beside it, in the same run and interleaved frame by frame (the order switching every frame),
// the bare side does the same work on the same bodies and agents with the libraries alone:
// - bare Bullet, with its stock broadphase, and one body per engine body in the simulation (the
//   enemy's kinematic root with its trigger capsule, the kinematic bones of the animated figure
//   with the shapes the engine has enabled on them, their cone-twist joints), the static floor,
//   the engine's pair rules (no pair inside one body, none for a body whose colliders are all off,
//   none between two solids of which neither is dynamic, the layer matrix), stepped at 0.02 s
//   from a frame-time accumulator as the engine steps;
// - a bare crowd with the engine crowd's settings, filters, avoidance and agent parameters on the
//   engine's own navmesh, asking every agent's path to the player every 30th frame unless one is
//   being found, as the enemies do;
// - a bare loop that clamps stray root speeds on the other frames, copies every agent's position
//   and heading to its root body and carries the bones along at the offsets they had when the
//   chase began.
// The engine's broadphase keeps kinematic bones out of each other's way and out of the way of the
// enemies' triggers, whose layers ignore them; the stock one finds those boxes and lets the pair
// filter turn them down. The bare side does not sample animation, run the enemies' state, report
// trigger events or write poses back into scene nodes; the engine side does all of that.
//
// Counters: engine_us and raw_us per frame (the thread's own processor time), engine_vs_raw,
// engine_us_per_enemy, the engine's allocations per frame, how far the two crowds stand from the
// player on average (they should bunch up alike), the bare world's overlapping pairs and contact
// manifolds (what the bunching costs), and in a last benchmark the growth of the frame cost from
// 100 to 400 enemies (cost(400) / cost(100)), the engine's and the bare side's.
// Goals: engine_vs_raw ≤ 1.15 at 200 enemies; the growth of the engine's frame as the game runs it
// (alone_growth) ≤ 4.4.
//
// A last pair measures the game's own crew beside the chase: at 200 enemies, the engine's frame
// alone and with 8 supply workers and 2 UFOs at work (shipped prefabs: each UFO on its pad with a
// bomb shelf beside it and four workers carrying bombs from the shelf to it; a full UFO takes off,
// wanders round the player, throws its bombs at the enemies under it and comes back). The
// runs alternate, three of each. Counters: crew_us and crew_vs_alone (goal ≤ 1.1), and the crew's
// allocations per frame after its warm-up (goal 0).
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "GameTypes.h"
#include "defense/Enemy.h"
#include "framework/GameIdentity.h"
#include "framework/GameLayers.h"
#include "framework/Singleton.h"
#include "platform/app/EngineTypes.h"
#include "platform/app/World.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/nav/NavDetourAccess.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavWalkable.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/Type.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/DataFolder.h"
#include "platform/tween/Tweens.h"
#include "defense/UFO.h"
#include "platform/render/ParticleEffect.h"
#include "player/Collectible.h"
#include "player/PlayerController.h"
#include "player/PoolManager.h"
#include "player/ResourceManager.h"
#include "support/AllocationCounter.h"
#include "player/Stacker.h"
#include "workers/Worker.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPhysicsStep = Time::kPhysicsStep;
constexpr const char* kEnemyPrefab = "enemies/Simple";
constexpr float kYardHalfSize = 35.0f;
constexpr float kSpacing = 2.5f;
constexpr float kPlayerCircle = 10.0f;
constexpr float kPlayerSpeed = 2.0f;
constexpr int kChaseEntryFrames = 120;  // the hang, the drop and the step off the wall take 1.4 s
constexpr int kWarmUpFrames = 120;
constexpr int kPathRequestInterval = Enemy::kPathRequestInterval;
constexpr float kStrayPushSpeed = 1.0f;

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void RegisterTypes() {
  unsetenv("BASTION_ASSET_DIR");  // the shipped assets
  reflect::AssetDatabase::Reset();
  reflect::RegisterEngineTypes();
  RegisterGameTypes();
  engine::DataFolder::SetIdentity(KORVEL::GameIdentity());  // what loaded scenes store goes where the game's would
  reflect::ReadError fault;
  if (!KORVEL::GameLayers::Register(fault)) Log::Error(fault.Text());
  KORVEL::Singleton<>::SetQuitting(false);
}

Vec3 PlayerPosition(int frame) {
  const float angle = kPlayerSpeed / kPlayerCircle * kFrame * static_cast<float>(frame);
  return Vec3(kPlayerCircle * std::cos(angle), 0.0f, kPlayerCircle * std::sin(angle));
}

// Enemies in a square grid round the centre, facing it.
Vec3 EnemyHome(int index, int count) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  const float x = (static_cast<float>(index % side) - 0.5f * static_cast<float>(side - 1)) * kSpacing;
  const float z = (static_cast<float>(index / side) - 0.5f * static_cast<float>(side - 1)) * kSpacing;
  return Vec3(x, 0.0f, z);
}

btVector3 Bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
btQuaternion Bt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
btTransform PoseOf(const Node& node) { return btTransform(Bt(node.rotation()), Bt(node.position())); }

// ---- Through the engine --------------------------------------------------------------------------

struct EngineYard {
  explicit EngineYard(int count, int spareAgents = 8) {
    NavSettings settings = world.navigation().settings();
    settings.initialAgentCapacity = count + spareAgents;
    world.navigation().SetSettings(settings);
    // As the game scene's collision matrix has it: enemies' trigger capsules ignore ragdoll bones
    // and each other.
    const int enemy = Layers::NameToLayer("Enemy");
    world.physics().IgnoreLayerCollision(enemy, Layers::NameToLayer("Ragdoll"), true);
    world.physics().IgnoreLayerCollision(enemy, enemy, true);

    SceneObject& ground = world.scene().CreateObject("Ground");
    ground.SetTag("Ground");
    ground.node().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    ground.AddComponent<BoxCollider>().SetSize(Vec3(2.0f * kYardHalfSize, 1.0f, 2.0f * kYardHalfSize));
    ground.AddComponent<NavWalkable>().SetBox(Vec3(0.0f), Vec3(2.0f * kYardHalfSize, 1.0f, 2.0f * kYardHalfSize));
    world.navigation().Build();

    SceneObject& playerObject = world.scene().CreateObject("Player");
    playerObject.SetTag("Player");
    playerObject.node().SetPosition(PlayerPosition(0));
    player = &playerObject.AddComponent<PlayerController>();  // off until the game starts, as at level load

    for (int i = 0; i < count; ++i) {
      SceneObject* object = Instantiate(kEnemyPrefab);
      if (!object) return;
      const Vec3 home = EnemyHome(i, count);
      object->node().SetPosition(home);
      object->node().SetRotation(LookRotation(glm::length(home) > 0.1f ? -home : axis::forward, axis::up));
      Enemy* enemy = object->GetComponent<Enemy>();
      if (!enemy || !enemy->agent) return;
      enemies.push_back(enemy);
    }
  }

  // The climb starts with the enemies' start; the top of the wall is reached at once.
  bool EnterTheChase() {
    world.Step(kFrame);
    for (Enemy* enemy : enemies) enemy->ClimbUp();
    for (int frame = 0; frame < kChaseEntryFrames; ++frame) Frame();
    for (Enemy* enemy : enemies)
      if (!enemy->isFollow || !enemy->agent || !enemy->agent->enabled()) return false;
    return true;
  }

  float Spread() const {
    const Vec3 target = player->node().position();
    float sum = 0.0f;
    for (const Enemy* enemy : enemies) {
      const Vec3 at = enemy->node().position();
      sum += std::hypot(at.x - target.x, at.z - target.z);
    }
    return enemies.empty() ? 0.0f : sum / static_cast<float>(enemies.size());
  }

  // The player's place in the coming frame, read by both sides.
  void MovePlayer() { player->node().SetPosition(PlayerPosition(Time::frameCount() + 1)); }
  void Frame() {
    MovePlayer();
    world.Step(kFrame);
  }

  World world;
  PlayerController* player = nullptr;
  std::vector<Enemy*> enemies;
};

// ---- Bare Bullet, bare crowd, bare loop -------------------------------------------------------

enum ObjectFlag : int { kBody = 1, kTrigger = 2, kDynamic = 4, kNoShape = 8 };

// The engine's pair rules: no pair between two colliders without a body (static ones), none for a
// body without a shape, none between two solids of which neither is dynamic, and only layers the
// matrix lets collide.
struct PairRules final : btOverlapFilterCallback {
  std::array<std::uint32_t, 32> collides{};
  bool needBroadphaseCollision(btBroadphaseProxy* first, btBroadphaseProxy* second) const override {
    const auto* a = static_cast<const btCollisionObject*>(first->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(second->m_clientObject);
    const int aFlags = a->getUserIndex2();
    const int bFlags = b->getUserIndex2();
    if (!((aFlags | bFlags) & kBody) || ((aFlags | bFlags) & kNoShape)) return false;
    if (!((aFlags | bFlags) & (kTrigger | kDynamic))) return false;
    const std::uint32_t aLayer = 1u << a->getUserIndex();
    const std::uint32_t bLayer = 1u << b->getUserIndex();
    return (collides[static_cast<std::size_t>(a->getUserIndex())] & bLayer) != 0 &&
           (collides[static_cast<std::size_t>(b->getUserIndex())] & aLayer) != 0;
  }
};

// One enemy on the bare side: its crowd agent, its root body and its bones at fixed offsets.
struct BareEnemy {
  int agent = -1;
  btRigidBody* root = nullptr;
  btTransform centre;  // the root body's centre in the root node's frame
  std::vector<btRigidBody*> bones;
  std::vector<btTransform> boneOffsets;  // in the root node's frame
  btQuaternion heading;
};

struct BareYard {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  PairRules rules;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints;
  std::map<const Rigidbody*, btRigidBody*> counterparts;
  dtCrowd* crowd = nullptr;
  std::vector<BareEnemy> enemies;
  float accumulator = 0.0f;
  const Node* player = nullptr;
  float searchRange = 4.0f;

  explicit BareYard(EngineYard& yard) {
    const PhysicsSettings& settings = yard.world.physics().settings();
    world.setGravity(Bt(settings.gravity));
    world.getSolverInfo().m_numIterations = settings.solverIterations;
    world.setForceUpdateAllAabbs(false);
    rules.collides = settings.collides;
    world.getPairCache()->setOverlapFilterCallback(&rules);
    player = &yard.player->node();
    searchRange = yard.world.navigation().settings().destinationSearchRange;
    Floor();
    BuildCrowd(yard);
    for (Enemy* enemy : yard.enemies) AddEnemy(*enemy);
    for (Enemy* enemy : yard.enemies) AddJoints(*enemy);
  }
  ~BareYard() {
    for (auto& constraint : constraints) world.removeConstraint(constraint.get());
    for (auto& object : objects) world.removeCollisionObject(object.get());
    dtFreeCrowd(crowd);
  }

  void Floor() {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(kYardHalfSize, 0.5f, kYardHalfSize)));
    auto floor = std::make_unique<btCollisionObject>();
    floor->setCollisionShape(shapes.back().get());
    floor->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
    floor->setUserIndex(0);
    floor->setUserIndex2(0);
    world.addCollisionObject(floor.get());
    objects.push_back(std::move(floor));
  }

  void BuildCrowd(EngineYard& yard) {
    dtCrowd& engineCrowd = DetourCrowd(yard.world.navigation());
    crowd = dtAllocCrowd();
    crowd->init(engineCrowd.getAgentCount(), yard.world.navigation().settings().agentRadius,
                &DetourNavMesh(yard.world.navigation()));
    for (int i = 0; i < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++i)
      crowd->setObstacleAvoidanceParams(i, engineCrowd.getObstacleAvoidanceParams(i));
    for (int i = 0; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i) *crowd->getEditableFilter(i) = *engineCrowd.getFilter(i);
  }

  // The parameters of the engine's agent standing where the enemy stands.
  static const dtCrowdAgentParams& ParamsNear(dtCrowd& engineCrowd, const Vec3& at) {
    const dtCrowdAgent* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < engineCrowd.getAgentCount(); ++i) {
      const dtCrowdAgent* member = engineCrowd.getAgent(i);
      if (!member->active) continue;
      const float dx = member->npos[0] - at.x;
      const float dz = member->npos[2] - at.z;
      if (dx * dx + dz * dz < bestDistance) {
        bestDistance = dx * dx + dz * dz;
        best = member;
      }
    }
    return best->params;
  }

  btCollisionShape* ShapeOf(const Collider& collider) {
    const Vec3 scale = collider.node().lossyScale();
    std::unique_ptr<btCollisionShape> shape;
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
      shape = std::make_unique<btBoxShape>(Bt(0.5f * box->size() * scale));
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
      shape = std::make_unique<btSphereShape>(sphere->worldRadius());
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
      const float radius = capsule->worldRadius();
      const float cylinder = capsule->worldHeight() - 2.0f * radius;
      if (capsule->direction() == 0)
        shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
      else if (capsule->direction() == 2)
        shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      else
        shape = std::make_unique<btCapsuleShape>(radius, cylinder);
    } else {
      shape = std::make_unique<btEmptyShape>();
    }
    shapes.push_back(std::move(shape));
    return shapes.back().get();
  }

  // A kinematic body with the colliders enabled on the body's object: the one shape at its centre,
  // several in a compound, or none.
  btRigidBody* AddBody(const Rigidbody& engineBody, btTransform& centre) {
    std::vector<const Collider*> colliders;
    bool trigger = false;
    for (const Collider* collider : engineBody.sceneObject().GetComponents<Collider>())
      if (collider->enabled()) {
        colliders.push_back(collider);
        trigger = trigger || collider->isTrigger();
      }
    btCollisionShape* shape = nullptr;
    centre.setIdentity();
    if (colliders.empty()) {
      shapes.push_back(std::make_unique<btEmptyShape>());
      shape = shapes.back().get();
    } else if (colliders.size() == 1) {
      shape = ShapeOf(*colliders.front());
      centre.setOrigin(Bt(colliders.front()->center() * engineBody.node().lossyScale()));
    } else {
      auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(colliders.size()));
      for (const Collider* collider : colliders)
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(collider->center())), ShapeOf(*collider));
      shapes.push_back(std::move(compound));
      shape = shapes.back().get();
    }
    const float mass = std::max(engineBody.mass(), 1e-7f);
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (!colliders.empty()) shape->calculateLocalInertia(mass, inertia);
    auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                            (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setWorldTransform(PoseOf(engineBody.node()) * centre);
    body->setUserIndex(engineBody.sceneObject().layer() & 31);
    body->setUserIndex2(kBody | (trigger ? kTrigger : 0) | (colliders.empty() ? kNoShape : 0));
    world.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    btRigidBody* raw = body.get();
    objects.push_back(std::move(body));
    counterparts[&engineBody] = raw;
    return raw;
  }

  void AddEnemy(Enemy& enemy) {
    BareEnemy bare;
    const Node& rootNode = enemy.node();
    const btTransform rootPose = PoseOf(rootNode);
    bare.heading = rootPose.getRotation();
    const Vec3 at = rootNode.position();
    dtCrowd& engineCrowd = DetourCrowd(Current<NavigationWorld>());
    bare.agent = crowd->addAgent(&at.x, &ParamsNear(engineCrowd, at));
    for (const Rigidbody* body : enemy.sceneObject().GetComponentsInChildren<Rigidbody>()) {
      if (!body->enabled()) continue;
      btTransform centre;
      btRigidBody* bareBody = AddBody(*body, centre);
      if (&body->sceneObject() == &enemy.sceneObject()) {
        bare.root = bareBody;
        bare.centre = centre;
      } else {
        bare.bones.push_back(bareBody);
        bare.boneOffsets.push_back(rootPose.inverse() * bareBody->getWorldTransform());
      }
    }
    enemies.push_back(std::move(bare));
  }

  void AddJoints(Enemy& enemy) {
    constexpr float toRadians = 3.14159265358979f / 180.0f;
    for (const CharacterJoint* joint : enemy.sceneObject().GetComponentsInChildren<CharacterJoint>()) {
      const Rigidbody* own = joint->sceneObject().GetComponent<Rigidbody>();
      const Rigidbody* other = joint->connectedBody();
      if (!joint->enabled() || !own || !other || !counterparts.count(own) || !counterparts.count(other)) continue;
      btRigidBody& a = *counterparts[own];
      btRigidBody& b = *counterparts[other];
      Vec3 x = glm::normalize(joint->axis());
      Vec3 z = glm::normalize(joint->swingAxis() - x * glm::dot(joint->swingAxis(), x));
      const glm::mat3 basis(x, glm::cross(z, x), z);
      const btTransform frameA(Bt(glm::quat_cast(basis)), Bt(joint->anchor()));
      const btTransform frameB = b.getWorldTransform().inverse() * a.getWorldTransform() * frameA;
      auto cone = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
      cone->setLimit(joint->swing1Limit() * toRadians, joint->swing2Limit() * toRadians,
                     joint->twistLimit() * toRadians);
      world.addConstraint(cone.get(), true);
      constraints.push_back(std::move(cone));
    }
  }

  // Mean distance of the agents from the player: the two crowds should bunch up alike.
  float Spread() const {
    const Vec3 target = player->position();
    float sum = 0.0f;
    for (const BareEnemy& enemy : enemies) {
      const float* at = crowd->getAgent(enemy.agent)->npos;
      sum += std::hypot(at[0] - target.x, at[2] - target.z);
    }
    return enemies.empty() ? 0.0f : sum / static_cast<float>(enemies.size());
  }

  static bool PathBeingFound(const dtCrowdAgent& agent) {
    return agent.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           agent.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           agent.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
  }

  void AskPaths() {
    const dtNavMeshQuery* query = crowd->getNavMeshQuery();
    const float extents[3] = {searchRange, searchRange, searchRange};
    const Vec3 target = player->position();
    for (const BareEnemy& enemy : enemies) {
      const dtCrowdAgent& agent = *crowd->getAgent(enemy.agent);
      if (PathBeingFound(agent)) continue;
      const float goal[3] = {target.x, agent.npos[1], target.z};
      dtPolyRef ref = 0;
      float nearest[3];
      query->findNearestPoly(goal, extents, crowd->getFilter(agent.params.queryFilterType), &ref, nearest);
      if (ref) crowd->requestMoveTarget(enemy.agent, ref, nearest);
    }
  }

  void ClampStraySpeeds() {
    for (const BareEnemy& enemy : enemies)
      if (enemy.root->getLinearVelocity().length() > kStrayPushSpeed) enemy.root->setLinearVelocity(btVector3(0, 0, 0));
  }

  void CopyAgentsToBodies() {
    for (BareEnemy& enemy : enemies) {
      const dtCrowdAgent& agent = *crowd->getAgent(enemy.agent);
      const float vx = agent.vel[0];
      const float vz = agent.vel[2];
      if (vx * vx + vz * vz > 1e-6f) enemy.heading = btQuaternion(btVector3(0, 1, 0), std::atan2(vx, vz));
      const btTransform root(enemy.heading, btVector3(agent.npos[0], agent.npos[1], agent.npos[2]));
      enemy.root->setWorldTransform(root * enemy.centre);
      for (std::size_t i = 0; i < enemy.bones.size(); ++i)
        enemy.bones[i]->setWorldTransform(root * enemy.boneOffsets[i]);
    }
  }

  // One frame, `frame` being the engine's frame number for the same frame.
  void Frame(int frame) {
    accumulator += kFrame;
    while (accumulator >= kPhysicsStep - 1e-7f) {
      accumulator -= kPhysicsStep;
      world.stepSimulation(kPhysicsStep, 0, kPhysicsStep);
    }
    if (frame % kPathRequestInterval == 0)
      AskPaths();
    else
      ClampStraySpeeds();
    crowd->update(kFrame, nullptr);
    CopyAgentsToBodies();
  }
};

// ---- Side by side -------------------------------------------------------------------------------

// Frame costs per enemy count for the growth benchmark: the engine and the bare side interleaved,
// and the engine alone.
struct FrameCost {
  double engine = 0.0;
  double raw = 0.0;
  double alone = 0.0;
};
std::map<int, FrameCost>& CostByCount() {
  static std::map<int, FrameCost> costs;
  return costs;
}

void BM_ChaseFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  RegisterTypes();
  Random::InitState(1234);
  {
    EngineYard yard(count);
    if (static_cast<int>(yard.enemies.size()) != count) {
      state.SkipWithError("the enemy prefab did not load, or its Enemy has no agent");
      return;
    }
    if (!yard.EnterTheChase()) {
      state.SkipWithError("an enemy did not reach the chase");
      return;
    }
    BareYard bare(yard);
    for (int i = 0; i < kWarmUpFrames; ++i) {
      yard.Frame();
      bare.Frame(Time::frameCount());
    }
    double engineTime = 0.0;
    double rawTime = 0.0;
    bool engineFirst = true;
    std::uint64_t engineAllocations = 0;
    for (auto _ : state) {
      yard.MovePlayer();
      double engine = 0.0;
      double raw = 0.0;
      const std::uint64_t a0 = allocation_counter::Count();
      if (engineFirst) {
        const double t0 = ThreadSeconds();
        yard.world.Step(kFrame);
        const double t1 = ThreadSeconds();
        engineAllocations += allocation_counter::Count() - a0;
        bare.Frame(Time::frameCount());
        engine = t1 - t0;
        raw = ThreadSeconds() - t1;
      } else {
        const double t0 = ThreadSeconds();
        bare.Frame(Time::frameCount() + 1);
        const double t1 = ThreadSeconds();
        const std::uint64_t a1 = allocation_counter::Count();
        yard.world.Step(kFrame);
        raw = t1 - t0;
        engine = ThreadSeconds() - t1;
        engineAllocations += allocation_counter::Count() - a1;
      }
      engineFirst = !engineFirst;
      engineTime += engine;
      rawTime += raw;
      state.SetIterationTime(engine);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engineTime / frames * 1e6;
    state.counters["raw_us"] = rawTime / frames * 1e6;
    state.counters["engine_vs_raw"] = engineTime / rawTime;
    state.counters["engine_us_per_enemy"] = engineTime / frames / count * 1e6;
    state.counters["raw_us_per_enemy"] = rawTime / frames / count * 1e6;
    state.counters["bodies"] = static_cast<double>(yard.world.physics().bodyCount());
    state.counters["engine_spread_m"] = yard.Spread();
    state.counters["raw_spread_m"] = bare.Spread();
    state.counters["raw_pairs"] = bare.world.getPairCache()->getNumOverlappingPairs();
    state.counters["raw_manifolds"] = bare.dispatcher.getNumManifolds();
    state.counters["raw_bodies"] = static_cast<double>(bare.counterparts.size());
    state.counters["engine_allocs_per_frame"] = static_cast<double>(engineAllocations) / frames;
    CostByCount()[count].engine = engineTime / frames;
    CostByCount()[count].raw = rawTime / frames;
  }
}
BENCHMARK(BM_ChaseFrame)
    ->Arg(10)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The same chase with the engine alone, as in the game: no bare side between two frames to take the
// caches over. It runs three times at each count, the counts taking turns, so that a stretch of
// load from elsewhere on the machine falls on one run rather than on one count; the growth
// benchmark takes each count's cheapest run.

void BM_EngineAloneFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  RegisterTypes();
  Random::InitState(1234);
  {
    EngineYard yard(count);
    if (static_cast<int>(yard.enemies.size()) != count || !yard.EnterTheChase()) {
      state.SkipWithError("the enemies did not load or did not reach the chase");
      return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) yard.Frame();
    double engineTime = 0.0;
    for (auto _ : state) {
      yard.MovePlayer();
      const double t0 = ThreadSeconds();
      yard.world.Step(kFrame);
      const double engine = ThreadSeconds() - t0;
      engineTime += engine;
      state.SetIterationTime(engine);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engineTime / frames * 1e6;
    state.counters["engine_us_per_enemy"] = engineTime / frames / count * 1e6;
    double& alone = CostByCount()[count].alone;
    alone = alone > 0.0 ? std::min(alone, engineTime / frames) : engineTime / frames;
  }
}
BENCHMARK(BM_EngineAloneFrame)
    ->Arg(100)
    ->Arg(400)
    ->Arg(100)
    ->Arg(400)
    ->Arg(100)
    ->Arg(400)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// ---- The crew beside the chase ---------------------------------------------------------------

constexpr int kCrewEnemies = 200;
constexpr int kCrewUfos = 2;
constexpr int kWorkersPerUfo = 4;
constexpr int kCrewWarmUpFrames = 1800;  // 30 s: the first UFOs have filled, flown and come back

// The crew's pools (bombs and blasts) and, per UFO, its pad, a shelf beside it and its workers,
// well away from the enemies' crowd, on the yard's far side.
bool AddCrew(EngineYard& yard) {
  // The yard's enemies have asked for the pools already: the crew's bombs come from those.
  PoolManager* found = PoolManager::Instance();
  if (!found) return false;
  PoolManager& manager = *found;
  SceneObject* bomb = Instantiate("items/Bomb");
  SceneObject* explosion = Instantiate("effects/Explosion");
  if (!bomb || !explosion) return false;
  bomb->SetActive(false);
  explosion->SetActive(false);
  manager.bomb.template_ = bomb->GetComponentInChildren<Collectible>(true);
  manager.explosion.template_ = explosion->GetComponentInChildren<ParticleEffect>(true);
  for (int u = 0; u < kCrewUfos; ++u) {
    const float x = u == 0 ? -18.0f : 18.0f;
    SceneObject* pad = Instantiate("stations/Ufo");
    SceneObject* shelf = Instantiate("shelves/BombShelf");
    if (!pad || !shelf) return false;
    pad->node().SetPosition(Vec3(x, 0.0f, -24.0f));
    shelf->node().SetPosition(Vec3(x, 0.0f, -31.0f));
    UFO* ufo = pad->GetComponentInChildren<UFO>();
    ResourceManager* source = shelf->GetComponent<ResourceManager>();
    if (!ufo || !source) return false;
    for (int w = 0; w < kWorkersPerUfo; ++w) {
      SceneObject* worker = Instantiate("workers/BombSupplier");
      if (!worker) return false;
      worker->node().SetPosition(Vec3(x - 3.0f + 2.0f * static_cast<float>(w), 0.0f, -28.0f));
      Worker* crew = worker->GetComponent<Worker>();
      if (!crew) return false;
      crew->source = source;
      crew->weaponStackers = ufo;
    }
  }
  yard.world.navigation().Build();
  return true;
}

double& CrewCost(bool withCrew) {
  static double costs[2] = {0.0, 0.0};
  return costs[withCrew ? 1 : 0];
}

// Arg 0: the chase alone; arg 1: with the crew at work. The cheapest of each kind's runs counts.
void BM_CrewBesideTheChase(benchmark::State& state) {
  const bool withCrew = state.range(0) != 0;
  RegisterTypes();
  Random::InitState(1234);
  {
    EngineYard yard(kCrewEnemies, 8 + kCrewUfos * kWorkersPerUfo);
    if (static_cast<int>(yard.enemies.size()) != kCrewEnemies || (withCrew && !AddCrew(yard)) ||
        !yard.EnterTheChase()) {
      state.SkipWithError("the yard, the crew or the chase did not come together");
      return;
    }
    for (int i = 0; i < kCrewWarmUpFrames; ++i) yard.Frame();
    double engineTime = 0.0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
      yard.MovePlayer();
      const std::uint64_t a0 = allocation_counter::Count();
      const double t0 = ThreadSeconds();
      yard.world.Step(kFrame);
      const double engine = ThreadSeconds() - t0;
      allocations += allocation_counter::Count() - a0;
      engineTime += engine;
      state.SetIterationTime(engine);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters[withCrew ? "crew_us" : "alone_us"] = engineTime / frames * 1e6;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    double& cost = CrewCost(withCrew);
    cost = cost > 0.0 ? std::min(cost, engineTime / frames) : engineTime / frames;
    if (withCrew) {
      int flights = 0;
      for (UFO* ufo : yard.world.scene().FindObjectsOfType<UFO>()) flights += ufo->isDriving || !ufo->IsLanded();
      state.counters["ufos_away"] = flights;
      int held = 0;
      for (UFO* ufo : yard.world.scene().FindObjectsOfType<UFO>()) held += static_cast<int>(ufo->_BombCollectibles.size());
      int carried = 0;
      for (Worker* worker : yard.world.scene().FindObjectsOfType<Worker>())
        if (worker->stacker) carried += worker->stacker->Count();
      state.counters["ufo_bombs"] = held;
      state.counters["carried"] = carried;
    }
  }
}
BENCHMARK(BM_CrewBesideTheChase)
    ->Arg(0)
    ->Arg(1)
    ->Arg(0)
    ->Arg(1)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_CrewCost(benchmark::State& state) {
  if (CrewCost(false) <= 0.0 || CrewCost(true) <= 0.0) {
    state.SkipWithError("run BM_CrewBesideTheChase with and without the crew first");
    return;
  }
  const double alone = CrewCost(false), crew = CrewCost(true);
  for (auto _ : state) benchmark::DoNotOptimize(crew);
  state.counters["crew_vs_alone"] = crew / alone;
  state.counters["alone_best_us"] = alone * 1e6;
  state.counters["crew_best_us"] = crew * 1e6;
}
BENCHMARK(BM_CrewCost)->Iterations(1);

// cost(400) / cost(100) of the engine's frame, from the runs above: 4 when the cost grows linearly.
// "growth" is the engine's, interleaved with the bare side, "raw_growth" the bare side's beside it
// (how much of it the scene itself asks for), "alone_growth" the engine's running alone (from the
// cheapest of its runs at each count).
void BM_GrowthFrom100To400(benchmark::State& state) {
  const auto& costs = CostByCount();
  const auto measured = [&](int count) {
    const auto found = costs.find(count);
    return found != costs.end() && found->second.engine > 0.0 && found->second.alone > 0.0;
  };
  if (!measured(100) || !measured(400)) {
    state.SkipWithError("run BM_ChaseFrame and BM_EngineAloneFrame at 100 and 400 first");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(costs);
  state.counters["growth"] = costs.at(400).engine / costs.at(100).engine;
  state.counters["raw_growth"] = costs.at(400).raw / costs.at(100).raw;
  state.counters["alone_growth"] = costs.at(400).alone / costs.at(100).alone;
}
BENCHMARK(BM_GrowthFrom100To400)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
