// Any bytes, loaded as an animator controller file (with the shipped clips behind it) and
// played on a humanoid figure whose parameters change as it plays.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "FuzzFigure.h"
#include "FuzzFolders.h"
#include "platform/app/EngineTypes.h"
#include "platform/reflect/AssetDatabase.h"

namespace {

constexpr std::string_view kInput = "anim/Fuzz.controller.json";

std::optional<fuzz::AssetMirror> assets;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::reflect::RegisterEngineTypes();
  assets.emplace(kInput);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  assets->Write(fuzz::Bytes(data, size));
  engine::reflect::ReadError fault;
  if (auto* controller =
          dynamic_cast<engine::AnimatorController*>(engine::reflect::AssetDatabase::Load(kInput, &fault))) {
    (void)controller->Check();
    fuzz::PlayFigure(*controller);
  }
  engine::reflect::AssetDatabase::Reset();
  return 0;
}
