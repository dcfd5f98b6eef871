#pragma once
#include "platform/render/Mesh.h"

namespace engine {

// The built-in shapes, generated once on first use and shared by every backend.
class PrimitiveMeshes {
 public:
  static const MeshData& Get(PrimitiveType type);
};

}  // namespace engine
