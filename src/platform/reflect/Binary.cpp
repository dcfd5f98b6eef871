/*
 * Writes a Data tree as tagged CBOR bytes and reads such bytes back. Encoding walks the tree
 * recursively and appends to one string, each item being a head (major type plus argument)
 * followed by its payload. Decoding runs a cursor once over the input: Document checks the wrapper
 * and the type name, then Value calls itself through Array and Map for nested data. The first
 * failure makes each caller return false in turn, so a partly built tree never reaches the user of
 * DecodeTagged.
 */
#include "platform/reflect/Binary.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <unordered_set>

namespace engine::binary {

namespace {

// The major type fills the top three bits of an item's initial byte, so these values are part of
// the file format and must not be renumbered.
enum Major : std::uint8_t {
  kUnsigned = 0,
  kNegative = 1,
  kBytes = 2,
  kText = 3,
  kArray = 4,
  kMap = 5,
  kTag = 6,
  kSimple = 7,
};

// Additional information values of the initial byte.
constexpr std::uint8_t kOneByteArgument = 24;
constexpr std::uint8_t kEightByteArgument = 27;
constexpr std::uint8_t kIndefinite = 31;
constexpr std::uint8_t kFalse = 20, kTrue = 21, kNull = 22, kUndefined = 23;
constexpr std::uint8_t kFloat16 = 25, kFloat32 = 26, kFloat64 = 27;

// Marks the bytes as CBOR for anyone who inspects the file (RFC 8949, 3.4.6).
constexpr std::uint64_t kSelfDescribedTag = 55799;

constexpr std::uint64_t kInt64Max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// Appends the low `width` bytes of `value`, highest first: 500 in two bytes comes out as 0x01
// 0xF4.
void BigEndian(std::uint64_t value, int width, std::string& out) {
  for (int i = width - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Packs the major type above five bits of `info`, which must therefore stay below 32. An array of
// two elements gives 4 << 5 | 2 = 0x82.
void Initial(std::uint8_t major, std::uint8_t info, std::string& out) {
  out += static_cast<char>(static_cast<std::uint8_t>(major << 5) | info);
}

// The shortest head for `argument`, as the RFC's preferred serialisation asks.
void Head(std::uint8_t major, std::uint64_t argument, std::string& out) {
  // Arguments below 24 fit into the initial byte itself. So 23 costs one byte, while 24 needs a
  // second one (0x18 0x18).
  if (argument < kOneByteArgument) return Initial(major, static_cast<std::uint8_t>(argument), out);
  int width = 8;
  std::uint8_t info = kEightByteArgument;
  if (argument <= 0xFF) {
    width = 1, info = 24;
  } else if (argument <= 0xFFFF) {
    width = 2, info = 25;
  } else if (argument <= 0xFFFFFFFF) {
    width = 4, info = 26;
  }
  // For the tag 55799 (0xD9F7) the width is 2 and the info 25, so the initial byte is 6 << 5 | 25
  // = 0xD9 and the whole head is D9 D9 F7.
  Initial(major, info, out);
  BigEndian(argument, width, out);
}

void Text(std::string_view text, std::string& out) {
  Head(kText, text.size(), out);
  out.append(text);
}

void Encode(const Data& d, std::string& out) {
  switch (d.kind()) {
    case Data::Kind::Null:
      Initial(kSimple, kNull, out);
      break;
    case Data::Kind::Bool:
      Initial(kSimple, d.asBool() ? kTrue : kFalse, out);
      break;
    case Data::Kind::Int: {
      const std::int64_t value = d.asInt();
      if (value >= 0) {
        Head(kUnsigned, static_cast<std::uint64_t>(value), out);
      } else {
        // CBOR stores a negative n as -1 - n: -1 becomes 0 and -500 becomes 499. Unlike plain
        // negation, this cannot overflow for the smallest 64-bit integer, which becomes the
        // largest positive one.
        Head(kNegative, static_cast<std::uint64_t>(-1 - value), out);
      }
      break;
    }
    case Data::Kind::Float:
      // The precision mark decides the width, and the decoder sets it again from the width, so a
      // float value is still single precision after a round trip.
      if (d.isSinglePrecision()) {
        Initial(kSimple, kFloat32, out);
        BigEndian(std::bit_cast<std::uint32_t>(static_cast<float>(d.asDouble())), 4, out);
      } else {
        Initial(kSimple, kFloat64, out);
        BigEndian(std::bit_cast<std::uint64_t>(d.asDouble()), 8, out);
      }
      break;
    case Data::Kind::String:
      Text(d.asString(), out);
      break;
    case Data::Kind::Array:
      Head(kArray, d.size(), out);
      for (const Data& element : d.array()) Encode(element, out);
      break;
    case Data::Kind::Object:
      Head(kMap, d.size(), out);
      for (const auto& [key, value] : d.members()) {
        Text(key, out);
        Encode(value, out);
      }
      break;
  }
}

// A type name as shown in messages: bounded, without control characters.
std::string Shown(std::string_view name) {
  constexpr std::size_t kLongest = 60;
  std::string shown(name.substr(0, kLongest));
  // The cast below matters where char is signed: bytes of multi-byte UTF-8 characters would
  // otherwise be negative, compare below 0x20 and turn into question marks.
  for (char& ch : shown)
    if (static_cast<unsigned char>(ch) < 0x20) ch = '?';
  if (name.size() > kLongest) shown += "...";
  return shown;
}

// A decoded head. What `argument` means depends on `major`: an integer's magnitude, a text length,
// an element or entry count, a tag number, or the raw bits of a float.
struct Item {
  std::uint8_t major = 0;
  std::uint8_t info = 0;
  std::uint64_t argument = 0;
};

// Reads one document. Every length is checked against the bytes left before anything is
// allocated for it, so a forged length costs nothing.
class Decoder {
 public:
  explicit Decoder(std::string_view bytes) : bytes_(bytes) {}

  // Expects the tag, an array of two, the type name and the data, in that order. The name is
  // compared before the data is decoded, so a record of another type is reported as such even when
  // its data is damaged too.
  bool Document(std::string_view expectedType, Data& out) {
    Item item;
    if (!Head(item)) return false;
    if (item.major != kTag || item.argument != kSelfDescribedTag) return Fail("not a tagged record");
    if (!Head(item)) return false;
    if (item.major != kArray || item.argument != 2) return Fail("not a tagged record");
    std::string_view typeName;
    if (!Head(item)) return false;
    if (item.major != kText) return Fail("the type name is not a text string");
    if (!Take(item.argument, typeName)) return false;
    if (typeName != expectedType) {
      // Set directly instead of through Fail, because a wrong type is a fault of the whole record
      // and needs no byte offset.
      error_ = "holds a " + Shown(typeName) + ", not a " + std::string(expectedType);
      return false;
    }
    if (!Value(out, 0)) return false;
    if (position_ != bytes_.size()) {
      // Moves the reported offset to the first surplus byte; it would otherwise still point at the
      // last item read.
      itemStart_ = position_;
      return Fail("extra bytes after the record");
    }
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  bool Fail(const std::string& message) {
    // The first message is kept. The offset is where the latest head began, not where the cursor
    // stands, so a bad length is reported at the item that declared it.
    if (error_.empty()) error_ = "byte " + std::to_string(itemStart_) + ": " + message;
    return false;
  }

  std::size_t Remaining() const { return bytes_.size() - position_; }

  // Reads the initial byte and its argument, leaving the cursor at the payload. The bytes 0x19
  // 0x01 0xF4 give major 0, info 25 and the argument 1 << 8 | 244 = 500.
  bool Head(Item& item) {
    itemStart_ = position_;
    if (Remaining() == 0) return Fail("the data ends early");
    const auto initial = static_cast<std::uint8_t>(bytes_[position_++]);
    item.major = initial >> 5;
    item.info = initial & 31;
    if (item.info < kOneByteArgument) {
      item.argument = item.info;
      return true;
    }
    if (item.info == kIndefinite) return Fail("indefinite lengths are not supported");
    if (item.info > kEightByteArgument) return Fail("reserved item " + std::to_string(initial));
    // Info 24, 25, 26 and 27 stand for 1, 2, 4 and 8 argument bytes.
    const std::size_t width = std::size_t{1} << (item.info - kOneByteArgument);
    if (Remaining() < width) return Fail("the data ends early");
    item.argument = 0;
    for (std::size_t i = 0; i < width; ++i)
      item.argument = item.argument << 8 | static_cast<std::uint8_t>(bytes_[position_++]);
    return true;
  }

  bool Take(std::uint64_t length, std::string_view& out) {
    // Comparing with the bytes left, rather than adding `length` to the position, keeps a huge
    // length from wrapping round. Passing this check also makes the casts to size_t below
    // lossless.
    if (length > Remaining()) return Fail("a length of " + std::to_string(length) + " runs past the end");
    out = bytes_.substr(position_, static_cast<std::size_t>(length));
    position_ += static_cast<std::size_t>(length);
    return true;
  }

  bool Value(Data& out, int depth) {
    Item item;
    if (!Head(item)) return false;
    switch (item.major) {
      case kUnsigned:
      case kNegative: {
        // One bound serves both signs: the largest accepted argument gives the largest int64 when
        // unsigned, and -1 minus it is exactly the smallest.
        if (item.argument > kInt64Max) return Fail("an integer beyond the 64-bit range");
        const auto magnitude = static_cast<std::int64_t>(item.argument);
        out = Data(item.major == kUnsigned ? magnitude : -1 - magnitude);
        return true;
      }
      case kText: {
        std::string_view text;
        if (!Take(item.argument, text)) return false;
        out = Data(text);
        return true;
      }
      case kArray:
        return Array(item.argument, out, depth);
      case kMap:
        return Map(item.argument, out, depth);
      case kSimple:
        return Simple(item, out);
      case kBytes:
        return Fail("byte strings are not supported");
      default:
        return Fail("tags are not supported");
    }
  }

  // The outermost value has depth 0, so 128 containers may be nested and the 129th is refused.
  // Scalars are not checked, since they do not recurse.
  bool Open(int depth) {
    if (depth < kMaxDepth) return true;
    return Fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
  }

  bool Array(std::uint64_t count, Data& out, int depth) {
    if (!Open(depth)) return false;
    // Every element takes at least one byte.
    if (count > Remaining()) return Fail(std::to_string(count) + " elements cannot fit in the bytes left");
    out = Data::MakeArray();
    for (std::uint64_t i = 0; i < count; ++i) {
      Data element;
      if (!Value(element, depth + 1)) return false;
      out.Push(std::move(element));
    }
    return true;
  }

  // Halving the bytes left, rather than doubling `count`, keeps the size check below free of
  // overflow for counts near the 64-bit limit.
  bool Map(std::uint64_t count, Data& out, int depth) {
    if (!Open(depth)) return false;
    // Every entry takes at least two bytes: a key and a value.
    if (count > Remaining() / 2) return Fail(std::to_string(count) + " entries cannot fit in the bytes left");
    out = Data::MakeObject();
    // The keys are views into the input, not into `out`, so they stay valid when the member list
    // grows and moves its strings. Each map has its own set, which lets a nested map reuse a key
    // of its parent.
    std::unordered_set<std::string_view> keys;
    for (std::uint64_t i = 0; i < count; ++i) {
      Item item;
      std::string_view key;
      if (!Head(item)) return false;
      if (item.major != kText) return Fail("map keys must be text strings");
      if (!Take(item.argument, key)) return false;
      if (!keys.insert(key).second) return Fail("duplicate key \"" + Shown(key) + "\"");
      Data value;
      if (!Value(value, depth + 1)) return false;
      out.members().emplace_back(std::string(key), std::move(value));
    }
    return true;
  }

  // Head has already gathered the bytes that follow, so for floats the argument holds the bit
  // pattern and `info` tells its width.
  bool Simple(const Item& item, Data& out) {
    switch (item.info) {
      case kFalse:
        out = Data(false);
        return true;
      case kTrue:
        out = Data(true);
        return true;
      case kNull:
        out = Data();
        return true;
      case kFloat32:
        out = Data(std::bit_cast<float>(static_cast<std::uint32_t>(item.argument)));
        return true;
      case kFloat64:
        out = Data(std::bit_cast<double>(item.argument), false);
        return true;
      case kUndefined:
        return Fail("undefined is not supported");
      case kFloat16:
        return Fail("half-precision floats are not supported");
      default:
        return Fail("simple value " + std::to_string(item.argument) + " is not supported");
    }
  }

  // A view, not a copy: the caller's bytes must outlive the decoder.
  std::string_view bytes_;
  std::size_t position_ = 0;
  std::size_t itemStart_ = 0;
  std::string error_;
};

}  // namespace

std::string EncodeTagged(const Data& data, std::string_view typeName) {
  std::string out;
  Head(kTag, kSelfDescribedTag, out);
  Head(kArray, 2, out);
  Text(typeName, out);
  Encode(data, out);
  return out;
}

std::optional<Data> DecodeTagged(std::string_view bytes, std::string_view expectedType, std::string* error) {
  Decoder decoder(bytes);
  Data data;
  if (decoder.Document(expectedType, data)) return data;
  if (error) *error = decoder.error();
  return std::nullopt;
}

}  // namespace engine::binary
