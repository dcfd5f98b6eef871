#pragma once
#include <string>
#include <vector>

#include "platform/scene/Asset.h"

namespace engine::reflect {
template <class T>
class TypeBuilder;
struct ReadError;
}  // namespace engine::reflect

namespace KORVEL {

// One layer the game names.
struct LayerName {
  int layer = 0;
  std::string name;

  static void Describe(engine::reflect::TypeBuilder<LayerName>& type);
};

// The layers the game names beside the engine's built-in ones, from the game data file
// GameLayers.asset.json in the asset folder. Scenes and prefabs put objects on layers by number;
// collision matrices and queries find the layers by these names.
class GameLayers : public engine::Asset {
 public:
  static constexpr const char* kFile = "GameLayers.asset.json";

  static void Describe(engine::reflect::TypeBuilder<GameLayers>& type);

  // Reads the file and names its layers in the engine's table, which then holds the built-in
  // names and these. The game calls it when it starts, before any scene loads. A missing or
  // faulty file names none: false, with `fault` saying where and what
  // ("GameLayers.asset.json: /layers/1/name: ...").
  static bool Register(engine::reflect::ReadError& fault);

  std::vector<LayerName> layers;
};

}  // namespace KORVEL
