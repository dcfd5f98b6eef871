// Any bytes, loaded as a prefab file (with the shipped prefabs and assets behind it): built as
// instances by a scene file, instantiated again while the scene runs, that copy cloned, then run for a few
// frames. Faults of the file must come back as load failures, never as crashes or leaks.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "FuzzFolders.h"
#include "GameTypes.h"
#include "framework/GameIdentity.h"
#include "platform/app/EngineTypes.h"
#include "platform/app/World.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/storage/DataFolder.h"

namespace {

constexpr std::string_view kInput = "prefabs/Fuzz.prefab.json";
constexpr std::string_view kScene = R"({"objects": [
  {"name": "Holder", "children": [{"prefab": "Fuzz", "position": [1, 0, 2]}]},
  {"prefab": "Fuzz", "name": "Renamed", "overrides": {"": {"active": false}}}
]})";

std::optional<fuzz::AssetMirror> assets;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::reflect::RegisterEngineTypes();
  RegisterGameTypes();
  engine::DataFolder::SetIdentity(KORVEL::GameIdentity());  // what loaded scenes store goes where the game's would
  assets.emplace(kInput);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  assets->Write(fuzz::Bytes(data, size));
  {
    engine::World world;
    world.RegisterScene("Fuzz", [](engine::Scene& scene) {
      engine::reflect::ReadError error;
      if (!engine::reflect::SceneLoader::LoadText(scene, kScene, "scenes/Fuzz.scene.json", &error))
        throw engine::SceneBuildError(error.Text());
    });
    if (world.LoadSceneNow("Fuzz")) {
      if (engine::SceneObject* copy = engine::Instantiate("Fuzz")) (void)engine::Instantiate(*copy);
      world.StepFrames(2, 1.0f / 60.0f);
    }
  }
  engine::reflect::AssetDatabase::Reset();
  return 0;
}
