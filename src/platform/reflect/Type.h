#pragma once
// Descriptions of the game's types: the fields of records and components in declaration order
// and the operations a scene binding may call. One description drives loading scene, prefab and
// asset files, saving records, cloning live objects and the developer inspector.
//
// A record or component describes itself with a static member defined in its source file:
//   static void Describe(engine::reflect::TypeBuilder<UnlockableData>& type);
//   void UnlockableData::Describe(engine::reflect::TypeBuilder<UnlockableData>& type) {
//     type.Field("price", &UnlockableData::price, {0, 1e9}).Field("isUnlock", &UnlockableData::isUnlock);
//   }
// A numeric field may carry the range of values a level designer could want (`{0, 1e9}` above);
// a value outside it fails the read at its JSON path.
// Enumerations list their names with a specialisation of EnumNames; types that cannot carry a
// member (the engine's value types) are described by a specialisation of Description.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Bounds3.h"
#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeName.h"
#include "platform/reflect/Data.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"
#include "platform/scene/SceneObject.h"

namespace engine {
class CallbackList;
}  // namespace engine

namespace engine::reflect {

enum class Kind : std::uint8_t {
  Bool,
  Int,
  Float,
  Double,
  String,
  Enum,
  Vec2,
  Vec3,
  Quat,
  Color,
  Color32,
  List,
  Optional,
  Record,
  SceneRef,   // a scene object or a component of the scene, by path
  AssetRef,   // an asset, by asset path
  Callbacks,  // an editor-configured callback list
  Map,        // values by name (std::map with string keys), an object in files
};

// How strictly a file is read: authored files (scenes, prefabs, assets) stop at the first fault;
// saved records ignore unknown keys. Both keep defaults for missing keys.
enum class ReadMode : std::uint8_t { Authored, Record };

struct Type;
class ReadContext;
class CloneContext;

// Inclusive bounds of a numeric field, or of each number of an optional or list field.
struct Range {
  double minimum;
  double maximum;
};

struct Field {
  std::string name;
  const Type* type;
  std::function<void*(void*)> address;  // from the owner (as its described type) to the field
  std::optional<Range> range;
  // The component cannot work without it: a scene or prefab that leaves it empty fails to load.
  bool required = false;
};

struct Type {
  std::string name;
  Kind kind;
  std::type_index cppType;
  const Type* element = nullptr;  // of List, Optional and Map
  std::vector<Field> fields;      // of Record
  std::vector<std::pair<std::string, std::int64_t>> enumerators;
  std::int64_t minimum = 0, maximum = 0;  // of Int

  void (*read)(const Type&, const Data&, void* value, ReadContext&) = nullptr;
  Data (*write)(const Type&, const void* value) = nullptr;
  void (*copy)(const Type&, const void* from, void* to, CloneContext&) = nullptr;
  // For the kinds a level can leave empty (references, text, lists): whether `value` is.
  bool (*isEmpty)(const void* value) = nullptr;
};

// Names of an enumeration's values, for files: specialise with
//   static constexpr std::array<std::pair<const char*, E>, N> values{{{"Cannon", E::Cannon}, ...}};
template <class E>
struct EnumNames;

// The description of a type from outside it:
//   template <> struct Description<Bounds3> { static void Describe(TypeBuilder<Bounds3>& type); };
template <class T>
struct Description;
template <class T>
class TypeBuilder;
template <>
struct Description<Bounds3> {
  static void Describe(TypeBuilder<Bounds3>& type);
};

// What a read found wrong, with where: `file: /json/path: message`, or for faults of the text
// itself `file: line 3, column 7: message`.
struct ReadError {
  std::string file;
  std::string path;
  std::string message;
  std::string position;  // "line 3, column 7" for a fault of the JSON text; then `path` is empty
  std::string Text() const {
    return file + ": " + (!position.empty() ? position : path.empty() ? "/" : path) + ": " + message;
  }
};

// The state of one read: the JSON path being read, the first fault, and the references that can
// only be resolved once every object of the file exists.
class ReadContext {
 public:
  using SceneRefResolver = std::function<void(std::string_view path, SceneObject* found)>;
  using AssetLoader = std::function<Asset*(std::string_view path, const std::type_index& type)>;

  ReadContext(ReadMode mode, std::string file) : mode_(mode), file_(std::move(file)) {}

  ReadMode mode() const { return mode_; }
  const std::string& file() const { return file_; }
  bool failed() const { return error_.has_value(); }
  const std::optional<ReadError>& error() const { return error_; }

  // JSON path segments, pushed and popped as the reader descends. Keys are escaped as in a JSON
  // pointer ("~" as "~0", "/" as "~1"), so a key holding a slash stays one segment.
  void Push(std::string_view segment) { path_.push_back(Escape(segment)); }
  static std::string Escape(std::string_view key);
  void Push(std::size_t index) { path_.push_back(std::to_string(index)); }
  void Pop() { path_.pop_back(); }
  std::string Path() const;
  // Replaces the path with `jsonPath` (as Path() gave it), to report on something read earlier.
  void SetPath(std::string_view jsonPath);

  // Records the first fault at the current path; later ones are dropped.
  void Fail(std::string message);
  // Takes over the fault of a read this one depends on (an asset file it loaded), if none is set.
  void Adopt(ReadError error);
  void Expected(std::string_view what, const Data& found) {
    Fail("expected " + std::string(what) + ", got " + found.Describe());
  }

  // A reference by scene path, resolved by whoever loads the scene once all objects exist.
  // `assign` returns false when the object found lacks the component the field points at
  // (`wanted`, when the field points at a component).
  using Assign = std::function<bool(SceneObject*)>;
  void DeferSceneRef(std::string path, Assign assign, const std::type_info* wanted = nullptr);
  // An editor-configured call, bound once all objects exist.
  void DeferCallback(const Data& entry, CallbackList& list);
  // Assets load at once through the loader the file's owner supplies.
  void SetAssetLoader(AssetLoader loader) { assetLoader_ = std::move(loader); }
  Asset* LoadAsset(std::string_view path, const std::type_index& type);

  // A loader that finds one of these stale (the field was read again) clears `assign` or `list`.
  struct PendingRef {
    std::string path;
    std::string jsonPath;
    Assign assign;
    const std::type_info* wanted = nullptr;
  };
  struct PendingCallback {
    Data entry;
    std::string jsonPath;
    CallbackList* list;
  };
  std::vector<PendingRef>& pendingRefs() { return pendingRefs_; }
  std::vector<PendingCallback>& pendingCallbacks() { return pendingCallbacks_; }

 private:
  ReadMode mode_;
  std::string file_;
  std::vector<std::string> path_;
  std::optional<ReadError> error_;
  std::vector<PendingRef> pendingRefs_;
  std::vector<PendingCallback> pendingCallbacks_;
  AssetLoader assetLoader_;
};

// The state of one clone: which originals map to which copies, so references inside the cloned
// tree point at the copies and references outside it stay.
class CloneContext {
 public:
  void Map(const Object* original, Object* copy) { map_[original] = copy; }
  // The copy of `original`, or `original` itself when it lies outside the cloned tree.
  Object* Remap(Object* original) const;
  // A callback list copy with its calls re-bound to the copies (targets and object arguments).
  void CopyCallbacks(const CallbackList& from, CallbackList& to) const;

 private:
  std::unordered_map<const Object*, Object*> map_;
};

// Reads `data` into `value` of type `type`; false (with the fault in `context`) on a bad value.
bool Read(const Type& type, const Data& data, void* value, ReadContext& context);
// Reads `data` into `field` of `owner`, then checks the field's range.
void ReadField(const Field& field, const Data& data, void* owner, ReadContext& context);
Data Write(const Type& type, const void* value);

template <class T>
const Type& TypeOf();

template <class T>
bool Read(const Data& data, T& value, ReadContext& context) {
  return Read(TypeOf<T>(), data, &value, context);
}
template <class T>
Data Write(const T& value) {
  return Write(TypeOf<T>(), &value);
}

// ----------------------------------------------------------------------------------------------
// Operations a scene binding may call: none or one argument of these kinds.
// Value: any other described type (a vector, a colour, a record), read from the argument as a field is.
enum class ArgKind : std::uint8_t { None, Bool, Int, Float, String, Object, Value };

struct Operation {
  std::string name;
  ArgKind arg;
  // Makes the call for `target` (the described type, as void*) with `argument` read once.
  std::function<std::function<void()>(void* target, const Data& argument, ReadContext& context)> bind;
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};
template <class T>
constexpr bool IsBoundable() {
  if constexpr (IsOptional<T>::value || IsVector<T>::value)
    return IsBoundable<typename T::value_type>();
  else
    return std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;
}
template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
  using Target = U;
};

// A Describe inherited from a described base takes the base's builder: it does not describe T.
template <class T>
concept DescribedInside = requires(TypeBuilder<T>& builder) {
  T::Describe(builder);
};
template <class T>
concept DescribedOutside = requires(TypeBuilder<T>& builder) {
  Description<T>::Describe(builder);
};
template <class T>
concept Described = DescribedInside<T> || DescribedOutside<T>;

template <class T>
void DescribeInto(TypeBuilder<T>& builder) {
  if constexpr (DescribedInside<T>) {
    T::Describe(builder);
  } else {
    Description<T>::Describe(builder);
  }
}

void ReadBool(const Type&, const Data&, void*, ReadContext&);
void ReadString(const Type&, const Data&, void*, ReadContext&);
void ReadFloat(const Type&, const Data&, void*, ReadContext&);
void ReadDouble(const Type&, const Data&, void*, ReadContext&);
void ReadVec2(const Type&, const Data&, void*, ReadContext&);
void ReadVec3(const Type&, const Data&, void*, ReadContext&);
void ReadQuat(const Type&, const Data&, void*, ReadContext&);
void ReadColor(const Type&, const Data&, void*, ReadContext&);
void ReadColor32(const Type&, const Data&, void*, ReadContext&);
void ReadRecord(const Type&, const Data&, void*, ReadContext&);
void ReadCallbacks(const Type&, const Data&, void*, ReadContext&);
void ReadNodeRef(const Type&, const Data&, void*, ReadContext&);
Data WriteBool(const Type&, const void*);
Data WriteString(const Type&, const void*);
Data WriteFloat(const Type&, const void*);
Data WriteDouble(const Type&, const void*);
Data WriteVec2(const Type&, const void*);
Data WriteVec3(const Type&, const void*);
Data WriteQuat(const Type&, const void*);
Data WriteColor(const Type&, const void*);
Data WriteColor32(const Type&, const void*);
Data WriteRecord(const Type&, const void*);
Data WriteCallbacks(const Type&, const void*);
Data WriteNodeRef(const Type&, const void*);
void CopyRecord(const Type&, const void*, void*, CloneContext&);
void CopyCallbacks(const Type&, const void*, void*, CloneContext&);
void CopyNodeRef(const Type&, const void*, void*, CloneContext&);
// Reads an integer within [minimum, maximum]; false (with the fault) otherwise.
bool ReadInteger(const Type&, const Data&, std::int64_t& out, ReadContext&);
// An enumerator by name (or by number); false (with the fault) otherwise.
bool ReadEnumerator(const Type&, const Data&, std::int64_t& out, ReadContext&);
std::string SceneRefPath(const Data& data, ReadContext& context, bool& ok);
Data ObjectPath(const Object* object);
Asset* ResolveAsset(const Data& data, const std::type_index& type, ReadContext& context, bool& ok);
Data AssetPath(const Asset* asset);
SceneObject* OwnerOf(Object* object);

template <class T>
void CopyPlain(const Type&, const void* from, void* to, CloneContext&) {
  *static_cast<T*>(to) = *static_cast<const T*>(from);
}

template <class T>
Type MakeType();
}  // namespace detail

template <class T>
const Type& TypeOf() {
  static const Type type = detail::MakeType<T>();
  return type;
}

// Builds the description of T: its fields (with those of described bases) and operations.
template <class T>
class TypeBuilder {
 public:
  template <class C, class M>
  requires std::is_base_of_v<C, T> TypeBuilder& Field(std::string name, M C::*member) {
    fields_.push_back({std::move(name), &TypeOf<M>(),
                       [member](void* owner) -> void* { return &(static_cast<C*>(static_cast<T*>(owner))->*member); },
                       std::nullopt});
    return *this;
  }
  // A number (or an optional or a list of numbers) with the values a level designer may give it.
  template <class C, class M>
  requires std::is_base_of_v<C, T> &&
      (detail::IsBoundable<M>())TypeBuilder& Field(std::string name, M C::*member, reflect::Range range) {
    Field(std::move(name), member);
    fields_.back().range = range;
    return *this;
  }
  // The field just described must be given: a reference, a text or a list the component cannot
  // work without. A scene or prefab that leaves it empty fails to load, naming the file and the
  // component's place in it.
  TypeBuilder& Required() {
    if (fields_.empty() || !fields_.back().type->isEmpty)
      throw std::logic_error("Required() follows the description of a reference, text or list field");
    fields_.back().required = true;
    return *this;
  }

  // Includes the fields and operations of a described base, before T's own.
  template <class B>
  requires std::is_base_of_v<B, T> && detail::Described<B> TypeBuilder& Base() {
    TypeBuilder<B> base;
    detail::DescribeInto(base);
    for (auto& f : base.fields_) {
      fields_.push_back(
          {f.name, f.type,
           [address = f.address](void* owner) -> void* { return address(static_cast<B*>(static_cast<T*>(owner))); },
           f.range});
    }
    for (auto& op : base.operations_) {
      operations_.push_back({op.name, op.arg, [bind = op.bind](void* target, const Data& arg, ReadContext& c) {
                               return bind(static_cast<B*>(static_cast<T*>(target)), arg, c);
                             }});
    }
    return *this;
  }

  // An operation a binding may call: void(), or void(bool|int|float|string|object reference).
  template <class C>
  requires std::is_base_of_v<C, T> TypeBuilder& Operation(std::string name, void (C::*method)()) {
    operations_.push_back({std::move(name), ArgKind::None, [method](void* target, const Data&, ReadContext&) {
                             C* self = static_cast<T*>(target);
                             return std::function<void()>([self, method] { (self->*method)(); });
                           }});
    return *this;
  }
  template <class C, class A>
  requires std::is_base_of_v<C, T> TypeBuilder& Operation(std::string name, void (C::*method)(A)) {
    using Arg = std::remove_cvref_t<A>;
    operations_.push_back({std::move(name), ArgKindOf<Arg>(), [method](void* target, const Data& arg, ReadContext& c) {
                             C* self = static_cast<T*>(target);
                             return BindWithArgument<C, A>(self, method, arg, c);
                           }});
    return *this;
  }
  // The same for a free function (a captureless lambda with a unary +), for operations that are
  // not a member of that shape (default arguments, overloads).
  TypeBuilder& Operation(std::string name, void (*function)(T&)) {
    operations_.push_back({std::move(name), ArgKind::None, [function](void* target, const Data&, ReadContext&) {
                             T* self = static_cast<T*>(target);
                             return std::function<void()>([self, function] { function(*self); });
                           }});
    return *this;
  }
  template <class A>
  TypeBuilder& Operation(std::string name, void (*function)(T&, A)) {
    using Arg = std::remove_cvref_t<A>;
    static_assert(!IsObjectArgument<A>(), "free-function operations take a plain value");
    operations_.push_back(
        {std::move(name), ArgKindOf<Arg>(), [function](void* target, const Data& arg, ReadContext& c) {
           T* self = static_cast<T*>(target);
           Arg value{};
           if (!Read(TypeOf<Arg>(), arg, &value, c)) return std::function<void()>();
           return std::function<void()>([self, function, value] { function(*self, value); });
         }});
    return *this;
  }
  // A property setter a binding may call: sets the field to the argument.
  template <class C, class M>
  requires std::is_base_of_v<C, T> TypeBuilder& Property(std::string name, M C::*member) {
    operations_.push_back({std::move(name), ArgKindOf<M>(), [member](void* target, const Data& arg, ReadContext& c) {
                             C* self = static_cast<T*>(target);
                             M value{};
                             if (!Read(TypeOf<M>(), arg, &value, c)) return std::function<void()>();
                             return std::function<void()>([self, member, value] { self->*member = value; });
                           }});
    return *this;
  }

  std::vector<reflect::Field>& fields() { return fields_; }
  std::vector<reflect::Operation>& operations() { return operations_; }

 private:
  template <class>
  friend class TypeBuilder;

  template <class A>
  static constexpr ArgKind ArgKindOf() {
    if constexpr (std::is_same_v<A, bool>)
      return ArgKind::Bool;
    else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>)
      return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<A>)
      return ArgKind::Float;
    else if constexpr (std::is_same_v<A, std::string>)
      return ArgKind::String;
    else if constexpr (std::is_pointer_v<A> || std::is_base_of_v<Object, A>)
      return ArgKind::Object;
    else
      return ArgKind::Value;
  }

  // A scene object or component, passed by pointer or reference; anything else is a value.
  template <class A>
  static constexpr bool IsObjectArgument() {
    using Arg = std::remove_cvref_t<A>;
    if constexpr (std::is_pointer_v<Arg>)
      return std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<Arg>>>;
    else
      return std::is_reference_v<A> && std::is_base_of_v<Object, Arg>;
  }

  template <class C, class A>
  static std::function<void()> BindWithArgument(C* self, void (C::*method)(A), const Data& arg, ReadContext& c) {
    using Arg = std::remove_cvref_t<A>;
    if constexpr (IsObjectArgument<A>()) {
      // An object argument: a scene reference, resolved later; the call waits for it.
      using Target = std::remove_cv_t<std::remove_pointer_t<Arg>>;
      auto target = std::make_shared<Ref<Target>>();
      if (!Read(TypeOf<Ref<Target>>(), arg, target.get(), c)) return {};
      return [self, method, target] {
        Target* t = target->get();
        if constexpr (std::is_pointer_v<Arg>) {
          (self->*method)(t);
        } else if (t) {
          (self->*method)(*t);
        }
      };
    } else {
      Arg value{};
      if (!Read(TypeOf<Arg>(), arg, &value, c)) return {};
      return [self, method, value] { (self->*method)(value); };
    }
  }

  std::vector<reflect::Field> fields_;
  std::vector<reflect::Operation> operations_;
};

template <class T>
Type detail::MakeType() {
  Type type{.name = {}, .kind = Kind::Bool, .cppType = std::type_index(typeid(T)), .fields = {}, .enumerators = {}};
  if constexpr (std::is_same_v<T, bool>) {
    type.name = "boolean", type.read = ReadBool, type.write = WriteBool;
  } else if constexpr (std::is_enum_v<T>) {
    type.kind = Kind::Enum;
    type.name = TypeName<T>();
    for (const auto& [name, value] : EnumNames<T>::values)
      type.enumerators.emplace_back(name, static_cast<std::int64_t>(value));
    type.read = [](const Type& t, const Data& d, void* v, ReadContext& c) {
      std::int64_t n = 0;
      if (ReadEnumerator(t, d, n, c)) *static_cast<T*>(v) = static_cast<T>(n);
    };
    type.write = [](const Type&, const void* v) { return Data(static_cast<std::int64_t>(*static_cast<const T*>(v))); };
  } else if constexpr (std::is_integral_v<T>) {
    type.kind = Kind::Int;
    type.name = "integer";
    type.minimum = static_cast<std::int64_t>(std::numeric_limits<T>::min());
    type.maximum = static_cast<std::int64_t>(std::min<std::uint64_t>(std::numeric_limits<T>::max(), INT64_MAX));
    type.read = [](const Type& t, const Data& d, void* v, ReadContext& c) {
      std::int64_t n = 0;
      if (ReadInteger(t, d, n, c)) *static_cast<T*>(v) = static_cast<T>(n);
    };
    type.write = [](const Type&, const void* v) { return Data(static_cast<std::int64_t>(*static_cast<const T*>(v))); };
  } else if constexpr (std::is_same_v<T, float>) {
    type.kind = Kind::Float, type.name = "number", type.read = ReadFloat, type.write = WriteFloat;
  } else if constexpr (std::is_same_v<T, double>) {
    type.kind = Kind::Double, type.name = "number", type.read = ReadDouble, type.write = WriteDouble;
  } else if constexpr (std::is_same_v<T, std::string>) {
    type.kind = Kind::String, type.name = "string", type.read = ReadString, type.write = WriteString;
    type.isEmpty = [](const void* v) { return static_cast<const std::string*>(v)->empty(); };
  } else if constexpr (std::is_same_v<T, Vec2>) {
    type.kind = Kind::Vec2, type.name = "Vec2", type.read = ReadVec2, type.write = WriteVec2;
  } else if constexpr (std::is_same_v<T, Vec3>) {
    type.kind = Kind::Vec3, type.name = "Vec3", type.read = ReadVec3, type.write = WriteVec3;
  } else if constexpr (std::is_same_v<T, Quat>) {
    type.kind = Kind::Quat, type.name = "Quat", type.read = ReadQuat, type.write = WriteQuat;
  } else if constexpr (std::is_same_v<T, Color>) {
    type.kind = Kind::Color, type.name = "Color", type.read = ReadColor, type.write = WriteColor;
  } else if constexpr (std::is_same_v<T, Color32>) {
    type.kind = Kind::Color32, type.name = "Color32", type.read = ReadColor32, type.write = WriteColor32;
  } else if constexpr (std::is_same_v<T, NodeRef>) {
    type.kind = Kind::SceneRef, type.name = "node";
    type.read = ReadNodeRef, type.write = WriteNodeRef, type.copy = CopyNodeRef;
    type.isEmpty = [](const void* v) { return !static_cast<const NodeRef*>(v)->get(); };
  } else if constexpr (std::is_same_v<T, CallbackList>) {
    type.kind = Kind::Callbacks, type.name = "callbacks";
    type.read = ReadCallbacks, type.write = WriteCallbacks, type.copy = CopyCallbacks;
  } else if constexpr (IsVector<T>::value) {
    using U = typename T::value_type;
    type.kind = Kind::List;
    type.element = &TypeOf<U>();
    type.name = "list";
    type.isEmpty = [](const void* v) { return static_cast<const T*>(v)->empty(); };
    type.read = [](const Type& t, const Data& d, void* v, ReadContext& c) {
      if (!d.isArray()) return c.Expected("an array", d);
      // Elements are read in place: references deferred into them must land in the field.
      T& list = *static_cast<T*>(v);
      list.assign(d.size(), U{});
      for (std::size_t i = 0; i < d.size() && !c.failed(); ++i) {
        c.Push(i);
        if constexpr (std::is_same_v<U, bool>) {
          bool b = false;
          t.element->read(*t.element, d.array()[i], &b, c);
          list[i] = b;
        } else {
          t.element->read(*t.element, d.array()[i], &list[i], c);
        }
        c.Pop();
      }
    };
    type.write = [](const Type& t, const void* v) {
      Data out = Data::MakeArray();
      for (const auto& element : *static_cast<const T*>(v)) {
        if constexpr (std::is_same_v<U, bool>) {
          const bool b = element;
          out.Push(t.element->write(*t.element, &b));
        } else {
          out.Push(t.element->write(*t.element, &element));
        }
      }
      return out;
    };
    if constexpr (!std::is_same_v<U, bool>) {
      type.copy = [](const Type& t, const void* from, void* to, CloneContext& c) {
        const T& source = *static_cast<const T*>(from);
        T& target = *static_cast<T*>(to);
        target.resize(source.size());
        for (std::size_t i = 0; i < source.size(); ++i) t.element->copy(*t.element, &source[i], &target[i], c);
      };
    }
  } else if constexpr (IsStringMap<T>::value) {
    using U = typename T::mapped_type;
    type.kind = Kind::Map;
    type.element = &TypeOf<U>();
    type.name = "map";
    type.read = [](const Type& t, const Data& d, void* v, ReadContext& c) {
      if (!d.isObject()) return c.Expected("an object of values by name", d);
      // Map nodes stay put, so references deferred into the values land in the field.
      T& map = *static_cast<T*>(v);
      map.clear();
      for (const auto& [key, value] : d.members()) {
        c.Push(key);
        t.element->read(*t.element, value, &map[key], c);
        c.Pop();
        if (c.failed()) return;
      }
    };
    type.write = [](const Type& t, const void* v) {
      Data out = Data::MakeObject();
      for (const auto& [key, value] : *static_cast<const T*>(v)) out.Set(key, t.element->write(*t.element, &value));
      return out;
    };
    type.copy = [](const Type& t, const void* from, void* to, CloneContext& c) {
      T& target = *static_cast<T*>(to);
      target.clear();
      for (const auto& [key, value] : *static_cast<const T*>(from))
        t.element->copy(*t.element, &value, &target[key], c);
    };
  } else if constexpr (IsOptional<T>::value) {
    using U = typename T::value_type;
    type.kind = Kind::Optional;
    type.element = &TypeOf<U>();
    type.name = "optional";
    type.read = [](const Type& t, const Data& d, void* v, ReadContext& c) {
      auto& target = *static_cast<T*>(v);
      if (d.isNull()) return target.reset();
      target.emplace();
      t.element->read(*t.element, d, &*target, c);
    };
    type.write = [](const Type& t, const void* v) {
      const auto& source = *static_cast<const T*>(v);
      return source ? t.element->write(*t.element, &*source) : Data();
    };
    type.copy = [](const Type& t, const void* from, void* to, CloneContext& c) {
      const auto& source = *static_cast<const T*>(from);
      auto& target = *static_cast<T*>(to);
      if (!source) return target.reset();
      target.emplace();
      t.element->copy(*t.element, &*source, &*target, c);
    };
  } else if constexpr (IsRef<T>::value) {
    using U = typename IsRef<T>::Target;
    type.isEmpty = [](const void* v) { return !static_cast<const T*>(v)->get(); };
    if constexpr (std::is_base_of_v<Asset, U>) {
      type.kind = Kind::AssetRef, type.name = "asset";
      type.read = [](const Type&, const Data& d, void* v, ReadContext& c) {
        bool ok = true;
        Asset* asset = ResolveAsset(d, typeid(U), c, ok);
        if (ok) *static_cast<T*>(v) = static_cast<U*>(asset);
      };
      type.write = [](const Type&, const void* v) { return AssetPath(static_cast<const T*>(v)->get()); };
    } else {
      static_assert(std::is_same_v<U, SceneObject> || std::is_base_of_v<Component, U>,
                    "a reference field points at a scene object, a component or an asset");
      type.kind = Kind::SceneRef, type.name = "reference";
      type.read = [](const Type&, const Data& d, void* v, ReadContext& c) {
        bool ok = true;
        std::string path = SceneRefPath(d, c, ok);
        if (!ok) return;
        T* field = static_cast<T*>(v);
        if (path.empty()) return field->reset();
        if constexpr (std::is_same_v<U, SceneObject>) {
          c.DeferSceneRef(std::move(path), [field](SceneObject* found) {
            *field = found;
            return true;
          });
        } else {
          c.DeferSceneRef(
              std::move(path),
              [field](SceneObject* found) {
                *field = found ? found->template GetComponent<U>() : nullptr;
                return !found || field->get();
              },
              &typeid(U));
        }
      };
      type.write = [](const Type&, const void* v) { return ObjectPath(static_cast<const T*>(v)->get()); };
      type.copy = [](const Type&, const void* from, void* to, CloneContext& c) {
        U* original = static_cast<const T*>(from)->get();
        *static_cast<T*>(to) = original ? static_cast<U*>(c.Remap(original)) : nullptr;
      };
    }
  } else if constexpr (Described<T>) {
    TypeBuilder<T> builder;
    DescribeInto(builder);
    type.kind = Kind::Record;
    type.name = TypeName<T>();
    type.fields = std::move(builder.fields());
    type.read = ReadRecord, type.write = WriteRecord, type.copy = CopyRecord;
  } else {
    static_assert(sizeof(T) == 0,
                  "this type has no description: give it a static Describe(TypeBuilder<T>&) of its own (one "
                  "inherited from a described base does not describe T)");
  }
  if constexpr (std::is_copy_assignable_v<T>) {
    if (!type.copy) type.copy = CopyPlain<T>;
  }
  return type;
}

}  // namespace engine::reflect
