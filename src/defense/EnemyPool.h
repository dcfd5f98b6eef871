#pragma once
#include <memory>
#include <vector>

#include "platform/core/Math.h"

class Enemy;

// The enemies a wave manager has placed, per template, and those of them that are out of play:
// an enemy that fell out of the level waits here once it has vanished, until a wave needs one of
// its kind again. A spawn brings back the one that vanished last, at the start of a new life, and
// copies the template only when none is waiting.
class EnemyPool {
 public:
  EnemyPool();
  ~EnemyPool();
  EnemyPool(const EnemyPool&) = delete;
  EnemyPool& operator=(const EnemyPool&) = delete;

  // An enemy of `original`'s kind at `position`, facing `rotation`, taking part and starting its
  // climb; nothing when the template's copy has no Enemy.
  Enemy* Spawn(const Enemy& original, const engine::Vec3& position, const engine::Quat& rotation);

  // Enemies of `original`'s kind waiting to come back.
  int CountOutOfPlay(const Enemy& original) const;
  // Copies made of `original`.
  int CountMade(const Enemy& original) const;

 private:
  class Kind;

  Kind& KindOf(const Enemy& original);
  const Kind* FindKind(const Enemy& original) const;

  // Each kind listens to the enemies it made, so it keeps its place in memory.
  std::vector<std::unique_ptr<Kind>> kinds_;
};
