#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Context.h"
#include "platform/core/Math.h"
#include "platform/render/EnabledSet.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/Component.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

namespace engine {

enum class StopBehavior { StopEmitting, StopEmittingAndClear };
// Where particles start and which way they fly: within `shapeAngle` of the node's forward axis
// from a disc of `shapeRadius` (Cone), or out in every direction from a ball (Sphere).
enum class ParticleShape : std::uint8_t { Cone, Sphere };

// `count` particles at once, `time` seconds into each cycle of emission.
struct ParticleBurst {
  float time = 0.0f;
  int count = 10;

  static void Describe(reflect::TypeBuilder<ParticleBurst>& type);
};

// How an effect emits and how its particles live. Ranges pick uniformly per particle.
struct ParticleSettings {
  float duration = 1.0f;  // one cycle of emission
  bool looping = true;
  bool playOnAwake = false;  // plays (this effect only) whenever it is enabled
  float startLifetimeMin = 1.0f, startLifetimeMax = 1.0f;
  float startSpeedMin = 5.0f, startSpeedMax = 5.0f;
  float startSizeMin = 1.0f, startSizeMax = 1.0f;
  Color startColor = Color::White();
  Color endColor = Color::White();  // the colour reached at the end of a particle's life
  float endSize = 1.0f;             // the size at the end of life, as a factor of the start size
  float gravityModifier = 0.0f;     // 1 falls with the standard gravity
  float emissionRate = 10.0f;       // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25.0f;  // degrees
  float shapeRadius = 0.0f;
  int maxParticles = 1000;

  static void Describe(reflect::TypeBuilder<ParticleSettings>& type);
};

// A particle effect: emission over time and in bursts, particles that fly, fall, fade and die
// in world space, drawn as camera-facing soft discs. "With children" reaches the effects on
// every node below this one, at any depth, in depth-first child order. Particles move in the
// per-frame hook with the scaled frame time.
class ParticleEffect : public Component {
 public:
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age;
    float lifetime;
    float size;
  };

  ParticleEffect();
  ~ParticleEffect() override;

  // The fields a level designer sets, and the operations bindings may call.
  static void Describe(reflect::TypeBuilder<ParticleEffect>& type);

  // Enabled effects on active objects, in no particular order.
  static const std::vector<ParticleEffect*>& enabledEffects() {
    return Current<RenderRegistry>().particleEffects.items();
  }

  ParticleSettings& settings() { return settings_; }
  const ParticleSettings& settings() const { return settings_; }

  // Starts a cycle of emission; an effect already emitting goes on as it is.
  void Play(bool withChildren = true);
  // Stops emitting; StopEmittingAndClear also removes the live particles.
  void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
  // Removes the live particles; playing and emitting stay as they are.
  void Clear(bool withChildren = true);
  // Adds `count` live particles at once, playing or not (up to maxParticles).
  void Emit(int count);

  // Emitting, or stopped with particles still alive.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // A particle's colour and size now, from its age.
  Color ColorOf(const Particle& particle) const;
  float SizeOf(const Particle& particle) const;

  // Moves the particles by `deltaTime` seconds, then emits; OnUpdate calls it.
  void Simulate(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  // This effect, then those below it when `withChildren`.
  void ForEachTarget(bool withChildren, const std::function<void(ParticleEffect&)>& action);
  void Age(float deltaTime);
  void EmitOverTime(float deltaTime);
  void Spawn();
  float NextUnit();  // [0, 1)
  float Pick(float min, float max) { return min + (max - min) * NextUnit(); }

  ParticleSettings settings_;
  std::vector<Particle> particles_;
  bool emitting_ = false;
  float cycleTime_ = 0.0f;     // into the current cycle of emission
  float emissionDebt_ = 0.0f;  // particles owed by the rate, below one
  std::uint32_t random_;       // the effect's own sequence, so visuals never shift gameplay's randomness
  EnabledSet<ParticleEffect>::Slot slot_;
};

}  // namespace engine
