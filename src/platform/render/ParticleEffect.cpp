#include "platform/render/ParticleEffect.h"

#include <algorithm>

#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"

namespace engine {

namespace {
void ForEachBelow(const Node& node, const std::function<void(ParticleEffect&)>& action) {
  for (Node* child : node.children()) {
    for (ParticleEffect* effect : child->sceneObject().GetComponents<ParticleEffect>()) action(*effect);
    ForEachBelow(*child, action);
  }
}
}  // namespace

void ParticleEffect::Play(bool withChildren) {
  ForEachTarget(withChildren, [](ParticleEffect& effect) { effect.playing_ = true; });
}

void ParticleEffect::Stop(bool withChildren, StopBehavior behavior) {
  const bool clear = behavior == StopBehavior::StopEmittingAndClear;
  ForEachTarget(withChildren, [clear](ParticleEffect& effect) {
    effect.playing_ = false;
    if (clear) effect.particleCount_ = 0;
  });
}

void ParticleEffect::Clear(bool withChildren) {
  ForEachTarget(withChildren, [](ParticleEffect& effect) { effect.particleCount_ = 0; });
}

void ParticleEffect::Emit(int count) { particleCount_ += std::max(count, 0); }

void ParticleEffect::ForEachTarget(bool withChildren, const std::function<void(ParticleEffect&)>& action) {
  action(*this);
  if (withChildren) ForEachBelow(node(), action);
}

}  // namespace engine
