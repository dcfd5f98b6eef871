/*
 * Looks for the key before reading, so an absent flag gives the default while a stored 0 or 2
 * reads as false.
 */
#include "framework/BoolPrefs.h"

#include "platform/storage/Prefs.h"

namespace KORVEL {

bool BoolPrefs::Get(std::string_view key, bool defaultValue) {
  if (!engine::Prefs::HasKey(key)) return defaultValue;
  return engine::Prefs::GetInt(key, 0) == 1;
}

void BoolPrefs::Set(std::string_view key, bool value) { engine::Prefs::SetInt(key, value ? 1 : 0); }

}  // namespace KORVEL
