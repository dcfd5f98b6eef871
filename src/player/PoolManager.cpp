/*
 * Sets up the level's object pools and fills them ahead of play. On awake, Build gives each pool
 * its hooks: one copies the template when a new item is needed, one shows an item as it is taken,
 * and one puts it away on release. On start, Prewarm takes the configured number of items from a
 * pool and gives them back, so it relies on Build having run.
 */
#include "player/PoolManager.h"

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/Type.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "player/Collectible.h"
#include "player/CollectibleType.h"
#include "player/CrackedGlass.h"

namespace {

template <class T>
T* CopyTemplate(const Pool<T>& pool, const char* name) {
  // Without a template the create hook yields null, which is why Prewarm tests what Get returns.
  if (!pool.template_) {
    engine::Log::Error(std::string("PoolManager: the ") + name + " pool has no template");
    return nullptr;
  }
  if constexpr (std::is_same_v<T, engine::Node>) {
    return &engine::Instantiate(pool.template_->sceneObject()).node();
  } else {
    return engine::Instantiate(*pool.template_);
  }
}

template <class T>
void Hide(T& item) {
  item.sceneObject().SetActive(false);
}

// The create hook keeps a reference to `pool` and the bare `name` pointer, so both must outlive
// the pool's use; OnAwake passes members and string literals.
template <class T>
void Build(Pool<T>& pool, const char* name, std::function<void(T&)> onRelease) {
  typename engine::ObjectPool<T>::Actions actions{
      .create = [&pool, name] { return CopyTemplate(pool, name); },
      .onGet = [](T& item) { item.sceneObject().SetActive(true); },
      .onRelease = std::move(onRelease),
  };
  // The capacity is never below the prewarm count: prewarm 4 gives 10, prewarm 25 gives 25.
  pool.ObjectPool = engine::ObjectPool<T>(std::move(actions), std::max(PoolManager::kDefaultCapacity, pool.prewarm),
                                          PoolManager::kMaxSize);
}

template <class T>
void Prewarm(Pool<T>& pool) {
  // Items are held until the last one is taken. Releasing each at once would let the next Get
  // return it again, and a prewarm of 5 could end with a single copy.
  std::vector<T*> made;
  made.reserve(static_cast<std::size_t>(pool.prewarm));
  for (int i = 0; i < pool.prewarm; ++i)
    if (T* item = pool.ObjectPool.Get()) made.push_back(item);
  for (T* item : made) pool.ObjectPool.Release(*item);
}

void ResetBomb(Collectible& item) {
  if (item.ReturnToPool(CollectibleType::Bomb)) return;
  engine::Log::Error("PoolManager: " + item.sceneObject().name() + " released to the bomb pool is not a bomb");
  // An item that ReturnToPool refuses is still switched off, so it does not stay in view.
  Hide(item);
}

void ResetMines(Collectible& item) {
  if (item.ReturnToPool(CollectibleType::Mines)) return;
  engine::Log::Error("PoolManager: " + item.sceneObject().name() + " released to the mines pool is not a mine");
  Hide(item);
}

// Stopped and cleared, so a reused effect shows none of its last blast.
void StopAndHide(engine::ParticleEffect& effect) {
  effect.Stop(true, engine::StopBehavior::StopEmittingAndClear);
  Hide(effect);
}

}  // namespace

void PoolManager::Describe(engine::reflect::TypeBuilder<PoolManager>& type) {
  type.Base<KORVEL::Singleton<PoolManager>>();
  type.Field("money", &PoolManager::money)
      .Field("explosion", &PoolManager::explosion)
      .Field("bomb", &PoolManager::bomb)
      .Field("mines", &PoolManager::mines)
      .Field("crackProjectiles", &PoolManager::crackProjectiles)
      .Field("crackGlass", &PoolManager::crackGlass);
}

void PoolManager::OnAwake() {
  Build<engine::Node>(money, "money", Hide<engine::Node>);
  Build<engine::ParticleEffect>(explosion, "explosion", StopAndHide);
  Build<Collectible>(bomb, "bomb", ResetBomb);
  Build<Collectible>(mines, "mines", ResetMines);
  Build<engine::Node>(crackProjectiles, "crackProjectiles", Hide<engine::Node>);
  Build<CrackedGlass>(crackGlass, "crackGlass", [](CrackedGlass& piece) { piece.OnRelease(); });
}

void PoolManager::OnStart() {
  Prewarm(money);
  Prewarm(explosion);
  Prewarm(bomb);
  Prewarm(mines);
  Prewarm(crackProjectiles);
  Prewarm(crackGlass);
}
