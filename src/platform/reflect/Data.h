#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// A tree of plain values, the form every file of the game passes through on its way to and from
// objects: scene files, prefabs, assets and saved records. Objects keep their keys in insertion
// order, so records come out in declaration order.
class Data {
 public:
  enum class Kind : std::uint8_t { Null, Bool, Int, Float, String, Array, Object };
  using Array = std::vector<Data>;
  using Member = std::pair<std::string, Data>;
  using Members = std::vector<Member>;

  Data() = default;
  Data(std::nullptr_t) {}
  Data(bool value) : value_(value) {}
  Data(int value) : value_(static_cast<std::int64_t>(value)) {}
  Data(std::int64_t value) : value_(value) {}
  Data(std::uint32_t value) : value_(static_cast<std::int64_t>(value)) {}
  // `single` marks a 32-bit float, written in the shortest form that reads back to that float.
  Data(double value, bool single = false) : value_(FloatValue{value, single}) {}
  Data(float value) : value_(FloatValue{value, true}) {}
  Data(std::string value) : value_(std::move(value)) {}
  Data(std::string_view value) : value_(std::string(value)) {}
  Data(const char* value) : value_(std::string(value)) {}
  Data(Array value) : value_(std::move(value)) {}
  Data(Members value) : value_(std::move(value)) {}

  static Data MakeArray() { return Data(Array{}); }
  static Data MakeObject() { return Data(Members{}); }

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool isNull() const { return kind() == Kind::Null; }
  bool isBool() const { return kind() == Kind::Bool; }
  bool isInt() const { return kind() == Kind::Int; }
  bool isFloat() const { return kind() == Kind::Float; }
  bool isNumber() const { return isInt() || isFloat(); }
  bool isString() const { return kind() == Kind::String; }
  bool isArray() const { return kind() == Kind::Array; }
  bool isObject() const { return kind() == Kind::Object; }

  bool asBool() const { return std::get<bool>(value_); }
  std::int64_t asInt() const { return std::get<std::int64_t>(value_); }
  // Any number as a double.
  double asDouble() const;
  bool isSinglePrecision() const { return isFloat() && std::get<FloatValue>(value_).single; }
  const std::string& asString() const { return std::get<std::string>(value_); }
  const Array& array() const { return std::get<Array>(value_); }
  Array& array() { return std::get<Array>(value_); }
  const Members& members() const { return std::get<Members>(value_); }
  Members& members() { return std::get<Members>(value_); }

  // Object access: nullptr when absent (or not an object).
  const Data* Find(std::string_view key) const;
  Data* Find(std::string_view key);
  // Replaces the member `key`, or appends it.
  Data& Set(std::string_view key, Data value);
  void Push(Data value) { array().push_back(std::move(value)); }
  std::size_t size() const;

  // A short description for error messages: `"ten"`, `12`, `an object`, `null`.
  std::string Describe() const;
  static const char* KindName(Kind kind);

  bool operator==(const Data& other) const;

 private:
  struct FloatValue {
    double value;
    bool single;
  };
  std::variant<std::monostate, bool, std::int64_t, FloatValue, std::string, Array, Members> value_;
};

}  // namespace engine
