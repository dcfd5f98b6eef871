#include "platform/physics/Collider.h"

namespace engine {

// Out of line so that the class's type information lives in this one file.
Collider::~Collider() = default;

}  // namespace engine
