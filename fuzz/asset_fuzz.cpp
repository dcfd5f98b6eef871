// Any bytes, loaded as an asset file (settings, waves, shared variables, materials, clips,
// controllers: every type the game and the engine register) through the asset database, which
// may load the shipped assets it refers to.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "FuzzFolders.h"
#include "GameTypes.h"
#include "framework/GameIdentity.h"
#include "platform/app/EngineTypes.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/storage/DataFolder.h"

namespace {

constexpr std::string_view kInput = "fuzz/Fuzz.asset.json";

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
  engine::reflect::ReadError fault;
  (void)engine::reflect::AssetDatabase::Load(kInput, &fault);
  engine::reflect::AssetDatabase::Reset();
  return 0;
}
