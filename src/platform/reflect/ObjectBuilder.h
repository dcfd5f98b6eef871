#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/reflect/Data.h"
#include "platform/reflect/Prefab.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Scene.h"

namespace engine::reflect {

struct ComponentType;

// Builds scene objects from the object format of scene and prefab files, in two passes that
// both run inside one build of the scene (the caller's BeginBuild/EndBuild, so no hook runs
// before every field is set): pass 1 creates every object and component and reads their fields
// (BuildSceneFile, BuildPrefab); pass 2 (Resolve) resolves the scene references and binds the
// callback lists, once every object exists. Paths in a file are relative to that file: a scene
// file's start at the scene's roots, a prefab's at the root of the instance being built.
// The first fault stops the build; Discard then removes everything built.
class ObjectBuilder {
 public:
  explicit ObjectBuilder(Scene& scene);
  ~ObjectBuilder();
  ObjectBuilder(const ObjectBuilder&) = delete;
  ObjectBuilder& operator=(const ObjectBuilder&) = delete;

  // Pass 1 for a scene file's data, `{"objects": [object...]}`; `file` names it in faults.
  bool BuildSceneFile(const Data& data, const std::string& file);
  // Pass 1 for one instance of `prefab` under `parent` (a root when null): its root object.
  SceneObject* BuildPrefab(const Prefab& prefab, Node* parent);
  // Pass 2.
  bool Resolve();
  // Marks every object built so far destroyed (after a fault).
  void Discard();

  // The first fault, once a step has failed.
  const ReadError& error() const { return *error_; }

 private:
  struct FileRead;
  struct PendingTag {
    FileRead* read;
    bool callback;
    std::size_t index;
    std::string subPath;  // JSON path below the component's data
  };

  bool Stopped(FileRead& read);
  SceneObject* BuildObject(const Data& data, Node* parent, FileRead& read);
  SceneObject* BuildInstance(const Data& data, Node* parent, FileRead& read);
  SceneObject* BuildInstanceOf(const Prefab& prefab, Node* parent);
  const Prefab* FindPrefab(const Data& name, FileRead& read);
  void Created(SceneObject& object, Node* parent, FileRead& read);
  bool ApplyObject(const Data& data, SceneObject& object, FileRead& read, bool merge);
  bool ApplyProperties(const Data& data, SceneObject& object, FileRead& read);
  bool ApplyOverrides(const Data& overrides, SceneObject& root, const std::string& prefab, FileRead& read);
  bool ApplyComponents(const Data& data, SceneObject& object, FileRead& read, bool merge);
  bool ReadComponent(const ComponentType& type, Component& component, const Data& data, FileRead& read, bool merge);
  bool BuildChildren(const Data& data, SceneObject& parent, FileRead& read);
  void ForgetPending(const Component& component, const std::vector<std::string>& rewritten);
  void TagPending(const Component& component, FileRead& read, const std::string& base, std::size_t refsBefore,
                  std::size_t callsBefore);

  // The last place in the files that configured each component, to name it when a field it
  // needs is left empty.
  struct Configured {
    Component* component;
    const ComponentType* type;
    FileRead* read;
    std::string jsonPath;
  };
  void NoteConfigured(Component& component, const ComponentType& type, FileRead& read, std::string jsonPath);
  // After the references are resolved: every required field of every component built is given.
  bool CheckRequired();

  bool ResolveRefs(FileRead& read);
  bool BindCallbacks(FileRead& read);
  bool BindCall(const Data& entry, CallbackList& list, FileRead& read);
  SceneObject* FindPath(const FileRead& read, const std::string& path);

  Scene& scene_;
  Node* outside_ = nullptr;  // the parent a prefab instance is built under
  std::vector<std::unique_ptr<FileRead>> reads_;
  std::vector<Ref<SceneObject>> top_;     // built objects whose parent was not built here
  std::vector<std::string> prefabStack_;  // prefab names being built, outermost first
  std::unordered_map<const Component*, std::vector<PendingTag>> tags_;
  std::vector<Configured> configured_;  // in the order the components were first read
  std::unordered_map<const Component*, std::size_t> configuredIndex_;
  std::optional<std::vector<SceneObject*>> sceneRoots_;
  std::optional<ReadError> error_;
};

}  // namespace engine::reflect
