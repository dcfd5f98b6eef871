/*
 * Reads the layer asset and enters its names in the engine's layer table, all or nothing. Register
 * empties the table's names first, then checks and sets one entry after another, and a bad entry
 * goes through Fail, which empties them again.
 */
#include "framework/GameLayers.h"

#include <bitset>

#include "platform/physics/Layers.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Type.h"

namespace KORVEL {

using engine::Layers;
using engine::reflect::ReadError;

void LayerName::Describe(engine::reflect::TypeBuilder<LayerName>& type) {
  // The upper bound matches the bitset in Register, whose test throws for an index of kCount or
  // more.
  type.Field("layer", &LayerName::layer, {0, Layers::kCount - 1}).Field("name", &LayerName::name);
}

void GameLayers::Describe(engine::reflect::TypeBuilder<GameLayers>& type) { type.Field("layers", &GameLayers::layers); }

namespace {

bool Fail(ReadError& fault, std::string path, std::string message) {
  Layers::ClearNames();
  fault = ReadError{GameLayers::kFile, std::move(path), std::move(message), {}};
  return false;
}

}  // namespace

bool GameLayers::Register(ReadError& fault) {
  Layers::ClearNames();
  bool missing = false;
  const engine::Object* asset = engine::reflect::AssetDatabase::Load(kFile, &fault, &missing);
  if (missing) return Fail(fault, "", "there is no such asset file");
  // Fail is not needed here: the names are already cleared, and its message would overwrite the
  // read's own.
  if (!asset) return false;  // `fault` says where and what the read found
  const auto* file = dynamic_cast<const GameLayers*>(asset);
  if (!file) return Fail(fault, "/type", "expected a GameLayers asset");
  std::bitset<Layers::kCount> named;
  for (std::size_t i = 0; i < file->layers.size(); ++i) {
    const LayerName& entry = file->layers[i];
    const std::string at = "/layers/" + std::to_string(i);
    const auto layer = static_cast<std::size_t>(entry.layer);
    if (named.test(layer))
      return Fail(fault, at + "/layer", "layer " + std::to_string(entry.layer) + " is named twice");
    std::string why;
    // A refusal on a built-in layer points at the number, any other at the name.
    if (!Layers::SetName(entry.layer, entry.name, &why))
      return Fail(fault, at + (Layers::IsBuiltIn(entry.layer) ? "/layer" : "/name"), why);
    named.set(layer);
  }
  return true;
}

}  // namespace KORVEL
