/*
 * Keeps two process-wide tables, one of component types and one of asset types, each searchable by
 * name or by C++ type. Add fills a table; the lookups hand out pointers into it, or null when
 * nothing matches. The operations callable on a scene object itself are held apart, as one shared
 * list.
 */
#include "platform/reflect/TypeRegistry.h"

#include <unordered_map>

#include "platform/core/TypeName.h"

namespace engine::reflect {

namespace {
// Entries stay where they are for the whole run (pointers to them are handed out); registering
// a name again overwrites its entry in place. A C++ type registered under several names is known
// by the first of them.
template <class Entry>
struct Table {
  std::vector<std::unique_ptr<Entry>> entries;
  std::unordered_map<std::string, Entry*> byName;
  std::unordered_map<std::type_index, Entry*> byType;

  void Add(std::unique_ptr<Entry> entry) {
    const auto named = byName.find(entry->name);
    if (named == byName.end()) {
      entries.push_back(std::move(entry));
      // The push has emptied `entry`, so the indexes are filled through the stored pointer.
      Entry* added = entries.back().get();
      byName.emplace(added->name, added);
      byType.try_emplace(added->cppType, added);
      return;
    }
    Entry* existing = named->second;
    // Taken before the assignment below, which overwrites the old type.
    const std::type_index previous = existing->cppType;
    *existing = std::move(*entry);
    // If this entry answered for its old type, the earliest entry still holding that type takes
    // over. With "a" and "b" both registered for X, re-adding "a" as Y leaves X finding "b" and Y
    // finding "a".
    if (const auto typed = byType.find(previous); typed != byType.end() && typed->second == existing) {
      byType.erase(typed);
      for (const auto& other : entries)
        if (other->cppType == previous) {
          byType.try_emplace(previous, other.get());
          break;
        }
    }
    // Does nothing if another entry already answers for the type.
    byType.try_emplace(existing->cppType, existing);
  }
  const Entry* Find(std::string_view name) const {
    const auto found = byName.find(std::string(name));
    return found != byName.end() ? found->second : nullptr;
  }
  const Entry* Find(std::type_index type) const {
    const auto found = byType.find(type);
    return found != byType.end() ? found->second : nullptr;
  }
};

// Built on first call, so registration from static initialisers works in whatever order they run.
Table<ComponentType>& Components() {
  static Table<ComponentType> table;
  return table;
}

Table<AssetType>& Assets() {
  static Table<AssetType> table;
  return table;
}

std::vector<Operation> MakeObjectOperations() {
  TypeBuilder<SceneObject> builder;
  builder.Operation("SetActive", &SceneObject::SetActive);
  return std::move(builder.operations());
}
}  // namespace

void TypeRegistry::Add(std::unique_ptr<ComponentType> entry) { Components().Add(std::move(entry)); }
void TypeRegistry::Add(std::unique_ptr<AssetType> entry) { Assets().Add(std::move(entry)); }

const ComponentType* TypeRegistry::FindComponent(std::string_view name) { return Components().Find(name); }
const ComponentType* TypeRegistry::FindComponent(std::type_index type) { return Components().Find(type); }
// Matches the exact dynamic type: an unregistered subclass gives null, not its base's entry.
const ComponentType* TypeRegistry::TypeOf(const Component& component) {
  return Components().Find(std::type_index(typeid(component)));
}

const AssetType* TypeRegistry::FindAsset(std::string_view name) { return Assets().Find(name); }
const AssetType* TypeRegistry::FindAsset(std::type_index type) { return Assets().Find(type); }
const AssetType* TypeRegistry::AssetTypeOf(const Object& asset) {
  return Assets().Find(std::type_index(typeid(asset)));
}

const std::vector<Operation>& TypeRegistry::ObjectOperations() {
  static const std::vector<Operation> operations = MakeObjectOperations();
  return operations;
}

// Falls back to the demangled C++ name, so unregistered types can still be named in messages.
std::string TypeRegistry::NameOf(std::type_index type) {
  if (const ComponentType* component = FindComponent(type)) return component->name;
  if (const AssetType* asset = FindAsset(type)) return asset->name;
  return Demangle(type.name());
}

}  // namespace engine::reflect
