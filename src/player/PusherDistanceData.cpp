/*
 * Registers the distance table with reflection under the name "pusherDistance".
 */
#include "player/PusherDistanceData.h"

#include "platform/reflect/Type.h"

void PusherDistanceData::Describe(engine::reflect::TypeBuilder<PusherDistanceData>& type) {
  type.Field("pusherDistance", &PusherDistanceData::pusherDistance);
}
