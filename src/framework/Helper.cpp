/*
 * Implements the shared helpers, most of them thin layers over the engine's random source, number
 * format and scene search. The larger part is a registry of callable operations, nested by module,
 * type name and method name: RegisterStatic fills it, and InvokeFromAssembly looks a type up
 * through FindType and then runs the method.
 */
#include "framework/Helper.h"

#include <algorithm>
#include <map>

#include "framework/Extentions.h"
#include "platform/app/World.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace KORVEL {

namespace {
using Methods = std::map<std::string, std::function<void()>, std::less<>>;
// Module, then "nameSpace.className", then the operation's name.
using Registry = std::map<std::string, std::map<std::string, Methods, std::less<>>, std::less<>>;

Registry& StaticOperations() {
  static Registry registry;
  return registry;
}

std::string TypeName(std::string_view nameSpace, std::string_view className) {
  return Helper::Build(nameSpace, ".", className);
}

// The maps' std::less<> comparators let find take a string_view without building a string. The
// returned pointer stays valid while other types are registered, because std::map does not move
// its nodes.
const Methods* FindType(std::string_view module, std::string_view typeName) {
  const Registry& registry = StaticOperations();
  const auto types = registry.find(module);
  if (types == registry.end()) return nullptr;
  const auto type = types->second.find(typeName);
  return type == types->second.end() ? nullptr : &type->second;
}
}  // namespace

int Helper::RandomInt(int min, int max) { return engine::Random::Range(min, max); }

// With min 0, max 3 and a list of 0 and 2, it draws until it gets 1. A list covering the whole
// range would loop forever.
int Helper::RandomInt(int min, int max, const std::vector<int>& list) {
  int value;
  do {
    value = RandomInt(min, max);
  } while (std::find(list.begin(), list.end(), value) != list.end());
  return value;
}

// The range needs a second value: min 4, max 5 and numberToMatch 4 would never end.
int Helper::RandomInt(int min, int max, int numberToMatch) {
  int value;
  do {
    value = RandomInt(min, max);
  } while (value == numberToMatch);
  return value;
}

float Helper::RandomFloat(float min, float max) { return engine::Random::Range(min, max); }

int Helper::DigitCount(int val) {
  // Unsigned so that the magnitude of the smallest int fits.
  unsigned magnitude = val < 0 ? 0u - static_cast<unsigned>(val) : static_cast<unsigned>(val);
  int digits = 0;
  // For -120 the magnitude runs 120, 12, 1, giving 3; for 0 the loop never starts.
  for (; magnitude > 0; magnitude /= 10) ++digits;
  return digits;
}

std::string Helper::Abbreviate(double value) { return Extentions::Abbreviate(value, 2); }

engine::SceneObject* Helper::Find(std::string_view name) {
  engine::World* world = engine::TryCurrent<engine::World>();
  return world ? world->scene().Find(name) : nullptr;
}

void Helper::RegisterStatic(std::string_view nameSpace, std::string_view className, std::string_view methodName,
                            std::function<void()> fn, std::string_view module) {
  // Registering the same three names again replaces the earlier function.
  StaticOperations()[std::string(module)][TypeName(nameSpace, className)][std::string(methodName)] = std::move(fn);
}

bool Helper::InvokeFromAssembly(std::string_view nameSpace, std::string_view className, std::string_view methodName,
                                std::string_view module) {
  const std::string typeName = TypeName(nameSpace, className);
  const Methods* methods = FindType(module, typeName);
  if (!methods) {
    engine::Log::Error(Build("Helper.InvokeFromAssembly: no type ", typeName, " in ", module));
    return false;
  }
  const auto method = methods->find(methodName);
  // An empty std::function counts as no operation, since calling one throws.
  if (method != methods->end() && method->second) method->second();
  return true;
}

}  // namespace KORVEL
