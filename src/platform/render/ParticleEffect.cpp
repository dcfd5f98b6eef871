/*
 * Simulates particles on the CPU, each effect holding its own particles, emission clock and random
 * sequence. Every update first ages and moves the living particles, then, while emitting, turns
 * elapsed time into spawns from the rate and the bursts. Both of those and direct calls to Emit
 * end in Spawn, which enforces the particle limit and places each newcomer in world space. Play,
 * Stop and Clear only change this state, on one effect or on a whole subtree, and a stopped
 * effect's particles live out their time.
 */
#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Time.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"

namespace engine::reflect {
template <>
struct EnumNames<ParticleShape> {
  static constexpr std::array<std::pair<const char*, ParticleShape>, 2> values{
      {{"Cone", ParticleShape::Cone}, {"Sphere", ParticleShape::Sphere}}};
};
}  // namespace engine::reflect

namespace engine {

namespace {
constexpr float kGravity = 9.81f;

// Walks the components in place rather than collecting them, so that playing an effect with its
// children allocates nothing; the actions only change the effects' own state.
void ForEachBelow(const Node& node, const std::function<void(ParticleEffect&)>& action) {
  for (Node* child : node.children()) {
    for (const auto& component : child->sceneObject().components())
      if (component->IsAlive())
        if (auto* effect = dynamic_cast<ParticleEffect*>(component.get())) action(*effect);
    ForEachBelow(*child, action);
  }
}
}  // namespace

namespace {
// An effect of ten minutes is already a level's weather; ten thousand particles its ceiling.
constexpr reflect::Range kEffectSeconds{0, 600};
constexpr reflect::Range kParticles{0, 10000};
}  // namespace

void ParticleBurst::Describe(reflect::TypeBuilder<ParticleBurst>& type) {
  type.Field("time", &ParticleBurst::time, kEffectSeconds).Field("count", &ParticleBurst::count, kParticles);
}

void ParticleSettings::Describe(reflect::TypeBuilder<ParticleSettings>& type) {
  type.Field("duration", &ParticleSettings::duration, kEffectSeconds)
      .Field("looping", &ParticleSettings::looping)
      .Field("playOnAwake", &ParticleSettings::playOnAwake)
      .Field("startLifetimeMin", &ParticleSettings::startLifetimeMin, kEffectSeconds)
      .Field("startLifetimeMax", &ParticleSettings::startLifetimeMax, kEffectSeconds)
      .Field("startSpeedMin", &ParticleSettings::startSpeedMin)
      .Field("startSpeedMax", &ParticleSettings::startSpeedMax)
      .Field("startSizeMin", &ParticleSettings::startSizeMin, {0, 1000})
      .Field("startSizeMax", &ParticleSettings::startSizeMax, {0, 1000})
      .Field("startColor", &ParticleSettings::startColor)
      .Field("endColor", &ParticleSettings::endColor)
      .Field("endSize", &ParticleSettings::endSize, {0, 1000})
      .Field("gravityModifier", &ParticleSettings::gravityModifier)
      .Field("emissionRate", &ParticleSettings::emissionRate, {0, 10000})
      .Field("bursts", &ParticleSettings::bursts)
      .Field("shape", &ParticleSettings::shape)
      .Field("shapeAngle", &ParticleSettings::shapeAngle, {0, 180})
      .Field("shapeRadius", &ParticleSettings::shapeRadius, {0, 1000})
      .Field("maxParticles", &ParticleSettings::maxParticles, kParticles);
}

// Multiplying by a running counter starts successive effects at different points. The final | 1
// keeps the state from being zero, which the shifts and xors in NextUnit could never leave.
ParticleEffect::ParticleEffect() : random_(0x2545F491u * ++Current<RenderRegistry>().lastParticleSeed | 1u) {}

ParticleEffect::~ParticleEffect() { slot_.Leave(); }

void ParticleEffect::Describe(reflect::TypeBuilder<ParticleEffect>& type) {
  type.Field("settings", &ParticleEffect::settings_)
      .Operation(
          "Play", +[](ParticleEffect& effect) { effect.Play(); })
      .Operation(
          "Stop", +[](ParticleEffect& effect) { effect.Stop(); })
      .Operation(
          "Clear", +[](ParticleEffect& effect) { effect.Clear(); })
      .Operation("Emit", &ParticleEffect::Emit);
}

void ParticleEffect::Play(bool withChildren) {
  ForEachTarget(withChildren, [](ParticleEffect& effect) {
    if (effect.emitting_) return;
    effect.emitting_ = true;
    effect.cycleTime_ = 0.0f;
    // Drops the fraction of a particle left from an earlier run, so that each start emits alike.
    effect.emissionDebt_ = 0.0f;
  });
}

void ParticleEffect::Stop(bool withChildren, StopBehavior behavior) {
  const bool clear = behavior == StopBehavior::StopEmittingAndClear;
  ForEachTarget(withChildren, [clear](ParticleEffect& effect) {
    effect.emitting_ = false;
    if (clear) effect.particles_.clear();
  });
}

void ParticleEffect::Clear(bool withChildren) {
  ForEachTarget(withChildren, [](ParticleEffect& effect) { effect.particles_.clear(); });
}

void ParticleEffect::Emit(int count) {
  for (int i = 0; i < count; ++i) Spawn();
}

// The ratio stays below 1 for living particles, as Age removes those that reach their lifetime,
// and Spawn keeps the lifetime above zero, so the division holds.
Color ParticleEffect::ColorOf(const Particle& particle) const {
  return Lerp(settings_.startColor, settings_.endColor, particle.age / particle.lifetime);
}

float ParticleEffect::SizeOf(const Particle& particle) const {
  // A start size of 2 with endSize 0.5 gives 1.5 at half the lifetime.
  return particle.size * engine::Lerp(1.0f, settings_.endSize, particle.age / particle.lifetime);
}

void ParticleEffect::Simulate(float deltaTime) {
  if (deltaTime <= 0.0f) return;
  // Ageing comes first, so the dead make room under maxParticles and newborn particles stay at
  // their starting point until the next step.
  Age(deltaTime);
  if (emitting_) EmitOverTime(deltaTime);
}

void ParticleEffect::Age(float deltaTime) {
  const Vec3 fall = axis::up * (-kGravity * settings_.gravityModifier * deltaTime);
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += deltaTime;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, which avoids shifting the rest but changes their order.
      // The index stays put because the particle moved in has not been aged yet.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += fall;
    p.position += p.velocity * deltaTime;
    ++i;
  }
}

void ParticleEffect::EmitOverTime(float deltaTime) {
  // A frame may cross the end of a cycle: emit up to the end, then loop or stop.
  float remaining = deltaTime;
  // With a duration of 1, a cycle time of 0.75 and a frame of 0.5, the first pass takes 0.25 to
  // the end and a looping effect spends the other 0.25 in the next cycle.
  while (emitting_ && remaining > 0.0f) {
    const float step = std::min(remaining, std::max(settings_.duration - cycleTime_, 0.0f));
    const float from = cycleTime_;
    cycleTime_ += step;
    remaining -= step;
    emissionDebt_ += settings_.emissionRate * step;
    // Only whole particles are emitted and the fraction carries over: at 10 per second, steps of
    // 0.25 emit 2, then 3.
    const int owed = static_cast<int>(emissionDebt_);
    emissionDebt_ -= static_cast<float>(owed);
    // Particles from the rate come before the bursts, so they take the last free places when the
    // effect is nearly full.
    Emit(owed);
    const bool cycleEnds = cycleTime_ >= settings_.duration;
    // Each burst fires once per cycle, in the step whose span holds its time (the last step
    // holds its end too, so a burst at the very end or in a cycle of no length fires).
    for (const ParticleBurst& burst : settings_.bursts)
      if (burst.time >= from && (burst.time < cycleTime_ || (cycleEnds && burst.time <= cycleTime_))) Emit(burst.count);
    if (!cycleEnds) break;
    // A cycle of no length must stop even when looping, since its passes use up no time and the
    // loop would never finish.
    if (!settings_.looping || settings_.duration <= 0.0f) {
      emitting_ = false;
    } else {
      // Rewinding lets the bursts fire again; the emission debt is kept, so the rate runs evenly
      // across cycles.
      cycleTime_ = 0.0f;
    }
  }
}

void ParticleEffect::Spawn() {
  // Spawns over the limit are dropped, not put off until there is room.
  if (particleCount() >= settings_.maxParticles) return;
  const float turn = 2.0f * std::numbers::pi_v<float> * NextUnit();
  Vec3 offset(0.0f), direction;
  if (settings_.shape == ParticleShape::Sphere) {
    // A uniform direction: z uniform in [-1, 1], the angle around it uniform.
    const float z = 2.0f * NextUnit() - 1.0f, ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    direction = Vec3(ring * std::cos(turn), ring * std::sin(turn), z);
    // Volume grows with the cube of the radius, so the cube root fills the ball evenly: a draw of
    // 0.125 lands at half the radius.
    offset = direction * (settings_.shapeRadius * std::cbrt(NextUnit()));
  } else {
    // The square root keeps directions from crowding around the axis: with 25 degrees, a draw of
    // 0.25 gives 12.5.
    const float spread = glm::radians(settings_.shapeAngle) * std::sqrt(NextUnit());
    const Vec3 around(std::cos(turn), std::sin(turn), 0.0f);
    direction = around * std::sin(spread) + axis::forward * std::cos(spread);
    // Using the same turn as the direction makes particles start on the side they lean toward, so
    // the cone widens outward.
    offset = around * (settings_.shapeRadius * std::sqrt(NextUnit()));
  }
  // The node's placement is read only at birth, so moving it later does not drag living particles
  // along. Its scale is not applied here.
  const Quat rotation = node().rotation();
  const float lifetime = std::max(Pick(settings_.startLifetimeMin, settings_.startLifetimeMax), 1e-4f);
  particles_.push_back({node().position() + rotation * offset,
                        rotation * direction * Pick(settings_.startSpeedMin, settings_.startSpeedMax), 0.0f, lifetime,
                        Pick(settings_.startSizeMin, settings_.startSizeMax)});
}

float ParticleEffect::NextUnit() {
  random_ ^= random_ << 13, random_ ^= random_ >> 17, random_ ^= random_ << 5;
  // The 24 bits kept fit a float exactly, so the largest result stays below 1; all 32 could round
  // up to it.
  return static_cast<float>(random_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEffect::OnEnable() {
  Current<RenderRegistry>().particleEffects.Add(this, slot_);
  if (settings_.playOnAwake) Play(false);
}

// Emission state and particles are kept, so an effect enabled again carries on from where it was.
void ParticleEffect::OnDisable() { slot_.Leave(); }

void ParticleEffect::OnUpdate() { Simulate(Time::deltaTime()); }

void ParticleEffect::ForEachTarget(bool withChildren, const std::function<void(ParticleEffect&)>& action) {
  action(*this);
  if (withChildren) ForEachBelow(node(), action);
}

}  // namespace engine
