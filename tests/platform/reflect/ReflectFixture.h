#pragma once
// A world with a temporary asset folder ($BASTION_ASSET_DIR) that a test fills with small files,
// and a few described types to put in them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/EngineTypes.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/CallbackList.h"
#include "platform/scene/NodeRef.h"
#include "support/WorldFixture.h"

namespace reflect_test {

// What the hooks saw, in order.
inline std::vector<std::string>& Journal() {
  // A static inside an inline function is one object for the whole program, so entries written
  // from different source files land in the same list. It outlives a test and has to be cleared
  // between tests.
  static std::vector<std::string> journal;
  return journal;
}

struct Tuning : engine::Asset {
  float value = 1.0f;
  // Refers to its own type so that two asset files can point at each other in a circle.
  engine::Ref<Tuning> next;
  static void Describe(engine::reflect::TypeBuilder<Tuning>& t) {
    t.Field("value", &Tuning::value).Field("next", &Tuning::next);
  }
};

// A record held by value inside Door, without an identity of its own. It is described like the
// others but RegisterTestTypes does not register it, as files reach it just through Door's "hinge"
// field.
struct Hinge {
  engine::NodeRef pivot;
  float angle = 0.0f;
  static void Describe(engine::reflect::TypeBuilder<Hinge>& t) {
    t.Field("pivot", &Hinge::pivot).Field("angle", &Hinge::angle);
  }
};

// Combines plain values, references to objects, components, nodes and assets, a list, a nested
// record and a callback list, so that one component exercises the different ways a field is read
// and copied. greeted and lastVisitor are left out of Describe and record what a call did.
struct Door : engine::Component {
  bool open = false;
  int knocks = 0;
  std::string label = "door";
  engine::Ref<engine::SceneObject> partner;
  engine::Ref<Door> other;
  engine::NodeRef handle;
  std::vector<engine::Ref<Door>> doors;
  Hinge hinge;
  engine::Ref<Tuning> tuning;
  engine::CallbackList onOpen;
  std::string greeted;
  Door* lastVisitor = nullptr;  // read within the test that set it

  void Open() { open = true; }
  void Knock(int n) { knocks += n; }
  // Takes a component by reference, so in a file its argument is written as the path of an object
  // that has a Door.
  void Greet(Door& visitor) {
    greeted += visitor.name() + ";";
    lastVisitor = &visitor;
  }
  // Writes down partner and knocks as they are at this moment, for example "create Gate
  // partner=Other knocks=2". A hook that ran before its fields were set would leave out the
  // partner or show 0.
  void OnCreate() override {
    Journal().push_back("create " + name() + (partner ? " partner=" + partner->name() : "") +
                        " knocks=" + std::to_string(knocks));
  }
  void OnStart() override { Journal().push_back("start " + name()); }

  // The strings are the keys used in files and in callback names, independent of the C++ names, so
  // renaming one here breaks the test files.
  static void Describe(engine::reflect::TypeBuilder<Door>& t) {
    t.Field("open", &Door::open)
        .Field("knocks", &Door::knocks)
        .Field("label", &Door::label)
        .Field("partner", &Door::partner)
        .Field("other", &Door::other)
        .Field("handle", &Door::handle)
        .Field("doors", &Door::doors)
        .Field("hinge", &Door::hinge)
        .Field("tuning", &Door::tuning)
        .Field("onOpen", &Door::onOpen);
    t.Operation("Open", &Door::Open).Operation("Knock", &Door::Knock).Operation("Greet", &Door::Greet);
    // label is a field and also a property, so that a callback can assign it: "call": "Door.label"
    // with an "arg".
    t.Property("label", &Door::label);
  }
};

// A described component of another type, for references that want a Door.
struct Lamp : engine::Component {
  float brightness = 0.5f;
  static void Describe(engine::reflect::TypeBuilder<Lamp>& t) { t.Field("brightness", &Lamp::brightness); }
};

// A component that cannot work without its key and its code.
struct Lock : engine::Component {
  engine::Ref<engine::SceneObject> key;
  std::string code;
  float tension = 0.0f;
  static void Describe(engine::reflect::TypeBuilder<Lock>& t) {
    t.Field("key", &Lock::key).Required().Field("code", &Lock::code).Required().Field("tension", &Lock::tension);
  }
};

inline void RegisterTestTypes() {
  engine::reflect::RegisterEngineTypes();
  engine::reflect::TypeRegistry::RegisterComponent<Door>("Door");
  engine::reflect::TypeRegistry::RegisterComponent<Lamp>("Lamp");
  engine::reflect::TypeRegistry::RegisterComponent<Lock>("Lock");
  engine::reflect::TypeRegistry::RegisterAsset<Tuning>("Tuning");
}

class ReflectFixture : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    // The base SetUp has to run first, since data_ is used right after it.
    WorldFixture::SetUp();
    root_ = data_->File("assets");
    std::filesystem::create_directories(root_);
    ::setenv("BASTION_ASSET_DIR", root_.c_str(), 1);
    // Comes after the change of folder, so that an asset of an earlier test is not served for the
    // same path.
    engine::reflect::AssetDatabase::Reset();
    RegisterTestTypes();
    Journal().clear();
  }
  void TearDown() override {
    // Assets are dropped before the base tears the rest down, and the variable is removed so that
    // later tests do not look in this folder.
    engine::reflect::AssetDatabase::Reset();
    ::unsetenv("BASTION_ASSET_DIR");
    WorldFixture::TearDown();
  }

  // Writes `text` to `path` under the asset folder, making its folders.
  void Write(std::string_view path, std::string_view text) {
    const std::filesystem::path full = std::filesystem::path(root_) / path;
    std::filesystem::create_directories(full.parent_path());
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when Write returns. An existing file of that name is replaced.
    std::ofstream(full) << text;
  }

  // The live objects of the scene.
  std::size_t LiveObjects() {
    std::size_t count = 0;
    // The scene's list can still hold objects that are no longer alive, so its size would be too
    // large.
    for (const auto& object : scene().objects()) count += object->IsAlive() ? 1 : 0;
    return count;
  }

  // The live object at a scene path (the first root of that name); the test stops without one.
  engine::SceneObject& Object(std::string_view path) {
    // Without a slash the position is npos, and substr(0, npos) below gives the whole path as the
    // root's name. "Level/Gate/Knob" splits into the root "Level" and "Gate/Knob", which is looked
    // up below it.
    const std::size_t slash = path.find('/');
    for (engine::SceneObject* root : scene().RootObjects()) {
      if (!root->IsAlive() || root->name() != path.substr(0, slash)) continue;
      if (slash == std::string_view::npos) return *root;
      // When this root has no such descendant, the loop goes on to further roots with the same
      // name.
      if (engine::Node* node = root->node().Find(path.substr(slash + 1))) return node->sceneObject();
    }
    // Throwing allows a reference to be returned, so callers need no null check; the framework
    // reports the exception as a failure of the test.
    throw std::runtime_error("no object at " + std::string(path));
  }
  Door& DoorAt(std::string_view path) {
    Door* door = Object(path).GetComponent<Door>();
    if (!door) throw std::runtime_error("no Door at " + std::string(path));
    return *door;
  }

  std::string root_;
};

}  // namespace reflect_test
