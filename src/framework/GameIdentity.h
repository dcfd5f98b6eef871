#pragma once
#include "platform/core/AppIdentity.h"

namespace KORVEL {

// The game as the engine is to name it: the window shows the settings asset's product name, the
// progress, the log and the lock live in the folder "bastion-stack" of the user's data home
// ("bastion-stack.log", "bastion-stack.lock"), and BASTION_DATA_DIR may name another folder.
engine::AppIdentity GameIdentity();

}  // namespace KORVEL
