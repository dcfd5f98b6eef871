/*
 * Registers the width table with reflection under the name "pusherWidth".
 */
#include "player/PusherWidthData.h"

#include "platform/reflect/Type.h"

void PusherWidthData::Describe(engine::reflect::TypeBuilder<PusherWidthData>& type) {
  type.Field("pusherWidth", &PusherWidthData::pusherWidth);
}
