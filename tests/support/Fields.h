#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/reflect/Type.h"

namespace test_support {

// The field `name` of `owner` as its type describes it, for setting what the level data would set
// (a private reference, a table); a name the type does not describe fails the test.
template <class T, class Owner>
T& FieldOf(Owner& owner, const std::string& name) {
  for (const auto& field : engine::reflect::TypeOf<Owner>().fields)
    if (field.name == name) return *static_cast<T*>(field.address(&owner));
  ADD_FAILURE() << "no field " << name;
  static T none{};
  return none;
}

}  // namespace test_support
