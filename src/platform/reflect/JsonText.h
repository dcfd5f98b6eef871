#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/reflect/Data.h"

namespace engine::json {

// Deeper nesting than this is refused, so a hostile file cannot exhaust the stack.
inline constexpr int kMaxDepth = 128;

// Parses JSON text into data, keeping the order of object keys. `allowComments` accepts // and
// /* */ comments (authored files). On failure: nullopt, and `error` says where and what
// ("line 3, column 7: ...").
std::optional<Data> Parse(std::string_view text, bool allowComments, std::string* error);

// Compact text without whitespace: whole numbers plain, floats in the shortest form that reads
// back to the same value (32-bit floats as 32-bit), strings escaped. Non-finite numbers, which
// JSON cannot hold, are written as null.
std::string Write(const Data& data);
// Indented text for files people read.
std::string WritePretty(const Data& data);

}  // namespace engine::json
