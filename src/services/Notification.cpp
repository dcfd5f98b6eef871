/*
 * Registers both texts with reflection, each under its member name.
 */
#include "services/Notification.h"

#include "platform/reflect/Type.h"

void Notification::Describe(engine::reflect::TypeBuilder<Notification>& type) {
  type.Field("title", &Notification::title).Field("message", &Notification::message);
}
