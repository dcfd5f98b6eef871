/*
 * Converts values between JSON-like Data and C++ memory, and copies them between objects, driven
 * by Type descriptions. Read and ReadField dispatch to the read function held by a Type; records
 * recurse through their fields, and a ReadContext carries the current JSON path and the first
 * fault through the whole descent. References to scene objects and callbacks cannot be settled
 * while objects are still being created, so reading only queues them in the context for a later
 * step. Writing mirrors reading, and copying goes through a CloneContext that redirects pointers
 * into the cloned tree.
 */
#include "platform/reflect/Type.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>

#include "platform/scene/CallbackList.h"

namespace engine::reflect {

// Works in a single pass, so the "~" of an inserted "~1" is not escaped again: "a/b~c" becomes
// "a~1b~0c".
std::string ReadContext::Escape(std::string_view key) {
  std::string escaped;
  escaped.reserve(key.size());
  for (const char ch : key) {
    if (ch == '~') {
      escaped += "~0";
    } else if (ch == '/') {
      escaped += "~1";
    } else {
      escaped += ch;
    }
  }
  return escaped;
}

// Each segment gets a leading slash, so segments "objects" and "0" give "/objects/0", and the top
// of the file gives an empty string.
std::string ReadContext::Path() const {
  std::string path;
  for (const std::string& segment : path_) path += "/" + segment;
  return path;
}

// Inverse of Path: "/objects/0" becomes the segments "objects" and "0". The path must be empty or
// start with a slash, because the first character is dropped unchecked. Segments are stored as
// they stand, with escapes left in place.
void ReadContext::SetPath(std::string_view jsonPath) {
  path_.clear();
  while (!jsonPath.empty()) {
    jsonPath.remove_prefix(1);  // the slash before each segment
    const std::size_t end = jsonPath.find('/');
    path_.emplace_back(jsonPath.substr(0, end));
    jsonPath = end == std::string_view::npos ? std::string_view{} : jsonPath.substr(end);
  }
}

// Only the first fault is kept; later ones are ignored. The path is taken at the moment of the
// call, so call this while the offending segment is still pushed.
void ReadContext::Fail(std::string message) {
  if (!error_) error_ = ReadError{file_, Path(), std::move(message), {}};
}

// For a fault that already names its own file and path, which are kept instead of this context's.
// An earlier fault still wins.
void ReadContext::Adopt(ReadError error) {
  if (!error_) error_ = std::move(error);
}

// Path() is stored along with the request because the context will have moved on by the time the
// reference is resolved, and a fault must still name the place it was written.
void ReadContext::DeferSceneRef(std::string path, Assign assign, const std::type_info* wanted) {
  pendingRefs_.push_back({std::move(path), Path(), std::move(assign), wanted});
}

// Keeps the address of the list, so the list must stay where it is until the queued calls are
// bound.
void ReadContext::DeferCallback(const Data& entry, CallbackList& list) {
  pendingCallbacks_.push_back({entry, Path(), &list});
}

Asset* ReadContext::LoadAsset(std::string_view path, const std::type_index& type) {
  // A context without a loader refuses every asset reference. Callers must check failed() to tell
  // this null from one the loader returned.
  if (!assetLoader_) {
    Fail("asset references are not allowed here");
    return nullptr;
  }
  return assetLoader_(path, type);
}

// Objects outside the cloned tree are not in the map and come back unchanged, so a copy keeps
// pointing at shared objects while links inside the tree move to the copies.
Object* CloneContext::Remap(Object* original) const {
  const auto found = map_.find(original);
  return found != map_.end() ? found->second : original;
}

// Replaces whatever the destination held. Calls whose target no longer exists are left out, so the
// copy can be shorter than the source.
void CloneContext::CopyCallbacks(const CallbackList& from, CallbackList& to) const {
  to.Clear();
  const CallbackList::Remap remap = [this](Object* original) { return Remap(original); };
  for (std::size_t i = 0; i < from.Count(); ++i) {
    const CallbackList::Call& call = from[i];
    Object* target = call.target.get();
    if (!target) continue;
    // Without a rebind function the stored closure cannot be redirected, so the call keeps its
    // original target even if that was cloned.
    if (!call.rebind) {
      to.Add(*target, call.name, call.run);
      continue;
    }
    // Re-bound even when the target stays: an object argument may lie inside the cloned tree.
    Object* copy = Remap(target);
    // An empty result from rebind drops the call. The rebind function is passed on so that a copy
    // of this copy can be redirected again.
    if (std::function<void()> run = call.rebind(*copy, remap)) to.Add(*copy, call.name, std::move(run), call.rebind);
  }
}

void Description<Bounds3>::Describe(TypeBuilder<Bounds3>& type) {
  type.Field("center", &Bounds3::center).Field("extents", &Bounds3::extents);
}

// The result reflects the context, not just this value: a context that had failed earlier gives
// false even if this read went well.
bool Read(const Type& type, const Data& data, void* value, ReadContext& context) {
  type.read(type, data, value, context);
  return !context.failed();
}

Data Write(const Type& type, const void* value) { return type.write(type, value); }

namespace {
// Only numbers are checked: anything else is left for the type's own read to refuse.
void CheckRange(const Type& type, const Range& range, const Data& data, ReadContext& context) {
  // Bounds on an optional or a list apply to what it holds. With a range of 0 to 1, the list [0.5,
  // 2] fails at index 1, and the pushed index puts that element in the fault's path.
  if (type.kind == Kind::Optional) return CheckRange(*type.element, range, data, context);
  if (type.kind == Kind::List) {
    if (!data.isArray()) return;
    for (std::size_t i = 0; i < data.size() && !context.failed(); ++i) {
      context.Push(i);
      CheckRange(*type.element, range, data.array()[i], context);
      context.Pop();
    }
    return;
  }
  if (!data.isNumber()) return;
  const double value = data.asDouble();
  // Both ends are inclusive.
  if (value >= range.minimum && value <= range.maximum) return;
  context.Fail(fmt::format("expected {} from {} to {}, got {}", type.kind == Kind::Int ? "an integer" : "a number",
                           range.minimum, range.maximum, data.Describe()));
}
}  // namespace

// The range goes first, so that a field's own bounds speak rather than the wider ones of its type.
void ReadField(const Field& field, const Data& data, void* owner, ReadContext& context) {
  if (field.range) CheckRange(*field.type, *field.range, data, context);
  // An out-of-range value never reaches the field, which keeps what it had.
  if (!context.failed()) field.type->read(*field.type, data, field.address(owner), context);
}

namespace detail {

namespace {
// No size, time or speed of a level comes near this; a larger authored number is a slip of the
// keyboard, and float arithmetic on it would lose whole units. Fields declare tighter ranges.
constexpr double kLargestAuthoredNumber = 1e6;

// A number that a float holds: finite, within the float range, and in authored files within
// kLargestAuthoredNumber of zero.
bool ReadNumber(const Data& d, double& out, ReadContext& c) {
  // On any failure the fault is recorded and "out" is left untouched.
  if (!d.isNumber()) {
    c.Expected("a number", d);
    return false;
  }
  const double value = d.asDouble();
  // Checked before callers narrow to float, since converting a double beyond the float range is
  // undefined.
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
    c.Expected("a number within the range of a float", d);
    return false;
  }
  if (c.mode() == ReadMode::Authored && std::fabs(value) > kLargestAuthoredNumber) {
    c.Expected(fmt::format("a number from {} to {}", -kLargestAuthoredNumber, kLargestAuthoredNumber), d);
    return false;
  }
  out = value;
  return true;
}

// Reads components named `names` from an object, or in order from an array of `count` numbers.
template <std::size_t N>
bool ReadComponents(const Data& d, const std::array<const char*, N>& names, std::size_t minimum, float* out,
                    ReadContext& c, const char* what) {
  // The array form needs at least "minimum" entries and at most N. Entries left off the end keep
  // what the caller put in "out", which is how a colour of three numbers gets its alpha.
  if (d.isArray()) {
    if (d.size() < minimum || d.size() > N) {
      c.Expected(what, d);
      return false;
    }
    for (std::size_t i = 0; i < d.size(); ++i) {
      c.Push(i);
      double v = 0;
      const bool ok = ReadNumber(d.array()[i], v, c);
      // Popped before the early return so that pushes and pops stay balanced; the fault has
      // already captured the full path.
      c.Pop();
      if (!ok) return false;
      out[i] = static_cast<float>(v);
    }
    return true;
  }
  if (!d.isObject()) {
    c.Expected(what, d);
    return false;
  }
  // The object form may be partial: {"y": 2} changes only y, and "minimum" does not apply. Values
  // land in "out" as they are read, so callers pass a scratch array and copy it to the target only
  // on success.
  for (const auto& [key, value] : d.members()) {
    // N stands for "no such name", as valid indices end at N - 1.
    std::size_t index = N;
    for (std::size_t i = 0; i < N; ++i)
      if (key == names[i]) index = i;
    if (index == N) {
      // Unknown keys are faults only in authored files; in other modes they are skipped.
      if (c.mode() == ReadMode::Authored) {
        c.Push(key);
        c.Fail("unknown field");
        c.Pop();
        return false;
      }
      continue;
    }
    c.Push(key);
    double v = 0;
    const bool ok = ReadNumber(value, v, c);
    c.Pop();
    if (!ok) return false;
    out[index] = static_cast<float>(v);
  }
  return true;
}

// Returns -1 for a character that is not a hex digit, of either case.
int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
bool ParseHexColor(const std::string& text, Color32& out) {
  // The length check makes the indexing below valid: 7 or 9 characters leave whole pairs after the
  // "#".
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  // Alpha starts at 255, so "#RRGGBB" is opaque.
  std::uint8_t bytes[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    // i steps by two, so i / 2 is the channel: in "#FF8000", i = 2 reads "80" and stores 128 in
    // the second byte.
    bytes[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  // Written only once every digit has parsed, so a bad string leaves the caller's colour as it
  // was.
  out = {bytes[0], bytes[1], bytes[2], bytes[3]};
  return true;
}

Data Members(std::initializer_list<std::pair<const char*, float>> values) {
  Data out = Data::MakeObject();
  for (const auto& [name, value] : values) out.Set(name, Data(value));
  return out;
}
}  // namespace

void ReadBool(const Type&, const Data& d, void* v, ReadContext& c) {
  if (!d.isBool()) return c.Expected("a boolean", d);
  *static_cast<bool*>(v) = d.asBool();
}

void ReadString(const Type&, const Data& d, void* v, ReadContext& c) {
  if (!d.isString()) return c.Expected("a string", d);
  *static_cast<std::string*>(v) = d.asString();
}

void ReadFloat(const Type&, const Data& d, void* v, ReadContext& c) {
  double value = 0;
  if (ReadNumber(d, value, c)) *static_cast<float*>(v) = static_cast<float>(value);
}

// Unlike ReadFloat, values beyond the float range are accepted outside authored mode, as nothing
// is narrowed here.
void ReadDouble(const Type&, const Data& d, void* v, ReadContext& c) {
  if (!d.isNumber()) return c.Expected("a number", d);
  const double value = d.asDouble();
  if (!std::isfinite(value)) return c.Expected("a finite number", d);
  if (c.mode() == ReadMode::Authored && std::fabs(value) > kLargestAuthoredNumber)
    return c.Expected(fmt::format("a number from {} to {}", -kLargestAuthoredNumber, kLargestAuthoredNumber), d);
  *static_cast<double*>(v) = value;
}

// Yields a 64-bit value checked against the type's own minimum and maximum, so that a caller can
// narrow it to the real integer type without loss.
bool ReadInteger(const Type& t, const Data& d, std::int64_t& out, ReadContext& c) {
  std::int64_t value = 0;
  if (d.isInt()) {
    // A whole number written as a float is accepted: 3.0 reads as 3, while 3.5 is refused. The
    // 9.2e18 limit lies just under 2^63, which keeps the cast to a 64-bit integer defined; it also
    // rejects infinity, and NaN fails the equality test.
    value = d.asInt();
  } else if (d.isFloat() && std::trunc(d.asDouble()) == d.asDouble() && std::fabs(d.asDouble()) < 9.2e18) {
    value = static_cast<std::int64_t>(d.asDouble());
  } else {
    c.Expected("an integer", d);
    return false;
  }
  if (value < t.minimum || value > t.maximum) {
    c.Expected("an integer from " + std::to_string(t.minimum) + " to " + std::to_string(t.maximum), d);
    return false;
  }
  out = value;
  return true;
}

// Accepts an enumerator by exact name or by integer value. An integer that matches no declared
// enumerator is refused, so no undeclared value gets through.
bool ReadEnumerator(const Type& t, const Data& d, std::int64_t& out, ReadContext& c) {
  if (d.isString()) {
    for (const auto& [name, value] : t.enumerators)
      if (name == d.asString()) {
        out = value;
        return true;
      }
  } else if (d.isInt()) {
    for (const auto& [name, value] : t.enumerators)
      if (value == d.asInt()) {
        out = value;
        return true;
      }
  }
  // The fault lists the accepted names, in declaration order.
  std::string names;
  for (const auto& [name, value] : t.enumerators) names += (names.empty() ? "" : ", ") + name;
  c.Expected("one of " + names, d);
  return false;
}

void ReadVec2(const Type&, const Data& d, void* v, ReadContext& c) {
  Vec2& target = *static_cast<Vec2*>(v);
  // Starts from the current value so that a partial object such as {"x": 1} keeps the existing y.
  float values[2] = {target.x, target.y};
  if (ReadComponents<2>(d, {"x", "y"}, 2, values, c, "a vector [x, y]")) target = {values[0], values[1]};
}

void ReadVec3(const Type&, const Data& d, void* v, ReadContext& c) {
  Vec3& target = *static_cast<Vec3*>(v);
  float values[3] = {target.x, target.y, target.z};
  if (ReadComponents<3>(d, {"x", "y", "z"}, 3, values, c, "a vector [x, y, z]"))
    target = {values[0], values[1], values[2]};
}

void ReadQuat(const Type&, const Data& d, void* v, ReadContext& c) {
  Quat& target = *static_cast<Quat*>(v);
  // The form decides the meaning: an array is always Euler angles, so four numbers in an array are
  // refused, and a quaternion has to be an object.
  if (d.isArray()) {  // Euler angles in degrees
    float e[3] = {0, 0, 0};
    if (d.size() != 3) return c.Expected("Euler angles [x, y, z] or a quaternion {x, y, z, w}", d);
    if (ReadComponents<3>(d, {"x", "y", "z"}, 3, e, c, "Euler angles [x, y, z]")) target = Euler(e[0], e[1], e[2]);
    return;
  }
  float q[4] = {target.x, target.y, target.z, target.w};
  if (ReadComponents<4>(d, {"x", "y", "z", "w"}, 4, q, c, "a quaternion {x, y, z, w}")) {
    // The constructor takes w first, while the scratch array holds it last.
    const Quat read(q[3], q[0], q[1], q[2]);
    // A squared length under 1e-10, that is a length under 1e-5, gives no usable direction to
    // normalize. The test runs after merging with the current components, so it judges the final
    // result.
    if (glm::dot(read, read) < 1e-10f) return c.Expected("a quaternion of non-zero length", d);
    target = NormalizedQuat(read);
  }
}

void ReadColor(const Type&, const Data& d, void* v, ReadContext& c) {
  Color& target = *static_cast<Color*>(v);
  if (d.isString()) {
    Color32 bytes;
    if (!ParseHexColor(d.asString(), bytes)) return c.Expected("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", d);
    // Bytes are scaled to 0 to 1: "#FF8000" gives 1, about 0.502, 0 and alpha 1.
    target = {bytes.r / 255.0f, bytes.g / 255.0f, bytes.b / 255.0f, bytes.a / 255.0f};
    return;
  }
  float values[4] = {target.r, target.g, target.b, target.a};
  // An array replaces the whole colour, so [r, g, b] means opaque; an object without "a" keeps the
  // current alpha.
  if (d.isArray()) values[3] = 1.0f;
  if (ReadComponents<4>(d, {"r", "g", "b", "a"}, 3, values, c, "a colour [r, g, b] or [r, g, b, a]"))
    target = {values[0], values[1], values[2], values[3]};
}

void ReadColor32(const Type&, const Data& d, void* v, ReadContext& c) {
  Color32& target = *static_cast<Color32*>(v);
  if (d.isString()) {
    if (!ParseHexColor(d.asString(), target)) c.Expected("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", d);
    return;
  }
  // Channels here are on the 0 to 255 scale, unlike ReadColor: a 1 is almost black, not full
  // intensity.
  float values[4] = {static_cast<float>(target.r), static_cast<float>(target.g), static_cast<float>(target.b),
                     static_cast<float>(target.a)};
  if (d.isArray()) values[3] = 255.0f;
  if (!ReadComponents<4>(d, {"r", "g", "b", "a"}, 3, values, c, "a colour [r, g, b] or [r, g, b, a]")) return;
  std::uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) {
    // Tested before the cast because converting an out-of-range float to a byte is undefined.
    // Fractions such as 127.5 are refused rather than rounded, and the target is assigned only
    // when all four channels pass.
    if (values[i] < 0 || values[i] > 255 || std::trunc(values[i]) != values[i])
      return c.Expected("colour bytes from 0 to 255", d);
    bytes[i] = static_cast<std::uint8_t>(values[i]);
  }
  target = {bytes[0], bytes[1], bytes[2], bytes[3]};
}

// Fields absent from the data keep their values, which lets an object be read over an existing
// record. Reading stops at the first fault, but fields read before it stay changed.
void ReadRecord(const Type& t, const Data& d, void* v, ReadContext& c) {
  if (!d.isObject()) return c.Expected("an object", d);
  for (const auto& [key, value] : d.members()) {
    const Field* field = nullptr;
    for (const Field& f : t.fields)
      if (f.name == key) field = &f;
    c.Push(key);
    if (field) {
      ReadField(*field, value, v, c);
    } else if (c.mode() == ReadMode::Authored) {
      // Raised before the Pop below, so the path in the fault ends in the unknown key.
      c.Fail("unknown field of " + t.name);
    }
    c.Pop();
    if (c.failed()) return;
  }
}

void ReadNodeRef(const Type&, const Data& d, void* v, ReadContext& c) {
  // The flag separates a null reference from a fault, as both come back as an empty path.
  bool ok = true;
  std::string path = SceneRefPath(d, c, ok);
  if (!ok) return;
  NodeRef* field = static_cast<NodeRef*>(v);
  if (path.empty()) {
    *field = NodeRef();
    return;
  }
  // The lambda holds the field's raw address, so its owner must not move or be freed before the
  // reference is resolved. Until then the field keeps its old value.
  c.DeferSceneRef(std::move(path), [field](SceneObject* found) {
    *field = found ? &found->node() : nullptr;
    return true;
  });
}

void ReadCallbacks(const Type&, const Data& d, void* v, ReadContext& c) {
  if (!d.isArray()) return c.Expected("an array of calls", d);
  CallbackList& list = *static_cast<CallbackList*>(v);
  // An authored list replaces the previous calls rather than adding to them, so an empty array
  // clears the list.
  list.Clear();
  for (std::size_t i = 0; i < d.size(); ++i) {
    const Data& entry = d.array()[i];
    c.Push(i);
    if (!entry.isObject()) {
      c.Expected("a call {\"target\": path, \"call\": \"Type.Operation\", \"arg\": value}", entry);
    } else {
      const Data* target = entry.Find("target");
      const Data* call = entry.Find("call");
      // Only the shape of the entry is checked here. Whether the target exists and the operation
      // fits it is left to the binding step, when all objects are present.
      for (const auto& [key, value] : entry.members()) {
        if (key != "target" && key != "call" && key != "arg") {
          c.Push(key);
          c.Fail("unknown field of a call");
          c.Pop();
        }
      }
      // The key is pushed even when it is absent, so the fault points at where the target belongs,
      // such as "/0/target" below the list.
      if (!target || !target->isString()) {
        c.Push("target");
        c.Expected("a scene path", target ? *target : Data());
        c.Pop();
      } else if (!call || !call->isString()) {
        c.Push("call");
        c.Expected("an operation \"Type.Operation\"", call ? *call : Data());
        c.Pop();
      } else {
        // Deferred in array order.
        c.DeferCallback(entry, list);
      }
    }
    c.Pop();
    if (c.failed()) return;
  }
}

// Sets "ok" only to false, never to true, so the caller must start it as true. Null and "" both
// mean no reference.
std::string SceneRefPath(const Data& d, ReadContext& c, bool& ok) {
  if (d.isNull()) return {};
  if (d.isString()) return d.asString();
  c.Expected("a scene path or null", d);
  ok = false;
  return {};
}

// A scene object is its own owner and a component belongs to the object it sits on; anything else,
// such as an asset, gives null.
SceneObject* OwnerOf(Object* object) {
  if (!object) return nullptr;
  if (auto* o = dynamic_cast<SceneObject*>(object)) return o;
  if (auto* component = dynamic_cast<Component*>(object)) return &component->sceneObject();
  return nullptr;
}

// Walks up the parents and prepends each name, giving a path from the scene's root such as
// "Level1/Zone/Door". A component is written as its owner's path, without its type.
Data ObjectPath(const Object* object) {
  SceneObject* owner = OwnerOf(const_cast<Object*>(object));
  if (!owner) return Data();
  std::string path = owner->name();
  for (Node* n = owner->node().parent(); n; n = n->parent()) path = n->sceneObject().name() + "/" + path;
  return Data(path);
}

Asset* ResolveAsset(const Data& d, const std::type_index& type, ReadContext& c, bool& ok) {
  if (d.isNull()) return nullptr;
  if (!d.isString()) {
    c.Expected("an asset path or null", d);
    ok = false;
    return nullptr;
  }
  Asset* asset = c.LoadAsset(d.asString(), type);
  // A null asset without a fault counts as success, so "ok" follows the context rather than the
  // pointer.
  ok = !c.failed();
  return asset;
}

Data AssetPath(const Asset* asset) { return asset ? Data(asset->assetPath()) : Data(); }

Data WriteBool(const Type&, const void* v) { return Data(*static_cast<const bool*>(v)); }
Data WriteString(const Type&, const void* v) { return Data(*static_cast<const std::string*>(v)); }
Data WriteFloat(const Type&, const void* v) { return Data(*static_cast<const float*>(v)); }
Data WriteDouble(const Type&, const void* v) { return Data(*static_cast<const double*>(v), false); }
Data WriteVec2(const Type&, const void* v) {
  const Vec2& x = *static_cast<const Vec2*>(v);
  return Members({{"x", x.x}, {"y", x.y}});
}
Data WriteVec3(const Type&, const void* v) {
  const Vec3& x = *static_cast<const Vec3*>(v);
  return Members({{"x", x.x}, {"y", x.y}, {"z", x.z}});
}
Data WriteQuat(const Type&, const void* v) {
  const Quat& q = *static_cast<const Quat*>(v);
  return Members({{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}});
}
Data WriteColor(const Type&, const void* v) {
  const Color& x = *static_cast<const Color*>(v);
  return Members({{"r", x.r}, {"g", x.g}, {"b", x.b}, {"a", x.a}});
}
Data WriteColor32(const Type&, const void* v) {
  const Color32& x = *static_cast<const Color32*>(v);
  Data out = Data::MakeObject();
  // Written as integers from 0 to 255, the scale ReadColor32 expects back.
  out.Set("r", Data(static_cast<int>(x.r)));
  out.Set("g", Data(static_cast<int>(x.g)));
  out.Set("b", Data(static_cast<int>(x.b)));
  out.Set("a", Data(static_cast<int>(x.a)));
  return out;
}

Data WriteRecord(const Type& t, const void* v) {
  Data out = Data::MakeObject();
  // The const_cast is there because address() takes a mutable owner; the value is only read.
  for (const Field& f : t.fields) out.Set(f.name, f.type->write(*f.type, f.address(const_cast<void*>(v))));
  return out;
}

Data WriteNodeRef(const Type&, const void* v) { return ObjectPath(static_cast<const NodeRef*>(v)->object().get()); }

Data WriteCallbacks(const Type&, const void* v) {
  const CallbackList& list = *static_cast<const CallbackList*>(v);
  Data out = Data::MakeArray();
  for (std::size_t i = 0; i < list.Count(); ++i) {
    Data call = Data::MakeObject();
    // A target that is gone or has no scene object is written as null, and its entry stays in the
    // list, whereas CloneContext::CopyCallbacks drops calls without a target.
    call.Set("target", ObjectPath(list[i].target.get()));
    call.Set("call", Data(list[i].name));
    out.Push(std::move(call));
  }
  return out;
}

// Both pointers must be instances of the type described by t. Each field goes through its own
// type's copy, so references nested inside records are remapped as well.
void CopyRecord(const Type& t, const void* from, void* to, CloneContext& c) {
  for (const Field& f : t.fields) f.type->copy(*f.type, f.address(const_cast<void*>(from)), f.address(to), c);
}

void CopyCallbacks(const Type&, const void* from, void* to, CloneContext& c) {
  c.CopyCallbacks(*static_cast<const CallbackList*>(from), *static_cast<CallbackList*>(to));
}

void CopyNodeRef(const Type&, const void* from, void* to, CloneContext& c) {
  SceneObject* original = static_cast<const NodeRef*>(from)->object().get();
  // The downcast relies on the clone map pairing a scene object with a scene object. An empty or
  // expired reference copies as null.
  SceneObject* copy = original ? static_cast<SceneObject*>(c.Remap(original)) : nullptr;
  *static_cast<NodeRef*>(to) = copy ? &copy->node() : nullptr;
}

}  // namespace detail
}  // namespace engine::reflect
