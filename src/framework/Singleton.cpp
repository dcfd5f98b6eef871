/*
 * Implements what the scene services share whatever their type: the quit handler and the log
 * messages. Once the handler has set the common flag, Instance logs the refusal and returns
 * nullptr for every service.
 */
#include "framework/Singleton.h"

#include "platform/core/Log.h"

namespace KORVEL {

void Singleton<void>::OnApplicationQuit() { SetQuitting(true); }

void Singleton<void>::LogQuitting(const std::string& typeName) {
  engine::Log::Warning("[Singleton<" + typeName +
                       ">] Instance will not be returned because the application is quitting.");
}

// The count includes the instance that is kept: 3 found means 2 destroyed, right after this
// message.
void Singleton<void>::LogDuplicates(const std::string& typeName, std::size_t count) {
  engine::Log::Warning("[Singleton<" + typeName + ">] There should never be more than one Singleton of type " +
                       typeName + " in the scene, but " + std::to_string(count) +
                       " were found. The first instance found will be used, and all others will be destroyed.");
}

void Singleton<void>::LogCreating(const std::string& typeName) {
  engine::Log::Info("[Singleton<" + typeName +
                    ">] An instance is needed in the scene and no existing instances were found, so a new instance "
                    "will be created.");
}

}  // namespace KORVEL
