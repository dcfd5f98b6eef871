/*
 * Implements lookup, update, description and equality for the variant-backed value tree. The typed
 * accessors leave it to the caller to test the kind first: asking for the wrong one makes std::get
 * throw std::bad_variant_access. Find and size answer nullptr and 0 instead.
 */
#include "platform/reflect/Data.h"

#include <charconv>

namespace engine {

double Data::asDouble() const {
  if (isInt()) return static_cast<double>(asInt());
  return std::get<FloatValue>(value_).value;
}

const Data* Data::Find(std::string_view key) const {
  if (!isObject()) return nullptr;
  for (const Member& m : members())
    if (m.first == key) return &m.second;
  return nullptr;
}

Data* Data::Find(std::string_view key) { return const_cast<Data*>(static_cast<const Data&>(*this).Find(key)); }

Data& Data::Set(std::string_view key, Data value) {
  // Overwriting keeps the key's old place, so replacing a in {a, b} still writes a first. On a
  // value that is not an object, Find gives nullptr and members() then throws.
  if (Data* existing = Find(key)) {
    *existing = std::move(value);
    return *existing;
  }
  members().emplace_back(std::string(key), std::move(value));
  return members().back().second;
}

std::size_t Data::size() const {
  if (isArray()) return array().size();
  if (isObject()) return members().size();
  return 0;
}

const char* Data::KindName(Kind kind) {
  switch (kind) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return "a boolean";
    case Kind::Int:
      return "an integer";
    case Kind::Float:
      return "a number";
    case Kind::String:
      return "a string";
    case Kind::Array:
      return "an array";
    case Kind::Object:
      return "an object";
  }
  return "a value";
}

std::string Data::Describe() const {
  switch (kind()) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return asBool() ? "true" : "false";
    case Kind::Int:
      return std::to_string(asInt());
    case Kind::Float: {
      char buffer[32];
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, asDouble());
      return std::string(buffer, result.ptr);
    }
    case Kind::String: {
      // A text of 41 bytes is cut to 40 plus the dots; one of 40 passes whole.
      std::string text = asString().size() > 40 ? asString().substr(0, 40) + "..." : asString();
      return "\"" + text + "\"";
    }
    case Kind::Array:
      return "an array";
    case Kind::Object:
      return "an object";
  }
  return "a value";
}

bool Data::operator==(const Data& other) const {
  if (isNumber() && other.isNumber()) {
    // Two integers compare exactly; a mixed pair goes through double, so 2 equals 2.0, which is
    // written as "2" and reads back as an integer.
    if (isInt() && other.isInt()) return asInt() == other.asInt();
    return asDouble() == other.asDouble();
  }
  if (kind() != other.kind()) return false;
  switch (kind()) {
    case Kind::Null:
      return true;
    case Kind::Bool:
      return asBool() == other.asBool();
    case Kind::String:
      return asString() == other.asString();
    case Kind::Array:
      return array() == other.array();
    case Kind::Object:
      // Members compare in order, so {a, b} and {b, a} differ even with the same values.
      return members() == other.members();
    default:
      return false;
  }
}

}  // namespace engine
