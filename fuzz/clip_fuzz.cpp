// Any bytes, loaded as an animation clip file and played on a humanoid figure: as the base
// layer's state (with root motion and events), and laid over it by an additive layer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "FuzzFigure.h"
#include "FuzzFolders.h"
#include "platform/app/EngineTypes.h"
#include "platform/reflect/AssetDatabase.h"

namespace {

constexpr std::string_view kInput = "anim/Fuzz.clip.json";
constexpr std::string_view kController = "anim/FuzzClip.controller.json";
constexpr std::string_view kControllerText = R"({
  "type": "AnimatorController",
  "parameters": [{"name": "Back", "type": "Trigger"}],
  "layers": [
    {"name": "Base", "defaultState": "Fuzz",
     "states": [{"name": "Fuzz", "clip": "anim/Fuzz.clip.json"}, {"name": "Idle", "clip": "anim/Idle.clip.json"}],
     "transitions": [
       {"from": "Fuzz", "to": "Idle", "duration": 0.2, "hasExitTime": true, "exitTime": 0.5},
       {"from": "Idle", "to": "Fuzz", "duration": 0.1, "conditions": [{"parameter": "Back", "mode": "If"}]}]},
    {"name": "Over", "weight": 0.5, "additive": true, "mask": ["Spine", "LeftUpperArm"],
     "states": [{"name": "Fuzz", "clip": "anim/Fuzz.clip.json", "speed": 2, "loop": false}]}]
})";

std::optional<fuzz::AssetMirror> assets;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::reflect::RegisterEngineTypes();
  assets.emplace(kInput);
  assets->Add(kController, kControllerText);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  assets->Write(fuzz::Bytes(data, size));
  engine::reflect::ReadError fault;
  auto* clip = dynamic_cast<engine::AnimationClip*>(engine::reflect::AssetDatabase::Load(kInput, &fault));
  auto* controller =
      dynamic_cast<engine::AnimatorController*>(engine::reflect::AssetDatabase::Load(kController, &fault));
  if (clip) (void)clip->Check();
  // The controller plays a clip with faults without it, as in the game.
  if (controller) fuzz::PlayFigure(*controller);
  engine::reflect::AssetDatabase::Reset();
  return 0;
}
