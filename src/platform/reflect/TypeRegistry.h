#pragma once
// The types scene, prefab and asset files may name, by the names the files use ("Canon",
// "FloatVariable"). Each registers once at start-up from its own description:
//   TypeRegistry::RegisterComponent<Canon>("Canon");
//   TypeRegistry::RegisterAsset<FloatVariable>("FloatVariable");
// A name the registry does not know is a fault of the file that uses it.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Type.h"
#include "platform/scene/AssetRegistry.h"

namespace engine::reflect {

// A component type files may name: its fields (a Record under the registered name), the
// operations bindings may call on it, and how to add one to an object.
struct ComponentType {
  std::string name;
  std::type_index cppType;
  Type type;
  std::vector<Operation> operations;
  Component& (*add)(SceneObject& object) = nullptr;
  // The component as the described type (what `type` and `operations` take), or nullptr when it
  // is not one.
  void* (*cast)(Component& component) = nullptr;
};

// An asset type: `{"type": name, ...fields}` in an asset file.
struct AssetType {
  std::string name;
  std::type_index cppType;
  Type type;
  std::unique_ptr<Object> (*make)() = nullptr;
  void* (*cast)(Object& asset) = nullptr;
};

class TypeRegistry {
 public:
  // Registering a name again replaces what it stood for.
  template <class T>
  static void RegisterComponent(std::string name) {
    static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>);
    TypeBuilder<T> builder;
    detail::DescribeInto(builder);
    auto entry = std::make_unique<ComponentType>(ComponentType{
        .name = name,
        .cppType = std::type_index(typeid(T)),
        .type = Named(reflect::TypeOf<T>(), name),
        .operations = std::move(builder.operations()),
        .add = [](SceneObject& object) -> Component& { return object.AddComponent<T>(); },
        .cast = [](Component& component) -> void* { return dynamic_cast<T*>(&component); },
    });
    Add(std::move(entry));
  }

  // T is an engine object (usually an Asset) with a description. Besides naming the type for
  // asset files, this lets AssetRegistry::LoadAll<T> (the settings-asset search) find every asset
  // file of the type in the asset folder itself (not below it).
  template <class T>
  static void RegisterAsset(std::string name) {
    static_assert(std::is_base_of_v<Object, T> && std::is_default_constructible_v<T>);
    auto entry = std::make_unique<AssetType>(AssetType{
        .name = name,
        .cppType = std::type_index(typeid(T)),
        .type = Named(reflect::TypeOf<T>(), name),
        .make = []() -> std::unique_ptr<Object> { return std::make_unique<T>(); },
        .cast = [](Object& asset) -> void* { return dynamic_cast<T*>(&asset); },
    });
    Add(std::move(entry));
    AssetRegistry::Register<T>([name](const std::string& root) {
      std::vector<std::unique_ptr<T>> found;
      for (std::unique_ptr<Object>& asset : AssetDatabase::LoadRootAssets(name, root))
        if (dynamic_cast<T*>(asset.get())) found.emplace_back(static_cast<T*>(asset.release()));
      return found;
    });
  }

  static const ComponentType* FindComponent(std::string_view name);
  static const ComponentType* FindComponent(std::type_index type);
  // The registered type of exactly this component's class; nullptr for an unregistered class.
  static const ComponentType* TypeOf(const Component& component);
  static const AssetType* FindAsset(std::string_view name);
  static const AssetType* FindAsset(std::type_index type);
  static const AssetType* AssetTypeOf(const Object& asset);

  // Operations on the scene object itself ("SceneObject.SetActive" with a bool).
  static const std::vector<Operation>& ObjectOperations();
  static constexpr std::string_view kObjectTypeName = "SceneObject";

  // The name files use for a C++ type: the registered one, else the C++ name.
  static std::string NameOf(std::type_index type);

 private:
  static Type Named(const Type& type, const std::string& name) {
    Type named = type;
    named.name = name;
    return named;
  }
  static void Add(std::unique_ptr<ComponentType> entry);
  static void Add(std::unique_ptr<AssetType> entry);
};

}  // namespace engine::reflect
