// Feeds arbitrary bytes to the record loaders as the contents of a record file, in both forms,
// for every record type the game stores.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "economy/SaveUpgrades.h"
#include "economy/UnlockableData.h"
#include "economy/UpgradableData.h"
#include "framework/SaveSystem.h"
#include "platform/reflect/Binary.h"

namespace {

template <class T>
void Load(std::string_view contents) {
  std::string error;
  for (const KORVEL::SaveMode form : {KORVEL::SaveMode::JSON, KORVEL::SaveMode::Binary}) {
    // Whatever loads must save and load again as the same record.
    if (const std::optional<T> record = KORVEL::SaveSystem::Decode<T>(contents, form, &error)) {
      const std::string again =
          engine::binary::EncodeTagged(engine::reflect::Write(*record), engine::reflect::TypeOf<T>().name);
      if (KORVEL::SaveSystem::Decode<T>(again, KORVEL::SaveMode::Binary, &error) != record) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view contents(reinterpret_cast<const char*>(data), size);
  Load<UnlockableData>(contents);
  Load<UpgradableData>(contents);
  Load<SaveUpgrades>(contents);
  // The binary reader with a type name it does not expect.
  (void)engine::binary::DecodeTagged(contents, "", nullptr);
  return 0;
}
