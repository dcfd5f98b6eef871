#pragma once
#include <string>

namespace engine::reflect {
template <class T>
class TypeBuilder;
}  // namespace engine::reflect

// A title and a message, as the game settings list them for notifications.
struct Notification {
  std::string title;
  std::string message;

  static void Describe(engine::reflect::TypeBuilder<Notification>& type);
};
