/*
 * Supplies enemies per template, bringing back a vanished one before making a new one. Spawn looks
 * up the template's Kind, asks its queue first and falls back to MakeCopy when that gives nothing.
 * A copy's Vanished event puts it back in the queue by itself, so callers have nothing to return.
 */
#include "defense/EnemyPool.h"

#include <limits>

#include "defense/Enemy.h"
#include "platform/core/Ref.h"
#include "platform/core/Subscription.h"
#include "platform/reflect/Instantiate.h"
#include "platform/scene/ObjectPool.h"
#include "platform/scene/SceneObject.h"

// The copies of one template and the queue of those out of play.
class EnemyPool::Kind {
 public:
  explicit Kind(const Enemy& original) : original_(&original), outOfPlay_({}, 0, std::numeric_limits<int>::max()) {}

  Kind(const Kind&) = delete;
  Kind& operator=(const Kind&) = delete;

  bool Copies(const Enemy& original) const { return original_.get() == &original; }
  Enemy* TakeOutOfPlay() { return outOfPlay_.Get(); }
  int CountOutOfPlay() const { return outOfPlay_.CountInactive(); }
  // Nothing is taken off this list, so a copy destroyed since is still counted.
  int CountMade() const { return static_cast<int>(made_.size()); }

  // Gives null when the template is gone or its copy carries no Enemy; in the second case nothing
  // is recorded or counted.
  Enemy* MakeCopy(const engine::Vec3& position, const engine::Quat& rotation) {
    const Enemy* original = original_.get();
    if (!original) return nullptr;
    engine::SceneObject& copy = engine::Instantiate(original->sceneObject(), position, rotation);
    Enemy* enemy = copy.GetComponent<Enemy>();
    if (enemy) {
      made_.emplace_back(enemy);
      vanished_.Add(enemy->Vanished.Subscribe(this, &Kind::TakeBack));
    }
    // Templates wait hidden in the level; their copies must take part.
    copy.SetActive(true);
    return enemy;
  }

 private:
  void TakeBack(Enemy& enemy) { outOfPlay_.Release(enemy); }

  engine::Ref<const Enemy> original_;
  engine::ObjectPool<Enemy> outOfPlay_;
  std::vector<engine::Ref<Enemy>> made_;
  // Released with the kind; an enemy destroyed first takes its event with it.
  engine::Subscriptions vanished_;
};

EnemyPool::EnemyPool() = default;
EnemyPool::~EnemyPool() = default;

Enemy* EnemyPool::Spawn(const Enemy& original, const engine::Vec3& position, const engine::Quat& rotation) {
  Kind& kind = KindOf(original);
  Enemy* enemy = kind.TakeOutOfPlay();
  if (!enemy) return kind.MakeCopy(position, rotation);
  // Placed and reset before it is shown, so that the climb begun by ReturnToStart starts from the
  // new spot and the enemy is not seen at its old one.
  enemy->node().SetPositionAndRotation(position, rotation);
  enemy->ReturnToStart();
  enemy->sceneObject().SetActive(true);
  return enemy;
}

int EnemyPool::CountOutOfPlay(const Enemy& original) const {
  const Kind* kind = FindKind(original);
  return kind ? kind->CountOutOfPlay() : 0;
}

int EnemyPool::CountMade(const Enemy& original) const {
  const Kind* kind = FindKind(original);
  return kind ? kind->CountMade() : 0;
}

EnemyPool::Kind& EnemyPool::KindOf(const Enemy& original) {
  for (const std::unique_ptr<Kind>& kind : kinds_)
    if (kind->Copies(original)) return *kind;
  return *kinds_.emplace_back(std::make_unique<Kind>(original));
}

// The counts come through here rather than KindOf, so a template not spawned yet reads 0 without
// gaining an entry.
const EnemyPool::Kind* EnemyPool::FindKind(const Enemy& original) const {
  for (const std::unique_ptr<Kind>& kind : kinds_)
    if (kind->Copies(original)) return kind.get();
  return nullptr;
}
