/*
 * Turns parsed scene and prefab data into live objects in two phases. Building walks the data,
 * creates objects and components and reads their fields, while references and callbacks stay
 * pending in the read's context because they may name objects that come later. Resolve then fills
 * the references, binds the callbacks and checks required fields, so it has to follow the
 * building. The first fault is kept in error_ and stops the work, leaving a partly built tree for
 * Discard to destroy.
 */
#include "platform/reflect/ObjectBuilder.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <unordered_map>

#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/AuthoredFile.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/CallbackList.h"

namespace engine::reflect {

// The state of reading one scene file or one prefab instance. A prefab placed twice gets two of
// these, so that its paths resolve inside the right instance. They are held by unique_ptr because
// references and pointers to them (in tags_ and configured_ too) must survive the growth of reads_
// when instances nest.
struct ObjectBuilder::FileRead {
  FileRead(std::string file, bool inPrefab) : context(ReadMode::Authored, std::move(file)), prefab(inPrefab) {
    AssetDatabase::Attach(context);
  }
  ReadContext context;
  bool prefab;                  // paths start at `root` rather than at the scene's roots
  SceneObject* root = nullptr;  // of the prefab instance
  // Index of the first pending reference not yet handled, which lets ResolveRefs run again and
  // take only the new ones.
  std::size_t resolvedRefs = 0;
};

namespace {
using Keys = std::span<const std::string_view>;
constexpr std::string_view kSceneKeys[] = {"objects"};
constexpr std::string_view kObjectKeys[] = {"name",     "tag",   "layer",      "active",  "position",
                                            "rotation", "scale", "components", "children"};
// An instance takes no "components" of its own; changes to the components of its root go into
// "overrides" under the path ".".
constexpr std::string_view kInstanceKeys[] = {"prefab",   "name",     "tag",   "layer",     "active",
                                              "position", "rotation", "scale", "overrides", "children"};
constexpr int kLayerCount = 32;

// Refuses keys outside the list instead of ignoring them, so a misspelled key is reported at its
// own path. `data` must be an object, since members() throws on other kinds. The check ends at the
// first unknown key.
bool CheckKeys(const Data& data, Keys keys, std::string_view what, ReadContext& context) {
  for (const auto& [key, value] : data.members()) {
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    context.Push(key);
    context.Fail("unknown field of " + std::string(what));
    context.Pop();
    return false;
  }
  return true;
}

// Reads the member `key` of `data` (when present) into `value`; false when present and faulty.
template <class T>
bool ReadMember(const Data& data, std::string_view key, T& value, bool& present, ReadContext& context) {
  const Data* member = data.Find(key);
  present = member != nullptr;
  // An absent member leaves `value` as it was, so callers load it with the default or the current
  // value first.
  if (!member) return true;
  context.Push(key);
  const bool ok = Read(*member, value, context);
  context.Pop();
  return ok;
}

const Field* FindField(const Type& type, std::string_view name) {
  for (const Field& field : type.fields)
    if (field.name == name) return &field;
  return nullptr;
}

// The JSON paths (below `prefix`) of the values `data` writes when read as `type`. A record
// writes only the fields it names; anything else is written whole (lists and optionals make
// their elements afresh).
void CollectWritten(const Type& type, const Data& data, const std::string& prefix, std::vector<std::string>& out) {
  // For a record field "aim" given as {"target": ..., "speed": ...} the result is /aim/target and
  // /aim/speed, so something still pending at /aim/other is kept. Keys that name no field are
  // skipped here; the read itself reports them.
  if (type.kind != Kind::Record || !data.isObject()) {
    out.push_back(prefix);
    return;
  }
  for (const auto& [key, value] : data.members())
    if (const Field* field = FindField(type, key))
      CollectWritten(*field->type, value, prefix + "/" + ReadContext::Escape(key), out);
}

// `n` counts from 0 and falls only on a match, because the && chain stops early otherwise. With
// components A, B, A and n = 1, the first A lowers n to 0, B leaves it alone, and the second A is
// returned. The registered type must be exactly `type`.
Component* NthComponent(SceneObject& object, const ComponentType& type, int n) {
  for (const auto& component : object.components())
    if (component->IsAlive() && TypeRegistry::TypeOf(*component) == &type && n-- == 0) return component.get();
  return nullptr;
}

// Goes by the type's cast, unlike NthComponent, so a component registered under a different type
// also matches when the cast accepts it.
Component* FirstComponent(SceneObject& object, const ComponentType& type) {
  for (const auto& component : object.components())
    if (component->IsAlive() && type.cast(*component)) return component.get();
  return nullptr;
}

// Turns "prefabs/enemies/Simple.prefab.json" into "enemies/Simple", the form in which files name
// prefabs. FindPrefab compares these names to notice a prefab inside itself, so both spellings
// have to agree.
std::string PrefabName(const std::string& file) {
  std::string name = file;
  if (name.rfind("prefabs/", 0) == 0) name.erase(0, 8);
  constexpr std::string_view suffix = ".prefab.json";
  if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    name.erase(name.size() - suffix.size());
  return name;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Says whether an argument suits an operation's kind. With `exact`, 3 suits only Int among the
// number kinds and 2.5 only Float; without it, either number suits both. A missing argument and
// null count as the same, and Object accepts them as well as a path.
bool Fits(ArgKind kind, const Data* arg, bool exact) {
  const bool none = !arg || arg->isNull();
  switch (kind) {
    case ArgKind::None:
      return none;
    case ArgKind::Bool:
      return !none && arg->isBool();
    case ArgKind::Int:
      return !none && (exact ? arg->isInt() : arg->isNumber());
    case ArgKind::Float:
      return !none && (exact ? arg->isFloat() : arg->isNumber());
    case ArgKind::String:
      return !none && arg->isString();
    case ArgKind::Object:
      return none || arg->isString();
    case ArgKind::Value:
      return !none;
  }
  return false;
}

// The operation `name` whose argument kind fits `arg` best; the first of that name when none
// fits (its read then reports the argument).
const Operation* PickOperation(const std::vector<Operation>& operations, std::string_view name, const Data* arg) {
  const Operation* first = nullptr;
  // The exact pass covers the whole list before the loose one starts. Given a Float and then an
  // Int operation of one name, the argument 3 picks the Int one although it comes second; with the
  // Float one alone, the second pass takes it.
  for (const bool exact : {true, false})
    for (const Operation& operation : operations) {
      if (operation.name != name) continue;
      if (!first) first = &operation;
      if (Fits(operation.arg, arg, exact)) return &operation;
    }
  return first;
}

// What a bound call needs to be made again for a clone: the operation, the argument as written,
// and the object an object argument resolved to (a clone passes its copy instead).
struct BoundCall {
  Operation operation;
  const ComponentType* type;  // nullptr for an operation of the scene object itself
  Data argument;
  Ref<SceneObject> argumentObject;
};

// Gives the callback list a function that makes the same call for a clone. It binds the operation
// anew to the clone's component or object, and returns an empty function when the target is not of
// the type the call needs.
CallbackList::Rebinder MakeRebinder(std::shared_ptr<BoundCall> call) {
  return [call](Object& target, const CallbackList::Remap& remap) -> std::function<void()> {
    void* self = nullptr;
    if (call->type) {
      if (auto* component = dynamic_cast<Component*>(&target)) self = call->type->cast(*component);
    } else {
      self = dynamic_cast<SceneObject*>(&target);
    }
    if (!self) return {};
    // A context of its own is needed because the builder and its reads may be gone when a clone is
    // made.
    ReadContext context(ReadMode::Authored, {});
    AssetDatabase::Attach(context);
    std::function<void()> run = call->operation.bind(self, call->argument, context);
    SceneObject* argument = call->argumentObject.get();
    // An argument inside the cloned tree becomes its copy; one outside stays the same object.
    // Pending references are then given that object directly, without looking up a path again.
    if (argument) argument = dynamic_cast<SceneObject*>(remap(argument));
    for (ReadContext::PendingRef& pending : context.pendingRefs()) pending.assign(argument);
    return run;
  };
}
}  // namespace

ObjectBuilder::ObjectBuilder(Scene& scene) : scene_(scene) {}
// Defined here because destroying the unique_ptrs in reads_ needs the complete FileRead, which the
// header does not have.
ObjectBuilder::~ObjectBuilder() = default;

// Copies the read's fault into error_ unless an earlier one is there, and says whether the builder
// has stopped. It is true after a fault in any read, so a failure deep in a nested instance also
// ends the loops of the files around it. Callers return !Stopped(read) after a fault to pass on
// false.
bool ObjectBuilder::Stopped(FileRead& read) {
  if (read.context.failed() && !error_) error_ = *read.context.error();
  return error_.has_value();
}

// A scene without "objects" is valid and simply adds nothing. True means that the objects were
// built; their references are still open until Resolve.
bool ObjectBuilder::BuildSceneFile(const Data& data, const std::string& file) {
  reads_.push_back(std::make_unique<FileRead>(file, false));
  FileRead& read = *reads_.back();
  ReadContext& context = read.context;
  if (!data.isObject()) {
    context.Expected("a scene {\"objects\": [object...]}", data);
  } else if (CheckKeys(data, kSceneKeys, "a scene file", context)) {
    if (const Data* objects = data.Find("objects")) {
      context.Push("objects");
      if (!objects->isArray()) {
        context.Expected("an array of objects", *objects);
      } else {
        for (std::size_t i = 0; i < objects->size() && !Stopped(read); ++i) {
          context.Push(i);
          BuildObject(objects->array()[i], nullptr, read);
          context.Pop();
        }
      }
      context.Pop();
    }
  }
  return !Stopped(read);
}

SceneObject* ObjectBuilder::BuildPrefab(const Prefab& prefab, Node* parent) {
  // Remembered so that Created can tell the caller's node, which is not the builder's to destroy,
  // from nodes built here.
  outside_ = parent;
  return BuildInstanceOf(prefab, parent);
}

SceneObject* ObjectBuilder::BuildInstanceOf(const Prefab& prefab, Node* parent) {
  // The name stays on the stack while the prefab's content is built, which is how FindPrefab sees
  // the prefabs that are still open.
  prefabStack_.push_back(PrefabName(prefab.file()));
  reads_.push_back(std::make_unique<FileRead>(prefab.file(), true));
  FileRead& read = *reads_.back();
  read.context.Push("root");
  SceneObject* root = BuildObject(prefab.root(), parent, read);
  read.context.Pop();
  prefabStack_.pop_back();
  return Stopped(read) ? nullptr : root;
}

// Records the topmost new objects for Discard; those below them go with their ancestors and need
// no entry. In a prefab read the first object created becomes the root, which holds because a
// parent is always made before its children.
void ObjectBuilder::Created(SceneObject& object, Node* parent, FileRead& read) {
  if (!parent || parent == outside_) top_.emplace_back(object);
  if (read.prefab && !read.root) read.root = &object;
}

SceneObject* ObjectBuilder::BuildObject(const Data& data, Node* parent, FileRead& read) {
  ReadContext& context = read.context;
  if (!data.isObject()) {
    context.Expected("an object", data);
    Stopped(read);
    return nullptr;
  }
  if (data.Find("prefab")) return BuildInstance(data, parent, read);
  if (!CheckKeys(data, kObjectKeys, "a scene object", context)) {
    Stopped(read);
    return nullptr;
  }
  std::string name = "Object";
  bool present = false;
  // The name is read ahead of the other properties because CreateObject needs it; ApplyProperties
  // then reads it again along with the rest.
  if (!ReadMember(data, "name", name, present, context)) {
    Stopped(read);
    return nullptr;
  }
  SceneObject& object = scene_.CreateObject(name, parent);
  Created(object, parent, read);
  // On a fault the object already exists although nullptr is returned; it, or an ancestor of it,
  // is in top_ for Discard.
  return ApplyObject(data, object, read, false) ? &object : nullptr;
}

// Builds the named prefab completely in a read of its own, then lays this entry's properties,
// overrides and extra children over it. The children come last so that an override path cannot
// land on one of them instead of the prefab's own object. What is written here belongs to `read`,
// so its paths resolve in the outer file.
SceneObject* ObjectBuilder::BuildInstance(const Data& data, Node* parent, FileRead& read) {
  ReadContext& context = read.context;
  if (!CheckKeys(data, kInstanceKeys, "a prefab instance", context)) {
    Stopped(read);
    return nullptr;
  }
  context.Push("prefab");
  const Prefab* prefab = FindPrefab(*data.Find("prefab"), read);
  context.Pop();
  if (!prefab) return nullptr;
  SceneObject* root = BuildInstanceOf(*prefab, parent);
  if (!root) return nullptr;
  // A prefab whose root is an instance of another (a variant) starts its paths there.
  if (read.prefab && !read.root) read.root = root;
  if (!ApplyProperties(data, *root, read)) return nullptr;
  if (const Data* overrides = data.Find("overrides")) {
    context.Push("overrides");
    const bool ok = ApplyOverrides(*overrides, *root, data.Find("prefab")->asString(), read);
    context.Pop();
    if (!ok) return nullptr;
  }
  if (const Data* children = data.Find("children")) {
    context.Push("children");
    const bool ok = BuildChildren(*children, *root, read);
    context.Pop();
    if (!ok) return nullptr;
  }
  return root;
}

const Prefab* ObjectBuilder::FindPrefab(const Data& name, FileRead& read) {
  ReadContext& context = read.context;
  if (!name.isString() || !AssetDatabase::IsSafePath(name.asString())) {
    context.Expected("a prefab name below prefabs/ (\"enemies/Simple\")", name);
    Stopped(read);
    return nullptr;
  }
  const std::string& wanted = name.asString();
  // With A open, B open inside it and B asking for A, the stack holds A and B and the message
  // reads "A -> B -> A". Without this check the build would recurse without end.
  if (const auto open = std::find(prefabStack_.begin(), prefabStack_.end(), wanted); open != prefabStack_.end()) {
    std::string chain;
    for (auto it = open; it != prefabStack_.end(); ++it) chain += *it + " -> ";
    context.Fail("the prefab " + Quoted(wanted) + " contains itself (" + chain + wanted + ")");
    Stopped(read);
    return nullptr;
  }
  ReadError fault;
  bool missing = false;
  const Prefab* prefab = Prefab::Load(Prefab::FileOf(wanted), fault, missing);
  if (missing) {
    context.Fail("there is no prefab " + Quoted(wanted) + " (" + Prefab::FileOf(wanted) + ")");
  } else if (!prefab) {
    // The fault lies in the prefab's own file, so it keeps that place, and the message gains the
    // file and path that asked for the prefab.
    fault.message += " (referred to by " + context.file() + ": " + context.Path() + ")";
    context.Adopt(std::move(fault));
  }
  Stopped(read);
  return prefab;
}

// Fills an object from its data. `merge` is set for overrides and matters only to the components,
// which are then matched with existing ones; children are added to those already there in both
// cases.
bool ObjectBuilder::ApplyObject(const Data& data, SceneObject& object, FileRead& read, bool merge) {
  ReadContext& context = read.context;
  if (!ApplyProperties(data, object, read)) return false;
  if (const Data* components = data.Find("components")) {
    context.Push("components");
    const bool ok = ApplyComponents(*components, object, read, merge);
    context.Pop();
    if (!ok) return false;
  }
  if (const Data* children = data.Find("children")) {
    context.Push("children");
    const bool ok = BuildChildren(*children, object, read);
    context.Pop();
    if (!ok) return false;
  }
  return true;
}

// Writes the properties that the data names. The others keep the object's present values, which
// for an instance or an override are those the prefab gave it.
bool ObjectBuilder::ApplyProperties(const Data& data, SceneObject& object, FileRead& read) {
  ReadContext& context = read.context;
  Node& node = object.node();
  bool present = false;
  std::string text;
  if (!ReadMember(data, "name", text, present, context)) return !Stopped(read);
  if (present) object.SetName(text);
  if (!ReadMember(data, "tag", text, present, context)) return !Stopped(read);
  if (present) object.SetTag(text);
  int layer = object.layer();
  if (!ReadMember(data, "layer", layer, present, context)) return !Stopped(read);
  // Layers 0 to 31 pass and 32 is refused. An absent layer is not tested, as it is the object's
  // own.
  if (present && (layer < 0 || layer >= kLayerCount)) {
    context.Push("layer");
    context.Expected("a layer from 0 to " + std::to_string(kLayerCount - 1), *data.Find("layer"));
    return !Stopped(read);
  }
  object.SetLayer(layer);
  bool active = object.activeSelf();
  if (!ReadMember(data, "active", active, present, context)) return !Stopped(read);
  object.SetActive(active);
  Vec3 position = node.localPosition(), scale = node.localScale();
  Quat rotation = node.localRotation();
  // All three parts are read before one is set, so a fault in the scale does not leave the object
  // half moved.
  if (!ReadMember(data, "position", position, present, context) ||
      !ReadMember(data, "rotation", rotation, present, context) || !ReadMember(data, "scale", scale, present, context))
    return !Stopped(read);
  node.SetLocalPosition(position);
  node.SetLocalRotation(rotation);
  node.SetLocalScale(scale);
  return true;
}

// Applies overrides in file order, each looking up its path in the tree as the earlier ones left
// it. An empty path or "." means the instance's root, and a path that finds nothing is a fault.
// `prefab` serves only the message.
bool ObjectBuilder::ApplyOverrides(const Data& overrides, SceneObject& root, const std::string& prefab,
                                   FileRead& read) {
  ReadContext& context = read.context;
  if (!overrides.isObject()) {
    context.Expected("an object of overrides by path below the instance's root", overrides);
    return !Stopped(read);
  }
  for (const auto& [path, value] : overrides.members()) {
    context.Push(path);
    SceneObject* target = &root;
    if (!path.empty() && path != ".") {
      Node* found = root.node().Find(path);
      target = found ? &found->sceneObject() : nullptr;
    }
    if (!target) {
      context.Fail("the prefab " + Quoted(prefab) + " has no object " + Quoted(path));
    } else if (!value.isObject()) {
      context.Expected("an object", value);
    } else if (CheckKeys(value, kObjectKeys, "an override", context)) {
      // The result can be ignored because a fault also shows in Stopped below.
      ApplyObject(value, *target, read, true);
    }
    context.Pop();
    if (Stopped(read)) return false;
  }
  return true;
}

// Accepts components as an object keyed by type name or as a list of entries with a "type", which
// leaves room for several of one type. Both forms are first brought into `entries`, so the loop
// that creates and reads components is shared.
bool ObjectBuilder::ApplyComponents(const Data& data, SceneObject& object, FileRead& read, bool merge) {
  ReadContext& context = read.context;
  struct Entry {
    std::string type;
    const Data* fields;
  };
  std::vector<Entry> entries;
  std::vector<Data> stripped;  // the list form's entries without their "type"
  if (data.isObject()) {
    for (const auto& [type, fields] : data.members()) entries.push_back({type, &fields});
  } else if (data.isArray()) {
    // The reserve is required: `entries` keeps pointers into `stripped`, and a reallocation would
    // leave them dangling.
    stripped.reserve(data.size());
    for (const Data& entry : data.array()) {
      // Find gives nullptr for an entry that is not an object, so this test covers that case too.
      const Data* type = entry.Find("type");
      if (!type || !type->isString()) {
        context.Push(entries.size());
        context.Expected("a component {\"type\": name, ...fields}", entry);
        return !Stopped(read);
      }
      stripped.push_back(AuthoredFile::Without(entry, "type"));
      entries.push_back({type->asString(), &stripped.back()});
    }
  } else {
    context.Expected("an object of components by type name", data);
    return !Stopped(read);
  }
  // Counts the entries met so far for each type. If the object has two BoxColliders and an
  // override lists three, the first two entries get indexes 0 and 1 and change the existing ones;
  // index 2 finds nothing and a new one is added.
  std::unordered_map<const ComponentType*, int> seen;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    if (data.isObject()) {
      context.Push(entry.type);
    } else {
      context.Push(i);
    }
    const ComponentType* type = TypeRegistry::FindComponent(entry.type);
    if (!type) {
      if (data.isArray()) context.Push("type");
      context.Fail("unknown component type " + Quoted(entry.type));
      return !Stopped(read);
    }
    // An override's k-th component of a type is the object's k-th of that type, or a new one.
    Component* component = merge ? NthComponent(object, *type, seen[type]) : nullptr;
    ++seen[type];
    const bool added = !component;
    if (added) component = &type->add(object);
    // A component just added has no earlier read behind it, so there is nothing pending to drop
    // and the merge flag goes off.
    if (!ReadComponent(*type, *component, *entry.fields, read, merge && !added)) return false;
    context.Pop();
  }
  return true;
}

// Reads the given fields into a component and leaves the others as they are. References and
// callbacks met on the way stay pending and are tagged with this component, so that a later
// override can withdraw them.
bool ObjectBuilder::ReadComponent(const ComponentType& type, Component& component, const Data& data, FileRead& read,
                                  bool merge) {
  ReadContext& context = read.context;
  if (!data.isObject()) {
    context.Expected("an object of " + type.name + " fields", data);
    return !Stopped(read);
  }
  void* self = type.cast(component);
  const std::string base = context.Path();
  NoteConfigured(component, type, read, base);
  for (const auto& [key, value] : data.members()) {
    context.Push(key);
    // Fields are looked up first, so a described field called "enabled" takes the key and the
    // component's own flag is then out of its reach.
    if (const Field* field = FindField(type.type, key)) {
      // Reading a field again (an override of a prefab's value) drops what the earlier read left
      // to resolve there: its targets are gone or about to be written over.
      if (merge) {
        std::vector<std::string> rewritten;
        CollectWritten(*field->type, value, "/" + ReadContext::Escape(key), rewritten);
        ForgetPending(component, rewritten);
      }
      // The sizes before the read mark where its new pending entries begin; TagPending takes
      // everything from there on.
      const std::size_t refs = context.pendingRefs().size(), calls = context.pendingCallbacks().size();
      ReadField(*field, value, self, context);
      TagPending(component, read, base, refs, calls);
    } else if (key == "enabled") {
      bool enabled = component.enabled();
      if (Read(value, enabled, context)) component.SetEnabled(enabled);
    } else {
      context.Fail("unknown field of " + type.name);
    }
    context.Pop();
    if (Stopped(read)) return false;
  }
  return true;
}

// Notes which pending entries belong to the component, by index because the lists may still grow
// and move. Cutting off `base` makes the paths comparable between files: with the base
// /root/components/Gun, the path /root/components/Gun/target becomes /target, and an override of
// the same field from another file also ends up as /target.
void ObjectBuilder::TagPending(const Component& component, FileRead& read, const std::string& base,
                               std::size_t refsBefore, std::size_t callsBefore) {
  ReadContext& context = read.context;
  auto& tags = tags_[&component];
  for (std::size_t i = refsBefore; i < context.pendingRefs().size(); ++i)
    tags.push_back({&read, false, i, context.pendingRefs()[i].jsonPath.substr(base.size())});
  for (std::size_t i = callsBefore; i < context.pendingCallbacks().size(); ++i)
    tags.push_back({&read, true, i, context.pendingCallbacks()[i].jsonPath.substr(base.size())});
}

// Withdraws pending entries at or below the rewritten paths; otherwise Resolve would write the
// prefab's old target over the override's value.
void ObjectBuilder::ForgetPending(const Component& component, const std::vector<std::string>& rewritten) {
  const auto found = tags_.find(&component);
  if (found == tags_.end()) return;
  for (const PendingTag& tag : found->second) {
    const bool stale = std::any_of(rewritten.begin(), rewritten.end(), [&](const std::string& path) {
      // The added slash keeps whole names apart: /target covers /target/0 but not /targets.
      return tag.subPath == path || tag.subPath.rfind(path + "/", 0) == 0;
    });
    if (!stale) continue;
    if (tag.callback) {
      // The entry is emptied, not erased, because the other tags find theirs by index.
      // BindCallbacks skips entries without a list, and ResolveRefs those without an assign.
      tag.read->context.pendingCallbacks()[tag.index].list = nullptr;
    } else {
      tag.read->context.pendingRefs()[tag.index].assign = nullptr;
    }
  }
}

// Adds the listed objects below `parent` in order and stops at the first fault. An entry may be a
// plain object or a prefab instance, since BuildObject decides.
bool ObjectBuilder::BuildChildren(const Data& data, SceneObject& parent, FileRead& read) {
  ReadContext& context = read.context;
  if (!data.isArray()) {
    context.Expected("an array of objects", data);
    return !Stopped(read);
  }
  for (std::size_t i = 0; i < data.size(); ++i) {
    context.Push(i);
    BuildObject(data.array()[i], &parent.node(), read);
    context.Pop();
    if (Stopped(read)) return false;
  }
  return true;
}

// Finishes what the building left open, and must wait until all objects exist because a path may
// lead to one built later. After a failed build it returns false at once.
bool ObjectBuilder::Resolve() {
  if (error_) return false;
  // Files read while binding (none today) would append; index, not iterators.
  for (std::size_t i = 0; i < reads_.size(); ++i) {
    FileRead& read = *reads_[i];
    // Object arguments of bound calls are references too, resolved after the binding.
    if (!ResolveRefs(read) || !BindCallbacks(read) || !ResolveRefs(read)) return false;
  }
  // Required fields come last, since a reference to an object gets its value only in the steps
  // above.
  return CheckRequired();
}

// Keeps one entry per component. A later read of the same component, such as an override, replaces
// the file and path, so a missing required field is reported at the place that configured the
// component last.
void ObjectBuilder::NoteConfigured(Component& component, const ComponentType& type, FileRead& read,
                                   std::string jsonPath) {
  // The current size is the index the new entry will get if the component is not known yet.
  const auto [found, added] = configuredIndex_.try_emplace(&component, configured_.size());
  if (added) {
    configured_.push_back({&component, &type, &read, std::move(jsonPath)});
  } else {
    configured_[found->second].read = &read;
    configured_[found->second].jsonPath = std::move(jsonPath);
  }
}

bool ObjectBuilder::CheckRequired() {
  for (const Configured& entry : configured_) {
    // A component may have been destroyed since it was read; its fields are not checked then.
    if (!entry.component->IsAlive()) continue;
    void* self = entry.type->cast(*entry.component);
    for (const Field& field : entry.type->type.fields) {
      if (!field.required || !field.type->isEmpty(field.address(self))) continue;
      ReadContext& context = entry.read->context;
      // The missing field has no place in the file, so the path is put together from the
      // component's place and the field's name.
      context.SetPath(entry.jsonPath + "/" + ReadContext::Escape(field.name));
      context.Fail("the " + entry.type->name + " needs " + field.name + ", and none is given");
      return !Stopped(*entry.read);
    }
  }
  return true;
}

// Finds the object a path names, or nullptr. In a prefab the path starts below the instance's
// root, and an empty path or "." is the root itself. In a scene the first part names a root object
// and the rest leads down from it: "Ship/Gun/Muzzle" looks for "Gun/Muzzle" below a root called
// "Ship".
SceneObject* ObjectBuilder::FindPath(const FileRead& read, const std::string& path) {
  if (read.prefab) {
    if (!read.root) return nullptr;
    if (path.empty() || path == ".") return read.root;
    Node* found = read.root->node().Find(path);
    return found ? &found->sceneObject() : nullptr;
  }
  // The roots are listed once and reused for later paths. Roots made after the first lookup would
  // be missing, so lookups belong after the building.
  if (!sceneRoots_) sceneRoots_ = scene_.RootObjects();
  const std::size_t slash = path.find('/');
  const std::string_view first = std::string_view(path).substr(0, slash);
  const std::string_view rest =
      slash == std::string::npos ? std::string_view{} : std::string_view(path).substr(slash + 1);
  for (SceneObject* root : *sceneRoots_) {
    if (!root->IsAlive() || root->name() != first) continue;
    if (slash == std::string::npos) return root;
    // Roots may share a name, so when the rest is not found below this one the search goes on to
    // the next.
    if (Node* found = root->node().Find(rest)) return &found->sceneObject();
  }
  return nullptr;
}

// Hands each pending reference the object its path names, going on from where the last call ended.
// After a fault the position stays on the failed entry.
bool ObjectBuilder::ResolveRefs(FileRead& read) {
  ReadContext& context = read.context;
  for (; read.resolvedRefs < context.pendingRefs().size(); ++read.resolvedRefs) {
    ReadContext::PendingRef& pending = context.pendingRefs()[read.resolvedRefs];
    // An override has replaced this value, so its old path may lead nowhere without that being a
    // fault.
    if (!pending.assign) continue;
    SceneObject* found = FindPath(read, pending.path);
    if (!found) {
      context.SetPath(pending.jsonPath);
      context.Fail("there is no object " + Quoted(pending.path));
    } else if (!pending.assign(found)) {
      context.SetPath(pending.jsonPath);
      // The object exists but assign refused it, which is reported as a lack of the wanted
      // component.
      context.Fail(Quoted(pending.path) + " has no " + TypeRegistry::NameOf(*pending.wanted) + " component");
    }
    if (Stopped(read)) return false;
  }
  return true;
}

// Binds the callback entries that are still wanted; a null list marks one that an override has
// replaced. Binding may add pending references for object arguments, which is why Resolve calls
// ResolveRefs once more afterwards.
bool ObjectBuilder::BindCallbacks(FileRead& read) {
  ReadContext& context = read.context;
  for (std::size_t i = 0; i < context.pendingCallbacks().size(); ++i) {
    const ReadContext::PendingCallback& pending = context.pendingCallbacks()[i];
    if (!pending.list) continue;
    context.SetPath(pending.jsonPath);
    if (!BindCall(pending.entry, *pending.list, read)) return false;
  }
  return true;
}

// Turns one entry (target path, "Type.Operation" and optional argument) into a bound call and adds
// it to the list. Faults go through `fail`, which names the entry's key in the path and returns
// false.
bool ObjectBuilder::BindCall(const Data& entry, CallbackList& list, FileRead& read) {
  ReadContext& context = read.context;
  const auto fail = [&](const char* key, std::string message) {
    context.Push(key);
    context.Fail(std::move(message));
    return !Stopped(read);
  };
  // The entry's shape was checked when it was read: a target path and a call name.
  const std::string& targetPath = entry.Find("target")->asString();
  const std::string& call = entry.Find("call")->asString();
  const Data* argument = entry.Find("arg");
  SceneObject* object = FindPath(read, targetPath);
  if (!object) return fail("target", "there is no object " + Quoted(targetPath));
  // "Gun.Fire" splits at the first dot into Gun and Fire. "Fire", ".Fire" and "Gun." are refused,
  // as one of the two parts is missing.
  const std::size_t dot = call.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == call.size())
    return fail("call", "expected \"Type.Operation\", got " + Quoted(call));
  const std::string typeName = call.substr(0, dot), operationName = call.substr(dot + 1);

  const ComponentType* type = nullptr;
  // The scene object's own operations are the starting point; any other type name switches all of
  // operations, self and target to the first component that fits.
  const std::vector<Operation>* operations = &TypeRegistry::ObjectOperations();
  void* self = object;
  Object* target = object;
  if (typeName != TypeRegistry::kObjectTypeName) {
    type = TypeRegistry::FindComponent(typeName);
    if (!type) return fail("call", "unknown component type " + Quoted(typeName));
    Component* component = FirstComponent(*object, *type);
    if (!component) return fail("target", Quoted(targetPath) + " has no " + typeName + " component");
    operations = &type->operations;
    self = type->cast(*component);
    target = component;
  }
  const Operation* operation = PickOperation(*operations, operationName, argument);
  if (!operation) return fail("call", typeName + " has no operation " + Quoted(operationName));
  // PickOperation falls back to the first operation of the name when no kind fits, so one without
  // an argument can arrive here together with one.
  if (operation->arg == ArgKind::None && argument && !argument->isNull())
    return fail("arg", call + " takes no argument");

  // Shared by the reference wrappers below and the rebinder, so the object found after binding is
  // still known when a clone makes the call again.
  auto bound = std::make_shared<BoundCall>(BoundCall{*operation, type, argument ? *argument : Data(), {}});
  context.Push("arg");
  const std::size_t refsBefore = context.pendingRefs().size();
  std::function<void()> run = operation->bind(self, bound->argument, context);
  // Each reference the binding added gets a wrapper that notes the found object in `bound` before
  // passing it on. The wrappers run in the second ResolveRefs, after the call is already in the
  // list.
  for (std::size_t i = refsBefore; i < context.pendingRefs().size(); ++i) {
    ReadContext::Assign& assign = context.pendingRefs()[i].assign;
    assign = [bound, inner = std::move(assign)](SceneObject* found) {
      bound->argumentObject = found;
      return inner(found);
    };
  }
  context.Pop();
  if (Stopped(read)) return false;
  list.Add(*target, call, std::move(run), MakeRebinder(std::move(bound)));
  return true;
}

// Destroys what the builder made, through the topmost objects alone; the parent given to
// BuildPrefab stays. Objects that are already gone give null and are passed over, and the cleared
// list makes a second call do nothing.
void ObjectBuilder::Discard() {
  for (const Ref<SceneObject>& object : top_)
    if (SceneObject* built = object.get()) scene_.Destroy(*built);
  top_.clear();
}

}  // namespace engine::reflect
