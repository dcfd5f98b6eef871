/*
 * Checks the registry that maps names and C++ classes to type descriptions. The tests look a type
 * up by name, by type_index or from a live object, then use the description to list fields, add
 * components, cast them and bind operations. Lookups return pointers that are null for unknown
 * types, and the pointers themselves are compared, so each route must lead to the same entry. One
 * test registers further names through the registry's static calls, while the others only read it.
 */
#include "platform/reflect/TypeRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/reflect/ReflectFixture.h"
#include "platform/render/Material.h"

using engine::reflect::ArgKind;
using engine::reflect::ComponentType;
using engine::reflect::ReadContext;
using engine::reflect::ReadMode;
using engine::reflect::TypeRegistry;
using reflect_test::Door;
using reflect_test::Lamp;

namespace {

// Derived from a registered type but not registered itself.
struct FancyDoor : Door {};

struct Bell : engine::Component {
  int rings = 0;
  static void Describe(engine::reflect::TypeBuilder<Bell>& t) { t.Field("rings", &Bell::rings); }
};

std::vector<std::string> FieldNames(const ComponentType& type) {
  std::vector<std::string> names;
  for (const auto& field : type.type.fields) names.push_back(field.name);
  return names;
}

class TypeRegistryTest : public reflect_test::ReflectFixture {};

TEST_F(TypeRegistryTest, ComponentTypesAreFoundByNameAndByExactClass) {
  const ComponentType* door = TypeRegistry::FindComponent("Door");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->type.name, "Door") << "faults name the type as files do";
  // The whole list is compared in order, so adding, renaming or moving a described field of Door
  // means changing this line too.
  EXPECT_EQ(FieldNames(*door), (std::vector<std::string>{"open", "knocks", "label", "partner", "other", "handle",
                                                         "doors", "hinge", "tuning", "onOpen"}));
  std::vector<std::string> operations;
  for (const auto& operation : door->operations) operations.push_back(operation.name);
  EXPECT_EQ(operations, (std::vector<std::string>{"Open", "Knock", "Greet", "label"}));

  engine::SceneObject& object = scene().CreateObject("A");
  engine::Component& added = door->add(object);
  EXPECT_EQ(object.GetComponent<Door>(), &added);
  // cast returns an untyped pointer, which must be the address of the Door itself and not merely
  // of its Component base, because callers reach the fields through it.
  EXPECT_EQ(door->cast(added), static_cast<void*>(object.GetComponent<Door>()));
  EXPECT_EQ(TypeRegistry::TypeOf(added), door);
  EXPECT_EQ(door->cast(object.AddComponent<Lamp>()), nullptr);

  // The two lookups differ on purpose: TypeOf asks for the exact class and gives null for a
  // subclass, while cast accepts anything that is a Door.
  FancyDoor& fancy = object.AddComponent<FancyDoor>();
  EXPECT_EQ(TypeRegistry::TypeOf(fancy), nullptr) << "by exact class only";
  EXPECT_NE(door->cast(fancy), nullptr) << "though it is a Door where one is wanted";

  EXPECT_EQ(TypeRegistry::FindComponent("Cannon"), nullptr);
  EXPECT_EQ(TypeRegistry::NameOf(typeid(Door)), "Door");
  // A class without a registered name falls back to its C++ name, including the namespace.
  EXPECT_EQ(TypeRegistry::NameOf(typeid(FancyDoor)), "(anonymous namespace)::FancyDoor");
}

TEST_F(TypeRegistryTest, EngineTypesDescribeTheirFieldsBasesFirst) {
  const ComponentType* box = TypeRegistry::FindComponent("BoxCollider");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(FieldNames(*box), (std::vector<std::string>{"isTrigger", "center", "size"}));
  EXPECT_EQ(box->cppType, std::type_index(typeid(engine::BoxCollider)));
  // EXPECT inside the loop lets it go on after a miss, so one run reports every absent name.
  for (const char* name : {"Text", "Image", "Button", "ParticleEffect", "AudioSource", "Renderer", "MeshRenderer",
                           "SphereCollider", "Animator", "Camera", "Light"})
    EXPECT_NE(TypeRegistry::FindComponent(name), nullptr) << name;
  const engine::reflect::AssetType* material = TypeRegistry::FindAsset("Material");
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(TypeRegistry::FindAsset(std::type_index(typeid(engine::Material))), material);
  engine::Material red;
  EXPECT_EQ(TypeRegistry::AssetTypeOf(red), material);
}

TEST_F(TypeRegistryTest, TheSceneObjectItselfOffersSetActive) {
  const auto& operations = TypeRegistry::ObjectOperations();
  ASSERT_EQ(operations.size(), 1u);
  EXPECT_EQ(operations[0].name, "SetActive");
  EXPECT_EQ(operations[0].arg, ArgKind::Bool);
  engine::SceneObject& object = scene().CreateObject("A");
  ReadContext context(ReadMode::Authored, "test");
  // bind reads the argument right away and returns a callable that takes none. A bad argument
  // gives an empty callable, so the result is checked before it is called.
  const auto hide = operations[0].bind(&object, engine::Data(false), context);
  ASSERT_TRUE(hide);
  hide();
  EXPECT_FALSE(object.activeSelf());
}

TEST_F(TypeRegistryTest, RegisteringANameAgainReplacesItAndKeepsOtherNamesOfTheOldClass) {
  TypeRegistry::RegisterComponent<Lamp>("Swap");
  TypeRegistry::RegisterComponent<Bell>("Swap");
  const ComponentType* swap = TypeRegistry::FindComponent("Swap");
  ASSERT_NE(swap, nullptr);
  EXPECT_EQ(swap->cppType, std::type_index(typeid(Bell)));
  EXPECT_EQ(FieldNames(*swap), (std::vector<std::string>{"rings"}));
  engine::SceneObject& object = scene().CreateObject("A");
  // Swap first meant Lamp and now means Bell. A Lamp object must still lead to the entry named
  // Lamp, not to the replaced one.
  EXPECT_EQ(TypeRegistry::TypeOf(object.AddComponent<Lamp>()), TypeRegistry::FindComponent("Lamp"));
  EXPECT_EQ(TypeRegistry::TypeOf(object.AddComponent<Bell>()), swap);
}

}  // namespace
