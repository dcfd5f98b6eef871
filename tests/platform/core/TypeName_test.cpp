/*
 * Checks that a type's name is spelled as in source, with its namespaces and template arguments,
 * and that the demangler hands back text it cannot decode.
 */
#include "platform/core/TypeName.h"

#include <gtest/gtest.h>

#include <string>

struct GlobalThing {};
namespace outer::inner {
template <class T>
struct Box {};
}  // namespace outer::inner

namespace {

TEST(TypeName, IsTheFullyQualifiedSourceName) {
  EXPECT_EQ(engine::TypeName<GlobalThing>(), "GlobalThing");
  EXPECT_EQ(engine::TypeName<outer::inner::Box<GlobalThing>>(), "outer::inner::Box<GlobalThing>");
  EXPECT_EQ(engine::TypeName<int>(), "int");
}

TEST(TypeName, TextThatIsNotAMangledNameComesBackUnchanged) { EXPECT_EQ(engine::Demangle("not a name"), "not a name"); }

}  // namespace
