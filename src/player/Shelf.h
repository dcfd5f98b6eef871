#pragma once
#include "player/ResourceManager.h"

// The shelf placed in levels; all of its behaviour is the resource manager's.
class Shelf : public ResourceManager {
 public:
  static void Describe(engine::reflect::TypeBuilder<Shelf>& type);
};
