/*
 * Presents a scene as rows of an object tree and a component's reflected fields as text, and
 * writes edited text back. Showing goes from the type registry through ForEachField to a Data
 * value for each field and then to Text; editing runs the other way, from FromText to a Data value
 * that the reflection reader stores in the field. Position, rotation and scale take a parallel
 * path through the node instead of the registry. A refused edit comes back as an InspectorEdit
 * with a message. Rows and components carry raw pointers into the scene, so rebuild them rather
 * than keep them.
 */
#include "platform/devtools/Inspector.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "platform/core/TypeName.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace engine {

using reflect::Kind;

namespace {

// Returns a view into the same characters, so the caller's text must outlive it. The casts matter
// because std::isspace is undefined for negative char values.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// std::to_chars without a precision gives the shortest text that reads back to the same double. It
// writes no terminating null, so the end pointer sets the length.
std::string Number(double value) {
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, written.ptr);
}

std::string Number(const Data& value) {
  if (value.isInt()) return std::to_string(value.asInt());
  if (value.asDouble() == 0.0) return "0";  // and never "-0"
  // A float field's value in the fewest digits that read back to the same float.
  if (value.isSinglePrecision()) {
    // Narrowed to float first: 0.1f widened to double would print as 0.10000000149011612, while as
    // a float it prints as 0.1.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value.asDouble()));
    return std::string(buffer, written.ptr);
  }
  return Number(value.asDouble());
}

// The whole text as one number, or nothing ("", "1.5x", "nan" and "inf" are not numbers here).
std::optional<double> ParseNumber(std::string_view text) {
  text = Trim(text);
  // std::from_chars accepts neither leading spaces nor a plus sign, so both are taken off first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0.0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing characters, and std::isfinite refuses the "nan" and "inf" that
  // std::from_chars itself accepts.
  if (text.empty() || failure != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// The integer counterpart of ParseNumber. "1.5" is refused because parsing stops at the point, and
// a number beyond 64 bits is refused through the error code.
std::optional<std::int64_t> ParseWhole(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || failure != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "1, 2, 3" or "1 2 3" as an array of numbers; nothing when a part is not a number or is left
// out (", ,").
std::optional<Data> ParseNumbers(std::string_view text) {
  Data numbers = Data::MakeArray();
  // One comma anywhere makes commas the only separators, so "1 2, 3" fails on the part "1 2".
  const bool commas = text.find(',') != std::string_view::npos;
  const char* separators = commas ? "," : " \t";
  std::size_t start = 0;
  while (true) {
    std::size_t stop = text.find_first_of(separators, start);
    if (stop == std::string_view::npos) stop = text.size();
    const std::string_view part = Trim(text.substr(start, stop - start));
    // Without commas, an empty part is just a run of spaces and is skipped. With commas it is a
    // missing number, which also refuses a trailing comma: after "1, 2," the last part starts at
    // the end of the text and is empty.
    if (!part.empty()) {
      const std::optional<double> value = ParseNumber(part);
      if (!value) return std::nullopt;
      numbers.Push(Data(*value, false));
    } else if (commas) {
      return std::nullopt;
    }
    if (stop >= text.size()) break;
    start = stop + 1;
  }
  if (numbers.size() == 0) return std::nullopt;
  return numbers;
}

// The fields of a record (and of the records inside it), flattened with their paths.
struct FoundField {
  // Points into the field list of the reflected type, not at a copy.
  const reflect::Field* field = nullptr;
  void* owner = nullptr;  // the record that holds it
};

// Walks depth first in the order of the field list. A nested record is not visited itself: its
// fields are, with a path such as "outer.inner" and the nested record's address as their owner.
// Lists, maps and other kinds count as one field. The visitor is taken by reference, so it must be
// a named object and can gather state across the recursion.
template <class Visit>
void ForEachField(const reflect::Type& record, void* owner, const std::string& prefix, Visit& visit) {
  for (const reflect::Field& field : record.fields) {
    const std::string path = prefix.empty() ? field.name : prefix + "." + field.name;
    if (field.type->kind == Kind::Record) {
      ForEachField(*field.type, field.address(owner), path, visit);
    } else {
      visit(path, field, owner);
    }
  }
}

// Empty for a component whose type is not registered, whose cast fails or that has no field at
// this path. The path must be spelled exactly as ForEachField builds it, which is also the name
// FieldsOf shows.
std::optional<FoundField> FindField(Component& component, std::string_view path) {
  const reflect::ComponentType* type = reflect::TypeRegistry::TypeOf(component);
  if (!type) return std::nullopt;
  void* self = type->cast(component);
  if (!self) return std::nullopt;
  std::optional<FoundField> found;
  auto visit = [&](const std::string& fieldPath, const reflect::Field& field, void* owner) {
    // The walk cannot stop early, so the first match is kept and later ones are ignored.
    if (!found && fieldPath == path) found = FoundField{&field, owner};
  };
  ForEachField(type->type, self, {}, visit);
  return found;
}

// Decides both the editable flag in FieldsOf and what Edit and EditText accept. A kind added here
// also needs a case in FromText, whose default refuses the text.
bool Editable(Kind kind) {
  switch (kind) {
    case Kind::Bool:
    case Kind::Int:
    case Kind::Float:
    case Kind::Double:
    case Kind::String:
    case Kind::Enum:
    case Kind::Vec2:
    case Kind::Vec3:
    case Kind::Quat:
    case Kind::Color:
    case Kind::Color32:
      return true;
    default:
      return false;
  }
}

// What a field of `kind` takes as text, for the message that refuses other text.
const char* Expected(Kind kind) {
  // Each phrase completes the message "... is not ...", hence the articles. FromText accepts any
  // text for strings and enums, so they need no phrase of their own.
  switch (kind) {
    case Kind::Bool:
      return "true or false";
    case Kind::Int:
      return "a whole number";
    case Kind::Float:
    case Kind::Double:
      return "a number";
    case Kind::Vec2:
      return "two numbers \"x, y\"";
    case Kind::Vec3:
      return "three numbers \"x, y, z\"";
    case Kind::Quat:
      return "Euler angles \"x, y, z\" or a quaternion \"x, y, z, w\"";
    case Kind::Color:
    case Kind::Color32:
      return "a colour \"#RRGGBB\", \"#RRGGBBAA\" or \"r, g, b[, a]\"";
    default:
      return "a value";
  }
}

// The text as the value a file would hold for a field of `type`; nothing when it cannot be one.
std::optional<Data> FromText(const reflect::Type& type, std::string_view text) {
  // Checks only the form of the text. Whether an enumerator exists or the count of numbers fits is
  // left to the reflection read that follows: "1, 2" for a Vec3 passes here as an array of two.
  const std::string_view trimmed = Trim(text);
  switch (type.kind) {
    case Kind::Bool:
      if (trimmed == "true") return Data(true);
      if (trimmed == "false") return Data(false);
      return std::nullopt;
    case Kind::Int:
      if (const auto whole = ParseWhole(trimmed)) return Data(*whole);
      return std::nullopt;
    case Kind::Float:
    case Kind::Double:
      if (const auto number = ParseNumber(trimmed)) return Data(*number, false);
      return std::nullopt;
    case Kind::String:
      // The untrimmed text, since spaces at the ends are part of a string's value.
      return Data(std::string(text));
    case Kind::Enum:
      return Data(std::string(trimmed));
    case Kind::Color:
    case Kind::Color32:
      if (!trimmed.empty() && trimmed.front() == '#') return Data(std::string(trimmed));
      return ParseNumbers(trimmed);
    case Kind::Vec2:
    case Kind::Vec3:
      return ParseNumbers(trimmed);
    case Kind::Quat: {
      // Three numbers are Euler angles in degrees; four are the quaternion as it is shown.
      std::optional<Data> numbers = ParseNumbers(trimmed);
      // "0, 90, 0" stays an array, while "0, 0, 0, 1" becomes an object with named members, which
      // keeps the two meanings apart for the read. Other counts also pass on as arrays.
      if (!numbers || numbers->size() != 4) return numbers;
      const Data::Array& q = numbers->array();
      return Data(Data::Members{{"x", q[0]}, {"y", q[1]}, {"z", q[2]}, {"w", q[3]}});
    }
    default:
      return std::nullopt;
  }
}

// Euler angles as a person would type them: 90 rather than 89.99999, 0 rather than 359.99998.
Vec3 ReadableAngles(const Quat& rotation) {
  Vec3 angles = EulerAngles(rotation);
  for (int i = 0; i < 3; ++i) {
    float& angle = angles[i];
    // Rounds to thousandths of a degree. 359.99998 becomes 360 here, which the next step turns
    // into 0.
    angle = std::round(angle * 1000.0f) / 1000.0f;
    if (angle >= 360.0f) angle -= 360.0f;
  }
  return angles;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The tree

const std::vector<InspectorRow>& Inspector::Rows(const Scene& scene) {
  // Refills the same vector on each call, so the returned reference shows the new rows and old
  // iterators are void. Only live objects without a parent start a branch; AddRows reaches the
  // others through their parents.
  rows_.clear();
  for (const auto& object : scene.objects())
    if (object->IsAlive() && !object->node().parent()) AddRows(*object, 0);
  return rows_;
}

// Adds the object's row before those of its children, so the flat list reads top to bottom like
// the drawn tree, with depth giving the indent.
void Inspector::AddRows(SceneObject& object, int depth) {
  const bool expanded = IsExpanded(object);
  bool hasChildren = false;
  // Destroyed children can still hang on the node, so only live ones count; otherwise a row could
  // offer to expand into nothing.
  for (Node* child : object.node().children()) hasChildren = hasChildren || child->sceneObject().IsAlive();
  rows_.push_back({.object = &object,
                   .name = object.name(),
                   .depth = depth,
                   .activeSelf = object.activeSelf(),
                   .activeInHierarchy = object.activeInHierarchy(),
                   .hasChildren = hasChildren,
                   .expanded = expanded,
                   .selected = selected_.get() == &object});
  // Descendants of a collapsed row are not walked, but their own expanded state stays in the set
  // and shows again once this row opens.
  if (!expanded) return;
  for (Node* child : object.node().children())
    if (child->sceneObject().IsAlive()) AddRows(child->sceneObject(), depth + 1);
}

// Keyed by instance id rather than by pointer. Ids are never reused, so an entry left by a
// destroyed object cannot expand a new one.
void Inspector::SetExpanded(const SceneObject& object, bool expanded) {
  if (expanded) {
    expanded_.insert(object.GetInstanceID());
  } else {
    expanded_.erase(object.GetInstanceID());
  }
}

bool Inspector::IsExpanded(const SceneObject& object) const { return expanded_.count(object.GetInstanceID()) > 0; }

// Expands the ancestors only, starting at the parent; the object's own expanded state is left as
// it was.
void Inspector::Reveal(const SceneObject& object) {
  for (const Node* n = object.node().parent(); n; n = n->parent()) SetExpanded(n->sceneObject(), true);
}

void Inspector::AddTimings(const FrameTimings& step) {
  last_ = step;
  // The first step seeds the averages, which would otherwise climb slowly from zero. Later steps
  // move each stage a fixed share of the way to the new value: with a share of 0.1, an average of
  // 10 and a step of 20 give 11.
  if (!timed_) {
    averages_ = step;
    timed_ = true;
    return;
  }
  for (std::size_t i = 0; i < FrameTimings::kStageCount; ++i)
    averages_.seconds[i] += (step.seconds[i] - averages_.seconds[i]) * kTimingSmoothing;
  // The frame count is taken as it is, not averaged.
  averages_.frames = step.frames;
}

// Gives the local transform as three Vec3 fields in the form FieldsOf uses. Rotation is shown as
// Euler angles, and the names are the ones EditPlace accepts.
std::vector<InspectorField> Inspector::PlaceOf(const SceneObject& object) {
  const Node& node = object.node();
  const reflect::Type& type = reflect::TypeOf<Vec3>();
  std::vector<InspectorField> place;
  for (const auto& [name, value] : {std::pair<const char*, Vec3>{"position", node.localPosition()},
                                    {"rotation", ReadableAngles(node.localRotation())},
                                    {"scale", node.localScale()}}) {
    InspectorField field{.name = name,
                         .kind = Kind::Vec3,
                         .typeName = type.name,
                         .value = reflect::Write(value),
                         .text = {},
                         .editable = true,
                         .choices = {},
                         .choice = -1};
    field.text = Text(type, field.value);
    place.push_back(std::move(field));
  }
  return place;
}

InspectorEdit Inspector::EditPlace(SceneObject& object, std::string_view name, std::string_view text) {
  if (!object.IsAlive()) return {false, "the object is gone"};
  if (name != "position" && name != "rotation" && name != "scale")
    return {false, fmt::format("an object has no {}", name)};
  const std::optional<Data> numbers = FromText(reflect::TypeOf<Vec3>(), text);
  if (!numbers) return {false, fmt::format("\"{}\" is not {}", text, Expected(Kind::Vec3))};
  // Read into a local first, so a failed read leaves the node untouched.
  Vec3 value{0.0f};
  reflect::ReadContext context(reflect::ReadMode::Authored, "inspector");
  context.Push(name);
  if (!reflect::Read(*numbers, value, context)) return {false, context.error()->message};
  Node& node = object.node();
  if (name == "position") {
    node.SetLocalPosition(value);
  } else if (name == "rotation") {
    // The angles are degrees, the reverse of what PlaceOf shows through EulerAngles.
    node.SetLocalRotation(Euler(value));
  } else {
    node.SetLocalScale(value);
  }
  return {true, {}};
}

void Inspector::SetActive(SceneObject& object, bool active) { object.SetActive(active); }

void Inspector::SetEnabled(Component& component, bool enabled) { component.SetEnabled(enabled); }

// ----------------------------------------------------------------------------------------------
// The fields

std::vector<InspectorComponent> Inspector::SelectedComponents() const {
  // Stays empty when nothing is selected. Destroyed components are left out even if the object
  // still holds them.
  std::vector<InspectorComponent> found;
  SceneObject* object = selected();
  if (!object) return found;
  for (const auto& component : object->components()) {
    if (!component->IsAlive()) continue;
    Component& each = *component;
    const reflect::ComponentType* type = reflect::TypeRegistry::TypeOf(each);
    // A component without a registered type is still listed, under its demangled class name and
    // with no fields. typeid on the reference names the derived class, since Component is
    // polymorphic.
    found.push_back({.component = &each,
                     .typeName = type ? type->name : Demangle(typeid(each).name()),
                     .registered = type != nullptr,
                     .enabled = component->enabled(),
                     .fields = FieldsOf(*component)});
  }
  return found;
}

std::vector<InspectorField> Inspector::FieldsOf(Component& component) {
  std::vector<InspectorField> fields;
  const reflect::ComponentType* type = reflect::TypeRegistry::TypeOf(component);
  void* self = type ? type->cast(component) : nullptr;
  if (!self) return fields;
  auto visit = [&fields](const std::string& path, const reflect::Field& field, void* owner) {
    const reflect::Type& fieldType = *field.type;
    // The owner is the record that directly holds the field, which for a nested field is not the
    // component itself.
    InspectorField shown{.name = path,
                         .kind = fieldType.kind,
                         .typeName = fieldType.name,
                         .value = fieldType.write(fieldType, field.address(owner)),
                         .text = {},
                         .editable = Editable(fieldType.kind),
                         .choices = {},
                         .choice = -1};
    shown.text = Text(fieldType, shown.value);
    if (fieldType.kind == Kind::Enum) {
      for (const auto& [name, value] : fieldType.enumerators) {
        // The size before the push is the index this name is about to get: with enumerators of 0
        // and 5 and a value of 5, the second one sets choice to 1. A value matching no enumerator
        // leaves choice at -1.
        if (shown.value.isInt() && value == shown.value.asInt()) shown.choice = static_cast<int>(shown.choices.size());
        shown.choices.push_back(name);
      }
    }
    fields.push_back(std::move(shown));
  };
  ForEachField(type->type, self, {}, visit);
  return fields;
}

// Checks that the component is alive before looking into it, then finds the field afresh from its
// path, so callers need not hold a field pointer between edits.
InspectorEdit Inspector::Edit(Component& component, std::string_view path, const Data& value) {
  if (!component.IsAlive()) return {false, "the component is gone"};
  const std::optional<FoundField> found = FindField(component, path);
  if (!found) return {false, fmt::format("{} has no field {}", component.name(), path)};
  const reflect::Field& field = *found->field;
  if (!Editable(field.type->kind)) return {false, fmt::format("{} is shown, not edited here", path)};
  // Scene references are resolved by a scene load; the kinds edited here have none, and the
  // read stops at the first fault before it sets anything.
  reflect::ReadContext context(reflect::ReadMode::Authored, "inspector");
  context.Push(path);
  reflect::ReadField(field, value, found->owner, context);
  if (context.failed()) return {false, context.error()->message};
  return {true, {}};
}

// Looks the field up itself because the text can only be parsed once the type is known. The parsed
// value then goes through Edit, so both ways in store it by the same path.
InspectorEdit Inspector::EditText(Component& component, std::string_view path, std::string_view text) {
  if (!component.IsAlive()) return {false, "the component is gone"};
  const std::optional<FoundField> found = FindField(component, path);
  if (!found) return {false, fmt::format("{} has no field {}", component.name(), path)};
  const reflect::Type& type = *found->field->type;
  if (!Editable(type.kind)) return {false, fmt::format("{} is shown, not edited here", path)};
  const std::optional<Data> value = FromText(type, text);
  if (!value) return {false, fmt::format("\"{}\" is not {}", text, Expected(type.kind))};
  return Edit(component, path, *value);
}

// Expects the value in the form the type's write function gives. A value of another form is mostly
// described rather than refused, so a row has something to show.
std::string Inspector::Text(const reflect::Type& type, const Data& value) {
  switch (type.kind) {
    case Kind::Bool:
      return value.isBool() && value.asBool() ? "true" : "false";
    case Kind::Int:
    case Kind::Float:
    case Kind::Double:
      return value.isNumber() ? Number(value) : value.Describe();
    case Kind::String:
      return value.isString() ? value.asString() : value.Describe();
    case Kind::Enum:
      // A number that no enumerator has is shown as the number itself.
      for (const auto& [name, number] : type.enumerators)
        if (value.isInt() && value.asInt() == number) return name;
      return value.isInt() ? std::to_string(value.asInt()) : value.Describe();
    case Kind::SceneRef:
    case Kind::AssetRef:
      return value.isString() ? value.asString() : "none";
    case Kind::Optional:
      // A value that is present is shown by the rules of the contained type.
      return value.isNull() ? "none" : Text(*type.element, value);
    case Kind::List:
      return fmt::format("{} item{}", value.size(), value.size() == 1 ? "" : "s");
    case Kind::Map:
      return fmt::format("{} entr{}", value.size(), value.size() == 1 ? "y" : "ies");
    case Kind::Callbacks:
      return fmt::format("{} call{}", value.size(), value.size() == 1 ? "" : "s");
    default:
      break;
  }
  // Vectors, rotations and colours: their numbers in order, or a colour's text.
  if (value.isString()) return value.asString();
  std::string text;
  // Puts the separator before each number but the first, as in "1, 2.5, 0". ParseNumbers splits on
  // the same commas, so the text of a vector can be edited and entered again.
  auto add = [&text](const Data& number) {
    if (!text.empty()) text += ", ";
    text += number.isNumber() ? Number(number) : number.Describe();
  };
  if (value.isObject()) {
    for (const auto& member : value.members()) add(member.second);
  } else if (value.isArray()) {
    for (const Data& element : value.array()) add(element);
  } else {
    return value.Describe();
  }
  return text;
}

}  // namespace engine
