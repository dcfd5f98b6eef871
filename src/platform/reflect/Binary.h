#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/reflect/Data.h"

namespace engine::binary {

// The binary record form: a CBOR document (RFC 8949) made of the self-described CBOR tag and a
// two-element array of the record's type name and its data. Only what Data can hold is used:
// integers, floats (32-bit for single-precision values, 64-bit otherwise), text strings, arrays,
// maps with text keys in order, null and booleans, all with definite lengths.

// Deeper nesting than this is refused, so a hostile file cannot exhaust the stack.
inline constexpr int kMaxDepth = 128;

std::string EncodeTagged(const Data& data, std::string_view typeName);

// The data of a document written by EncodeTagged for `expectedType`. On any fault (another type
// name, truncated or malformed bytes, unsupported items, duplicate keys, trailing bytes):
// nullopt, and `error` says where and what ("byte 7: ...", "holds a Cannon, not a Ufo").
std::optional<Data> DecodeTagged(std::string_view bytes, std::string_view expectedType, std::string* error);

}  // namespace engine::binary
