/*
 * Fetches the screen draw list held by the RenderRegistry that is current.
 */
#include "platform/render/ScreenDrawList.h"

#include "platform/core/Context.h"
#include "platform/render/RenderRegistry.h"

namespace engine {

ScreenDrawList& ScreenDrawList::Main() { return Current<RenderRegistry>().screenList; }

}  // namespace engine
