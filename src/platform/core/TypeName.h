#pragma once
#include <string>
#include <typeinfo>

namespace engine {

// The readable C++ name of a type as the compiler mangled it ("KORVEL::Pool<int>"); the mangled
// text itself when it cannot be decoded.
std::string Demangle(const char* mangled);

// The full, namespace-qualified name of T, worked out once per type.
template <class T>
const std::string& TypeName() {
  static const std::string name = Demangle(typeid(T).name());
  return name;
}

}  // namespace engine
