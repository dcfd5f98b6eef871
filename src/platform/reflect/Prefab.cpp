/*
 * Keeps one parsed copy of each prefab file in a process-wide cache and answers questions about
 * its root from the raw data. Load looks in the cache first, then reads and checks the file, and
 * hands out a pointer into the cache. RootHas turns a C++ type into its registered name and
 * searches the JSON, going back through Load for nested prefabs, so no scene object is built to
 * get the answer.
 */
#include "platform/reflect/Prefab.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/AuthoredFile.h"
#include "platform/reflect/TypeRegistry.h"

namespace engine::reflect {

namespace {
// The mutex guards the map alone. Callers keep raw pointers to the prefabs, so an entry must not
// be replaced once added; ForgetAll ends the life of all of them.
struct Cache {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<Prefab>, std::less<>> prefabs;
};

Cache& State() {
  static Cache cache;
  return cache;
}

// Prefab variants nest; a cycle is a fault the builder reports, so this only has to stop.
constexpr int kMaxVariantDepth = 32;

// Handles both shapes of "components": an object keyed by type name, and a list whose entries
// carry "type". Absent or of another kind counts as no.
bool ComponentsName(const Data* components, const std::string& name) {
  if (!components) return false;
  if (components->isObject()) return components->Find(name) != nullptr;
  if (components->isArray())
    for (const Data& entry : components->array())
      if (const Data* type = entry.Find("type"); type && type->isString() && type->asString() == name) return true;
  return false;
}

// Looks at the object's own components, then, for an instance, at the overrides of its root, then
// at the inner prefab's root one level deeper. An inner prefab that cannot be loaded answers no,
// and its fault is dropped here.
bool ObjectHas(const Data& object, const std::string& name, int depth) {
  if (ComponentsName(object.Find("components"), name)) return true;
  const Data* prefab = object.Find("prefab");
  if (!prefab || !prefab->isString() || depth >= kMaxVariantDepth) return false;
  if (const Data* overrides = object.Find("overrides"))
    for (const char* self : {"", "."})
      if (const Data* root = overrides->Find(self); root && ComponentsName(root->Find("components"), name)) return true;
  if (!AssetDatabase::IsSafePath(prefab->asString())) return false;
  ReadError fault;
  bool missing = false;
  const Prefab* inner = Prefab::Load(Prefab::FileOf(prefab->asString()), fault, missing);
  return inner && ObjectHas(inner->root(), name, depth + 1);
}
}  // namespace

std::string Prefab::FileOf(std::string_view name) { return "prefabs/" + std::string(name) + ".prefab.json"; }

// The lock is released while the file is read, so threads may parse the same file twice but never
// wait on each other's reading. Failures are not cached: the next call reads the file again.
const Prefab* Prefab::Load(const std::string& file, ReadError& fault, bool& missing) {
  Cache& cache = State();
  {
    std::lock_guard lock(cache.mutex);
    if (const auto found = cache.prefabs.find(file); found != cache.prefabs.end()) {
      missing = false;
      return found->second.get();
    }
  }
  std::optional<Data> data = AuthoredFile::Read(AssetDatabase::Root(), file, fault, missing);
  if (!data) return nullptr;
  ReadContext context(ReadMode::Authored, file);
  if (!data->isObject()) {
    context.Expected("a prefab {\"root\": object}", *data);
  } else {
    for (const auto& [key, value] : data->members()) {
      if (key == "root") continue;
      context.Push(key);
      context.Fail("unknown field of a prefab file");
      context.Pop();
    }
    const Data* root = data->Find("root");
    if (!root || !root->isObject()) {
      context.Push("root");
      context.Expected("the root object", root ? *root : Data());
      context.Pop();
    }
  }
  if (context.failed()) {
    fault = *context.error();
    return nullptr;
  }
  // Only reached when no fault was recorded, which proves that "root" exists and is an object.
  auto prefab = std::make_unique<Prefab>(file, std::move(*data->Find("root")));
  std::lock_guard lock(cache.mutex);
  // Another thread may have read it meanwhile; the first one stays.
  return cache.prefabs.emplace(file, std::move(prefab)).first->second.get();
}

void Prefab::ForgetAll() {
  Cache& cache = State();
  std::lock_guard lock(cache.mutex);
  cache.prefabs.clear();
}

// A type that is not registered as a component gives false.
bool Prefab::RootHas(std::type_index type) const {
  const ComponentType* component = TypeRegistry::FindComponent(type);
  return component && ObjectHas(root_, component->name, 0);
}

}  // namespace engine::reflect
