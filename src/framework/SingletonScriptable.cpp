/*
 * Implements the quit handler and log messages common to the settings assets, outside the template
 * because none depends on the type beyond its name. Instance and FindOrCreate call the log methods
 * before they refuse, discard or create an asset.
 */
#include "framework/SingletonScriptable.h"

#include "platform/core/Log.h"

namespace KORVEL {

// Sets only the settings assets' flag; scene services have their own.
void SingletonScriptable<void>::OnApplicationQuit() { SetQuitting(true); }

void SingletonScriptable<void>::LogQuitting(const std::string& typeName) {
  engine::Log::Warning("[SingletonScriptable<" + typeName +
                       ">] Instance will not be returned because the application is quitting.");
}

void SingletonScriptable<void>::LogDuplicates(const std::string& typeName, std::size_t count) {
  engine::Log::Warning("[SingletonScriptable<" + typeName +
                       ">] There should never be more than one SingletonScriptable of type " + typeName +
                       " in the scene, but " + std::to_string(count) +
                       " were found. The first instance found will be used, and all others will be destroyed.");
}

// Reached when the registry yields no asset of the type.
void SingletonScriptable<void>::LogCreating(const std::string& typeName) {
  engine::Log::Info("[SingletonScriptable<" + typeName +
                    ">] An instance is needed in the scene and no existing instances were found, so a new instance "
                    "will be created.");
}

}  // namespace KORVEL
