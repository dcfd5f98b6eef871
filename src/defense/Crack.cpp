/*
 * Gives a decal projector one randomly drawn texture when the component is created.
 */
#include "defense/Crack.h"

#include "platform/core/Random.h"
#include "platform/reflect/Type.h"
#include "platform/render/DecalProjector.h"

void Crack::Describe(engine::reflect::TypeBuilder<Crack>& type) {
  type.Field("_proj", &Crack::_proj).Field("_crackTextures", &Crack::_crackTextures);
}

void Crack::OnCreate() {
  engine::DecalProjector* projector = _proj.get();
  // An empty list must stop here, since the draw below would have no valid index.
  if (!projector || _crackTextures.empty()) return;
  const int count = static_cast<int>(_crackTextures.size());
  projector->SetTexture(_crackTextures[static_cast<std::size_t>(engine::Random::Range(0, count))]);
}
