#pragma once
#include "framework/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/scene/ObjectPool.h"

namespace engine {
class Node;
class ParticleEffect;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class Collectible;
class CrackedGlass;

// A pool and the template it copies (a hidden object of the level; a node for the node pools).
// `prewarm` copies are made as the level starts, so that a burst (many enemies falling at once,
// each paying with flying pickups) takes them from the pool instead of copying mid-play.
template <class T>
struct Pool {
  static void Describe(engine::reflect::TypeBuilder<Pool>& type) {
    type.Field("template", &Pool::template_).Field("prewarm", &Pool::prewarm, {0, 1000});
  }

  typename engine::ObjectPool<T>::Handle template_;
  int prewarm = 0;
  engine::ObjectPool<T> ObjectPool;
};

// The level's six pools, built on creation in this order. Every pool copies its template as a
// root object and shows what it hands out; the bomb and mines pools hold only their own kind.
class PoolManager : public KORVEL::Singleton<PoolManager> {
 public:
  static constexpr int kDefaultCapacity = 10;
  static constexpr int kMaxSize = 10000;

  static void Describe(engine::reflect::TypeBuilder<PoolManager>& type);

  Pool<engine::Node> money;
  Pool<engine::ParticleEffect> explosion;
  Pool<Collectible> bomb;
  Pool<Collectible> mines;
  Pool<engine::Node> crackProjectiles;
  Pool<CrackedGlass> crackGlass;

 protected:
  void OnAwake() override;
  void OnStart() override;
};
