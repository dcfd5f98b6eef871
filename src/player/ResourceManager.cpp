/*
 * Hands pooled bombs or mines to carriers that enter the shelf's trigger. OnTriggerEnter marks the
 * stacker as triggered and counts the visit, then starts the GetResources routine, at once for a
 * worker and after the timer ring for the player. The routine waits, takes an item from the pool
 * and passes it to HandOver, round after round, until the stack is full or the visit is over.
 * Since the routine sleeps between steps, it checks its references, the stacker's isTriggered flag
 * and the visit number again after waking.
 */
#include "player/ResourceManager.h"

#include <algorithm>

#include "framework/Extentions.h"
#include "framework/GameController.h"
#include "framework/SoundConstants.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiImage.h"
#include "player/Collectible.h"
#include "player/FloatVariable.h"
#include "player/PlayerController.h"
#include "player/PoolManager.h"
#include "player/Stacker.h"
#include "services/AudioManager.h"

using engine::Vec3;
using KORVEL::Extentions;

void ResourceManager::Describe(engine::reflect::TypeBuilder<ResourceManager>& type) {
  type.Field("collectibleTemplate", &ResourceManager::collectibleTemplate)
      .Field("_spawnPoint", &ResourceManager::_spawnPoint).Required()
      .Field("timerImage", &ResourceManager::timerImage)
      .Field("TakeSpeed", &ResourceManager::TakeSpeed).Required()
      .Field("_Collider", &ResourceManager::_Collider)
      .Field("_player", &ResourceManager::_player)
      .Field("storageCount", &ResourceManager::storageCount, {0, 1000})
      .Field("storageMaxCunt", &ResourceManager::storageMaxCunt, {0, 1000})
      .Field("randomSpawns", &ResourceManager::randomSpawns)
      .Field("scale", &ResourceManager::scale)
      .Field("_audioManager", &ResourceManager::_audioManager)
      .Field("_gameManager", &ResourceManager::_gameManager)
      .Field("_poolManager", &ResourceManager::_poolManager)
      .Field("_ShelfType", &ResourceManager::_ShelfType);
}

void ResourceManager::OnStart() {
  _player = PlayerController::Instance();
  _audioManager = AudioManager::Instance();
  _gameManager = GameController::Instance();
  _poolManager = PoolManager::Instance();
  ShowTimerRing(false);
  // The full size has to be read before the first HandOver shrinks the point to zero; the pop-back
  // tween returns to this value.
  if (engine::Node* point = _spawnPoint.get()) scale = point->localScale();
  if (!TakeSpeed) engine::Log::Warning("Shelf " + name() + " has no TakeSpeed; it hands items out every frame.");
}

bool ResourceManager::IsPlayers(const Stacker& stacker) const {
  const PlayerController* player = _player.get();
  return player && player->_Stacker.get() == &stacker;
}

void ResourceManager::OnTriggerEnter(engine::Collider& other) {
  Stacker* stacker = other.sceneObject().GetComponent<Stacker>();
  if (!stacker) return;
  // The flag lives on the stacker, not on the shelf, so a carrier being served at one shelf is
  // turned away by the others until the flag drops.
  if (stacker->isTriggered || stacker->IsFull()) return;
  // A worker fetches one kind: a bomb carrier walking past a mine shelf takes no mines.
  if (!IsPlayers(*stacker) && !stacker->Carries(ItemKind())) return;
  stacker->isTriggered = true;
  // The visit is counted before the routine is started, because GetResources notes the number when
  // it begins and compares it later.
  BeginVisit(*stacker);
  if (!IsPlayers(*stacker)) {
    StartRoutine(GetResources(stacker));
    return;
  }
  // The player keeps the flag on a mine shelf until it leaves, so it is not served meanwhile.
  if (_ShelfType == ShelfType::Mines) return;
  StartTimerRing(*stacker);
}

// Counts one more visit for this stacker, after dropping the entries of stackers that no longer
// exist. Example: a worker enters (count 1) and its chain notes 1; it leaves and enters again
// during the wait (count 2), so the old chain finds 2 instead of 1 and ends, while the new chain
// goes on.
void ResourceManager::BeginVisit(Stacker& stacker) {
  std::erase_if(visits_, [](const Visits& visit) { return !visit.stacker; });
  const auto known = std::find_if(visits_.begin(), visits_.end(),
                                  [&stacker](const Visits& visit) { return visit.stacker.get() == &stacker; });
  if (known != visits_.end()) {
    ++known->count;
  } else {
    visits_.push_back({&stacker, 1});
  }
}

std::uint32_t ResourceManager::VisitOf(const Stacker& stacker) const {
  for (const Visits& visit : visits_)
    if (visit.stacker.get() == &stacker) return visit.count;
  // Counting starts at 1, so 0 means this stacker has no entry here.
  return 0;
}

void ResourceManager::StartTimerRing(Stacker& stacker) {
  const engine::Ref<Stacker> carrier(stacker);
  // The id is made from this shelf, and OnTriggerExit builds the same one to cancel the wait. Both
  // the plain delay and the ring tween must carry it, or a player who left would still be served.
  const engine::TweenId ringId(*this);
  engine::UiImage* ring = timerImage.get();
  // Without a ring image the wait is just as long, only nothing is drawn. The delayed call holds
  // references instead of raw pointers, as the shelf or the carrier may be gone when it fires.
  if (!ring) {
    const engine::Ref<ResourceManager> shelf(this);
    engine::Tweens::DelayedCall(
        kPlayerWaitTime,
        [shelf, carrier] {
          if (shelf) shelf->StartRoutine(shelf->GetResources(carrier));
        },
        false)
        .SetId(ringId);
    return;
  }
  ring->SetFillAmount(0.0f);
  const engine::Ref<engine::UiImage> image(ring);
  engine::Tweens::To([image] { return image ? image->fillAmount() : 1.0f; },
                     [image](float amount) {
                       if (image) image->SetFillAmount(amount);
                     },
                     1.0f, kPlayerWaitTime, this)
      .SetEase(engine::Ease::Linear)
      .SetId(ringId)
      .OnStart([this] { ShowTimerRing(true); })
      .OnComplete([this, carrier] {
        ShowTimerRing(false);
        StartRoutine(GetResources(carrier));
      });
}

void ResourceManager::ShowTimerRing(bool shown) {
  engine::UiImage* ring = timerImage.get();
  // The image's parent is what gets switched, so anything else under that parent shows and hides
  // with the ring.
  engine::Node* holder = ring ? ring->node().parent() : nullptr;
  if (holder) holder->sceneObject().SetActive(shown);
}

void ResourceManager::OnTriggerExit(engine::Collider& other) {
  Stacker* stacker = other.sceneObject().GetComponent<Stacker>();
  if (!stacker) return;
  // Clearing the flag is also what ends a running chain: GetResources tests it at the top of each
  // round.
  stacker->isTriggered = false;
  // The ring belongs to the player alone: a worker walking off must not cancel the player's wait.
  if (!IsPlayers(*stacker)) return;
  ShowTimerRing(false);
  engine::Tweens::Kill(engine::TweenId(*this));
}

CollectibleType ResourceManager::ItemKind() const {
  return _ShelfType == ShelfType::Mines ? CollectibleType::Mines : CollectibleType::Bomb;
}

engine::ObjectPool<Collectible>* ResourceManager::ItemPool() const {
  PoolManager* pools = _poolManager.get();
  if (!pools) return nullptr;
  return _ShelfType == ShelfType::Mines ? &pools->mines.ObjectPool : &pools->bomb.ObjectPool;
}

void ResourceManager::PickSpawnPoint() {
  if (randomSpawns.empty()) return;
  const engine::NodeRef chosen = Extentions::Random(randomSpawns);
  // An empty entry in the list leaves the previous spawn point in use.
  if (chosen) _spawnPoint = chosen;
}

engine::Routine ResourceManager::GetResources(engine::Ref<Stacker> _stacker) {
  if (!_stacker) co_return;
  // Without this, leaving and walking in again during a wait would leave two chains serving.
  const std::uint32_t visit = VisitOf(*_stacker);
  for (;;) {
    if (!_stacker || !_stacker->isTriggered) co_return;
    co_await Extentions::WaitFor(TakeSpeed ? TakeSpeed->Value : 0.0f);
    if (!_stacker || VisitOf(*_stacker) != visit) co_return;
    // A worker that left during the wait still receives this one item.
    if (!_stacker->isTriggered && IsPlayers(*_stacker)) co_return;
    PickSpawnPoint();
    engine::ObjectPool<Collectible>* pool = ItemPool();
    Collectible* item = pool ? pool->Get() : nullptr;
    // The flag is dropped here so that the stacker can be served again on a later entry, here or
    // at another shelf.
    if (!item) {
      engine::Log::Warning("Shelf " + name() + " got no item from its pool; it stops serving.");
      _stacker->isTriggered = false;
      co_return;
    }
    const engine::Ref<Collectible> taken(item);
    if (_ShelfType == ShelfType::Mines) {
      co_await Extentions::WaitFor(kMineExtraWait);
      // The pool is looked up again because the pool manager may have gone during the extra wait,
      // which would leave the earlier pointer dangling.
      pool = ItemPool();
      if (!pool || !taken) co_return;
    }
    // The carrier vanished after the item was taken, so the item goes back to the pool.
    if (!_stacker) {
      pool->Release(*taken);
      co_return;
    }
    HandOver(*taken, *_stacker, *pool);
    ++storageCount;
    if (IsPlayers(*_stacker)) {
      if (AudioManager* audio = _audioManager.get()) audio->Play(KORVEL::SoundConstants::Clip_StackUp);
    } else if (engine::Animator* animator = _stacker->_anim.get()) {
      animator->SetLayerWeight(kCarryingLayer, 1.0f);
    }
    // A full stack ends the chain and frees the flag while the carrier may still stand in the
    // trigger; it has to enter again to get more.
    if (_stacker->IsFull()) {
      _stacker->isTriggered = false;
      co_return;
    }
  }
}

void ResourceManager::HandOver(Collectible& item, Stacker& stacker, engine::ObjectPool<Collectible>& pool) {
  engine::Node* point = _spawnPoint.get();
  // With no spawn point the item starts from the shelf's own node, and the shrink and pop-back are
  // skipped.
  engine::Node& from = point ? *point : node();
  item.node().SetPositionAndRotation(from.position(), from.rotation());
  // The point vanishes as the item leaves it, then grows back to `scale`: 0.3 s of delay plus 0.2
  // s of tween, so it is whole again after 0.5 s.
  if (point) point->SetLocalScale(Vec3(0.0f));
  // A stack that refuses the item must not leave it lying outside its pool.
  if (!stacker.AddToStack(item)) pool.Release(item);
  if (point) engine::Tweens::Scale(*point, scale, kPopBackTime).SetEase(engine::Ease::OutBack).SetDelay(kPopBackDelay);
}
