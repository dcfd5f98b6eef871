// The physics step through the engine beside bare Bullet doing the same work in the same run:
// N dynamic boxes resting on a floor (10, 100, 1,000) and 136 ragdolls of 11 capsules joined by
// cone-twist joints, lying on a floor. Both sides use the same shapes, masses, damping, solver
// iterations and broadphase settings, and keep every body awake so that each step does the full
// work. The engine side is a whole World step of 0.02 s (one physics step with the sync of moved
// nodes, the write-back into the nodes and the events, plus the frame's other phases); the bare
// side is btDiscreteDynamicsWorld::stepSimulation alone. Goal: engine ≤ 1.10 × bare (the
// engine_per_bare counter). A last benchmark counts the allocations of steady queries.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/app/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsAllocator.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {
constexpr float kStep = 0.02f;
constexpr int kWarmUpSteps = 100;
constexpr int kRagdolls = 136;
constexpr float kGravity = -9.81f;
constexpr int kSolverIterations = 10;
// The engine's default angular drag of 0.05 as Bullet damping (see BodyBuilder's DampingFor).
const float kAngularDamping = 1.0f - std::pow(1.0f + 0.05f * kStep, -1.0f / kStep);

// Boxes of 1 m in a square grid, 1.5 m apart, resting on the floor's top at y = 0.
Vec3 BoxPosition(int index, int count) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  const float x = (static_cast<float>(index % side) - 0.5f * static_cast<float>(side)) * 1.5f;
  const float z = (static_cast<float>(index / side) - 0.5f * static_cast<float>(side)) * 1.5f;
  return Vec3(x, 0.5f, z);
}

float FloorHalfSize(int count) { return 2.0f + 0.75f * std::ceil(std::sqrt(static_cast<float>(count))); }

// One ragdoll lying on its back along +z: capsules along z (spine, legs, head) and x (arms), each
// joined to its parent at the end that faces it.
struct Bone {
  int parent;
  Vec3 offset;  // centre relative to the ragdoll's origin
  int direction;
  float radius;
  float height;  // full length, caps included
  Vec3 anchor;   // joint place in the bone's own frame
  float mass;
};
const Bone kBones[] = {
    {-1, Vec3(0.0f, 0.0f, 0.0f), 2, 0.15f, 0.40f, Vec3(0.0f), 10.0f},                 // pelvis
    {0, Vec3(0.0f, 0.0f, 0.45f), 2, 0.14f, 0.50f, Vec3(0.0f, 0.0f, -0.25f), 8.0f},    // spine
    {1, Vec3(0.0f, 0.0f, 0.90f), 2, 0.11f, 0.30f, Vec3(0.0f, 0.0f, -0.15f), 4.0f},    // head
    {1, Vec3(-0.40f, 0.0f, 0.60f), 0, 0.07f, 0.40f, Vec3(0.20f, 0.0f, 0.0f), 2.0f},   // upper arm left
    {3, Vec3(-0.80f, 0.0f, 0.60f), 0, 0.06f, 0.40f, Vec3(0.20f, 0.0f, 0.0f), 1.5f},   // lower arm left
    {1, Vec3(0.40f, 0.0f, 0.60f), 0, 0.07f, 0.40f, Vec3(-0.20f, 0.0f, 0.0f), 2.0f},   // upper arm right
    {5, Vec3(0.80f, 0.0f, 0.60f), 0, 0.06f, 0.40f, Vec3(-0.20f, 0.0f, 0.0f), 1.5f},   // lower arm right
    {0, Vec3(-0.15f, 0.0f, -0.45f), 2, 0.09f, 0.50f, Vec3(0.0f, 0.0f, 0.25f), 5.0f},  // upper leg left
    {7, Vec3(-0.15f, 0.0f, -0.95f), 2, 0.07f, 0.50f, Vec3(0.0f, 0.0f, 0.25f), 3.0f},  // lower leg left
    {0, Vec3(0.15f, 0.0f, -0.45f), 2, 0.09f, 0.50f, Vec3(0.0f, 0.0f, 0.25f), 5.0f},   // upper leg right
    {9, Vec3(0.15f, 0.0f, -0.95f), 2, 0.07f, 0.50f, Vec3(0.0f, 0.0f, 0.25f), 3.0f},   // lower leg right
};
constexpr float kSwingLimit = 30.0f;
constexpr float kTwistLimit = 20.0f;
constexpr float kRagdollFloor = 30.0f;

Vec3 RagdollOrigin(int index) {
  const float x = (static_cast<float>(index % 12) - 5.5f) * 2.2f;
  const float z = (static_cast<float>(index / 12) - 5.5f) * 2.6f;
  return Vec3(x, 0.16f, z);
}

Vec3 TwistAxis(int direction) { return direction == 0 ? axis::right : axis::forward; }

// ---- Through the engine ----------------------------------------------------------------------

void EngineFloor(Scene& scene, float halfSize) {
  SceneObject& floor = scene.CreateObject("floor");
  floor.node().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  floor.AddComponent<BoxCollider>().SetSize(Vec3(2.0f * halfSize, 1.0f, 2.0f * halfSize));
}

Rigidbody& AwakeBody(SceneObject& object, float mass) {
  Rigidbody& body = object.AddComponent<Rigidbody>();
  body.SetMass(mass);
  body.SetSleepThresholds(0.0f, 0.0f);
  return body;
}

void BuildEngineBoxes(World& world, int count) {
  Scene& scene = world.scene();
  EngineFloor(scene, FloorHalfSize(count));
  for (int i = 0; i < count; ++i) {
    SceneObject& box = scene.CreateObject("box");
    box.node().SetPosition(BoxPosition(i, count));
    box.AddComponent<BoxCollider>();
    AwakeBody(box, 1.0f);
  }
}

void BuildEngineRagdoll(Scene& scene, const Vec3& origin) {
  std::vector<SceneObject*> bones;
  std::vector<Rigidbody*> bodies;
  for (const Bone& bone : kBones) {
    Node* parent = bone.parent >= 0 ? &bones[static_cast<std::size_t>(bone.parent)]->node() : nullptr;
    SceneObject& object = scene.CreateObject("bone", parent);
    object.node().SetPosition(origin + bone.offset);
    CapsuleCollider& capsule = object.AddComponent<CapsuleCollider>();
    capsule.SetDirection(bone.direction);
    capsule.SetRadius(bone.radius);
    capsule.SetHeight(bone.height);
    bodies.push_back(&AwakeBody(object, bone.mass));
    if (bone.parent >= 0) {
      CharacterJoint& joint = object.AddComponent<CharacterJoint>();
      joint.SetConnectedBody(bodies[static_cast<std::size_t>(bone.parent)]);
      joint.SetAnchor(bone.anchor);
      joint.SetAxis(TwistAxis(bone.direction));
      joint.SetSwingAxis(axis::up);
      joint.SetSwing1Limit(kSwingLimit);
      joint.SetSwing2Limit(kSwingLimit);
      joint.SetTwistLimit(kTwistLimit);
    }
    bones.push_back(&object);
  }
}

void BuildEngineRagdolls(World& world) {
  EngineFloor(world.scene(), kRagdollFloor);
  for (int i = 0; i < kRagdolls; ++i) BuildEngineRagdoll(world.scene(), RagdollOrigin(i));
}

// ---- Bare Bullet -------------------------------------------------------------------------------

btVector3 Bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }

// Objects Bullet does not own, kept for the length of one benchmark.
struct BareWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints;

  BareWorld() {
    world.setGravity(btVector3(0.0f, kGravity, 0.0f));
    world.getSolverInfo().m_numIterations = kSolverIterations;
    world.setForceUpdateAllAabbs(false);
  }
  ~BareWorld() {
    for (auto& constraint : constraints) world.removeConstraint(constraint.get());
    for (auto& object : objects) world.removeCollisionObject(object.get());
  }

  void Floor(float halfSize) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(halfSize, 0.5f, halfSize)));
    auto floor = std::make_unique<btCollisionObject>();
    floor->setCollisionShape(shapes.back().get());
    floor->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
    floor->forceActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(floor.get());
    objects.push_back(std::move(floor));
  }

  btRigidBody& Body(btCollisionShape* shape, float mass, const Vec3& position) {
    btVector3 inertia;
    shape->calculateLocalInertia(mass, inertia);
    auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(position)));
    body->setDamping(0.0f, kAngularDamping);
    body->setSleepingThresholds(0.0f, 0.0f);
    world.addRigidBody(body.get());
    btRigidBody& ref = *body;
    objects.push_back(std::move(body));
    return ref;
  }
};

void BuildBareBoxes(BareWorld& bare, int count) {
  bare.Floor(FloorHalfSize(count));
  bare.shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
  btCollisionShape* box = bare.shapes.back().get();
  for (int i = 0; i < count; ++i) bare.Body(box, 1.0f, BoxPosition(i, count));
}

std::unique_ptr<btCollisionShape> CapsuleShape(const Bone& bone) {
  const float cylinder = bone.height - 2.0f * bone.radius;
  if (bone.direction == 0) return std::make_unique<btCapsuleShapeX>(bone.radius, cylinder);
  return std::make_unique<btCapsuleShapeZ>(bone.radius, cylinder);
}

// The joint frame the engine builds: X along the twist axis, Z along the swing axis (up).
btMatrix3x3 JointBasis(int direction) {
  const Vec3 x = TwistAxis(direction);
  const Vec3 z = axis::up;
  const Vec3 y = glm::cross(z, x);
  return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

void BuildBareRagdolls(BareWorld& bare) {
  bare.Floor(kRagdollFloor);
  for (const Bone& bone : kBones) bare.shapes.push_back(CapsuleShape(bone));
  const std::size_t firstShape = bare.shapes.size() - std::size(kBones);
  constexpr float toRadians = 3.14159265358979f / 180.0f;
  for (int r = 0; r < kRagdolls; ++r) {
    std::vector<btRigidBody*> bodies;
    for (std::size_t b = 0; b < std::size(kBones); ++b) {
      const Bone& bone = kBones[b];
      bodies.push_back(&bare.Body(bare.shapes[firstShape + b].get(), bone.mass, RagdollOrigin(r) + bone.offset));
      if (bone.parent < 0) continue;
      const Bone& parent = kBones[static_cast<std::size_t>(bone.parent)];
      const btTransform frameA(JointBasis(bone.direction), Bt(bone.anchor));
      const btTransform frameB(JointBasis(bone.direction), Bt(bone.offset + bone.anchor - parent.offset));
      auto cone = std::make_unique<btConeTwistConstraint>(
          *bodies.back(), *bodies[static_cast<std::size_t>(bone.parent)], frameA, frameB);
      cone->setLimit(kSwingLimit * toRadians, kSwingLimit * toRadians, kTwistLimit * toRadians);
      bare.world.addConstraint(cone.get(), true);
      bare.constraints.push_back(std::move(cone));
    }
  }
}

// ---- Side by side ------------------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

// Both worlds live side by side and take turns in blocks of steps, so that a change in the
// machine's load hits both alike. The reported time is the engine's per step; the counters give
// bare Bullet's and the ratio.
template <class BuildEngine, class BuildBare>
void RunSideBySide(benchmark::State& state, BuildEngine buildEngine, BuildBare buildBare) {
  constexpr int kBlock = 10;
  PhysicsAllocator::Install();  // before the first Bullet object, so both sides count alike
  World world;
  buildEngine(world);
  BareWorld bare;
  buildBare(bare);
  for (int i = 0; i < kWarmUpSteps; ++i) {
    world.Step(kStep);
    bare.world.stepSimulation(kStep, 0, kStep);
  }
  double engineSeconds = 0.0;
  double bareSeconds = 0.0;
  std::uint64_t engineAllocations = 0;
  std::uint64_t bareAllocations = 0;
  for (auto _ : state) {
    const std::uint64_t a0 = allocation_counter::Count();
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) world.Step(kStep);
    const Clock::time_point t1 = Clock::now();
    const std::uint64_t a1 = allocation_counter::Count();
    for (int i = 0; i < kBlock; ++i) bare.world.stepSimulation(kStep, 0, kStep);
    const Clock::time_point t2 = Clock::now();
    const std::uint64_t a2 = allocation_counter::Count();
    const double engine = std::chrono::duration<double>(t1 - t0).count();
    engineSeconds += engine;
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    engineAllocations += a1 - a0;
    bareAllocations += a2 - a1;
    state.SetIterationTime(engine / kBlock);
  }
  const double steps = static_cast<double>(state.iterations()) * kBlock;
  state.counters["bare_us"] = bareSeconds / steps * 1e6;
  state.counters["engine_per_bare"] = engineSeconds / bareSeconds;
  state.counters["engine_allocs"] = static_cast<double>(engineAllocations) / steps;
  state.counters["bare_allocs"] = static_cast<double>(bareAllocations) / steps;
  state.counters["bodies"] = static_cast<double>(world.physics().bodyCount());
}

void BM_BoxesStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  RunSideBySide(
      state, [count](World& world) { BuildEngineBoxes(world, count); },
      [count](BareWorld& bare) { BuildBareBoxes(bare, count); });
}

void BM_RagdollsStep(benchmark::State& state) { RunSideBySide(state, BuildEngineRagdolls, BuildBareRagdolls); }

// The queries the game runs every frame (a cannon's overlap and line of fire, a ragdoll's floor
// ray) among 1,000 resting boxes, with kept result vectors: after warm-up they allocate nothing.
void BM_Queries(benchmark::State& state) {
  World world;
  BuildEngineBoxes(world, 1000);
  for (int i = 0; i < kWarmUpSteps; ++i) world.Step(kStep);
  std::vector<Collider*> overlaps;
  std::vector<RaycastHit> hits;
  std::size_t found = 0;
  const auto query = [&](int i) {
    const Vec3 at = BoxPosition(i % 1000, 1000);
    Physics::OverlapSphereNonAlloc(at, 2.0f, overlaps);
    Physics::RaycastAllNonAlloc(at + Vec3(0.0f, 5.0f, 0.0f), -axis::up, hits);
    found += overlaps.size() + hits.size() + (Physics::Raycast(at - Vec3(20.0f, 0.0f, 0.0f), axis::right) ? 1 : 0);
  };
  for (int i = 0; i < 100; ++i) query(i);
  const std::uint64_t before = allocation_counter::Count();
  int i = 0;
  for (auto _ : state) query(i++);
  state.counters["allocations_per_round"] =
      benchmark::Counter(static_cast<double>(allocation_counter::Count() - before), benchmark::Counter::kAvgIterations);
  benchmark::DoNotOptimize(found);
}

BENCHMARK(BM_BoxesStep)->Arg(10)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RagdollsStep)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Queries)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
