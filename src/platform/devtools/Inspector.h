#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/FrameTimings.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/reflect/Data.h"
#include "platform/reflect/Type.h"

namespace engine {

class Component;
class Scene;
class SceneObject;

// One line of the scene tree: an object at its depth below the roots.
struct InspectorRow {
  Ref<SceneObject> object;
  std::string name;
  int depth = 0;
  bool activeSelf = true;
  bool activeInHierarchy = true;
  bool hasChildren = false;
  bool expanded = false;
  bool selected = false;
};

// One reflected field of a component, as the inspector shows it. Fields of nested records come
// flattened, named by their path ("settings.duration").
struct InspectorField {
  std::string name;
  reflect::Kind kind = reflect::Kind::Bool;
  std::string typeName;
  Data value;        // as the reflection writes it
  std::string text;  // the value as text, as a typed edit would give it
  // False for what the inspector only shows: references, lists, optional values, maps, callbacks.
  bool editable = false;
  std::vector<std::string> choices;  // an enumeration's names
  int choice = -1;                   // the index of the current one in `choices`
};

// One component of the selected object.
struct InspectorComponent {
  Ref<Component> component;
  std::string typeName;  // the name scene files use; the C++ name for an unregistered type
  bool registered = false;
  bool enabled = true;
  std::vector<InspectorField> fields;
};

// What an edit did: applied, or refused with the reason (the field keeps its value).
struct InspectorEdit {
  bool applied = false;
  std::string message;
  explicit operator bool() const { return applied; }
};

// The developer inspector, without any drawing: the scene tree with the objects' active flags,
// the reflected fields of the selected object's components, and edits of those fields while the
// game runs. Every edit goes through the fields' descriptions, as a scene file would set them: a
// value of the wrong kind, out of the field's range or unreadable as text is refused, and the
// field keeps its value. The window layer draws what this gives and hands it what is clicked and
// typed.
class Inspector {
 public:
  bool shown() const { return shown_; }
  void SetShown(bool shown) { shown_ = shown; }

  // The visible lines of `scene`'s tree, depth first in child order: roots, and the children of
  // expanded objects. Destroyed objects are left out.
  const std::vector<InspectorRow>& Rows(const Scene& scene);
  void SetExpanded(const SceneObject& object, bool expanded);
  bool IsExpanded(const SceneObject& object) const;
  // Expands every ancestor of `object`, so that its line shows.
  void Reveal(const SceneObject& object);

  void Select(SceneObject* object) { selected_ = object; }
  // Empty once the selected object is destroyed (a scene load among the ways).
  SceneObject* selected() const { return selected_.get(); }

  // The components of the selected object with their fields; empty without a selection.
  std::vector<InspectorComponent> SelectedComponents() const;

  // The described fields of `component` (none for a type scene files cannot name).
  static std::vector<InspectorField> FieldsOf(Component& component);
  // Sets the field `path` (as InspectorField::name gives it) to `value`, as a scene file would.
  static InspectorEdit Edit(Component& component, std::string_view path, const Data& value);
  // The same from typed text: "true"/"false", a whole number, a number, any text for a string, an
  // enumeration's name, "x, y, z" for a vector, "r, g, b[, a]" or "#RRGGBB[AA]" for a colour.
  static InspectorEdit EditText(Component& component, std::string_view path, std::string_view text);
  // The object's place under its parent: "position", "rotation" (Euler angles in degrees) and
  // "scale", each three numbers, edited as text the same way.
  static std::vector<InspectorField> PlaceOf(const SceneObject& object);
  static InspectorEdit EditPlace(SceneObject& object, std::string_view name, std::string_view text);
  // Switches an object or a component on or off.
  static void SetActive(SceneObject& object, bool active);
  static void SetEnabled(Component& component, bool enabled);

  // Smooths the stage times of each step for reading (those of one step jump about); the first
  // step's are taken as they are.
  static constexpr double kTimingSmoothing = 0.1;
  void AddTimings(const FrameTimings& step);
  const FrameTimings& averageTimings() const { return averages_; }
  // The last step's stage times, kept as they came.
  const FrameTimings& lastTimings() const { return last_; }

  // The value of a field as text (how InspectorField::text reads).
  static std::string Text(const reflect::Type& type, const Data& value);

 private:
  void AddRows(SceneObject& object, int depth);

  bool shown_ = false;
  std::unordered_set<ObjectId> expanded_;
  Ref<SceneObject> selected_;
  std::vector<InspectorRow> rows_;
  FrameTimings averages_;
  FrameTimings last_;
  bool timed_ = false;
};

}  // namespace engine
