#pragma once
#include "player/Collectible.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
}

// The mine a mine worker carries and lays; enemies set off only an armed one.
class MinesCollectible : public Collectible {
 public:
  static void Describe(engine::reflect::TypeBuilder<MinesCollectible>& type);

  // The mines pool's release action: disarms the mine and hides it, ready to be laid again.
  void ResetMines();
  bool ReturnToPool(CollectibleType kind) override;

  bool isBlasted = false;       // the fuse is lit, or the mine has blasted
  bool isReadyToBlast = false;  // armed: the mine has landed where its worker laid it
};
