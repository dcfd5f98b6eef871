/*
 * Checks the CBOR form of Data trees in both directions: EncodeTagged must produce exact bytes,
 * and DecodeTagged must give back an equal tree or refuse with a message. The documents share one
 * envelope, a tag and a two-element array whose first element is the type name and whose second is
 * the value. The early tests cover values, float precision and the type name. The later ones feed
 * the decoder malformed, deeply nested, truncated and randomly damaged bytes, where it has to
 * return nothing or some data without crashing.
 */
#include "platform/reflect/Binary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace engine::binary {
namespace {

// The self-described tag, a two-element array and the type name "T".
const std::string kEnvelope = "\xd9\xd9\xf7\x82\x61T";

// Takes unsigned values so that literals such as 0xff need no cast in the tables, and cuts each to
// one char. Zero bytes are appended like others, whereas a C string literal turned into a
// std::string would end at the first zero.
std::string Bytes(std::initializer_list<unsigned> values) {
  std::string bytes;
  for (const unsigned v : values) bytes += static_cast<char>(v);
  return bytes;
}

// Both ends are included, so Numbers(1, 25) has 25 elements, enough to push the array length out
// of the head byte. A from above to gives an empty array.
Data Numbers(int from, int to) {
  Data list = Data::MakeArray();
  for (int i = from; i <= to; ++i) list.Push(Data(i));
  return list;
}

// Members are set in the order written. The case "map keeps key order" depends on this, as it
// lists "b" before "a" and expects the bytes in that order.
Data Object(std::initializer_list<std::pair<const char*, Data>> members) {
  Data object = Data::MakeObject();
  for (const auto& [key, value] : members) object.Set(key, value);
  return object;
}

TEST(Binary, EncodesTheValuesOfTheStandardsExamples) {
  struct Case {
    const char* name;
    Data data;
    std::string bytes;
  };
  // An argument up to 23 sits in the head byte, and larger ones follow it in 1, 2, 4 or 8 bytes:
  // 23 is 0x17, 24 is 0x18 0x18. A negative n is stored as -1 - n, so -100 becomes 99 (0x38 0x63)
  // and int64 min carries the same eight bytes as int64 max. Floats keep their own width: 1.5f
  // takes four bytes after 0xfa although a shorter form could hold it, because the width is what
  // tells single from double on reading.
  const Case cases[] = {
      {"0", Data(0), Bytes({0x00})},
      {"23", Data(23), Bytes({0x17})},
      {"24", Data(24), Bytes({0x18, 0x18})},
      {"100", Data(100), Bytes({0x18, 0x64})},
      {"1000", Data(1000), Bytes({0x19, 0x03, 0xe8})},
      {"1000000", Data(1000000), Bytes({0x1a, 0x00, 0x0f, 0x42, 0x40})},
      {"1000000000000", Data(std::int64_t{1000000000000}),
       Bytes({0x1b, 0x00, 0x00, 0x00, 0xe8, 0xd4, 0xa5, 0x10, 0x00})},
      {"int64 max", Data(std::numeric_limits<std::int64_t>::max()),
       Bytes({0x1b, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff})},
      {"-1", Data(-1), Bytes({0x20})},
      {"-100", Data(-100), Bytes({0x38, 0x63})},
      {"-1000", Data(-1000), Bytes({0x39, 0x03, 0xe7})},
      {"int64 min", Data(std::numeric_limits<std::int64_t>::min()),
       Bytes({0x3b, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff})},
      {"float 1.5", Data(1.5f), Bytes({0xfa, 0x3f, 0xc0, 0x00, 0x00})},
      {"float 100000", Data(100000.0f), Bytes({0xfa, 0x47, 0xc3, 0x50, 0x00})},
      {"float max", Data(std::numeric_limits<float>::max()), Bytes({0xfa, 0x7f, 0x7f, 0xff, 0xff})},
      {"double 1.1", Data(1.1), Bytes({0xfb, 0x3f, 0xf1, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9a})},
      {"double -4.1", Data(-4.1), Bytes({0xfb, 0xc0, 0x10, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66})},
      {"double 1e300", Data(1.0e300), Bytes({0xfb, 0x7e, 0x37, 0xe4, 0x3c, 0x88, 0x00, 0x75, 0x9c})},
      {"false", Data(false), Bytes({0xf4})},
      {"true", Data(true), Bytes({0xf5})},
      {"null", Data(), Bytes({0xf6})},
      {"empty text", Data(""), Bytes({0x60})},
      {"IETF", Data("IETF"), Bytes({0x64, 0x49, 0x45, 0x54, 0x46})},
      {"u umlaut", Data("\u00fc"), Bytes({0x62, 0xc3, 0xbc})},
      {"empty array", Data::MakeArray(), Bytes({0x80})},
      {"nested arrays", Data(Data::Array{Data(1), Data(Data::Array{Data(2), Data(3)})}),
       Bytes({0x82, 0x01, 0x82, 0x02, 0x03})},
      {"25 elements", Numbers(1, 25),
       Bytes({0x98, 0x19, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d,
              0x0e, 0x0f, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x18, 0x18, 0x19})},
      {"empty map", Data::MakeObject(), Bytes({0xa0})},
      {"map", Object({{"a", Data(1)}, {"b", Data(Data::Array{Data(2), Data(3)})}}),
       Bytes({0xa2, 0x61, 0x61, 0x01, 0x61, 0x62, 0x82, 0x02, 0x03})},
      {"map keeps key order", Object({{"b", Data(0)}, {"a", Data(1)}}),
       Bytes({0xa2, 0x61, 0x62, 0x00, 0x61, 0x61, 0x01})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeTagged(c.data, "T"), kEnvelope + c.bytes);
    std::string error;
    // Decodes the bytes written in the table, not the encoder's output, so a mistake made alike in
    // both directions cannot cancel out.
    const std::optional<Data> decoded = DecodeTagged(kEnvelope + c.bytes, "T", &error);
    // The fatal check guards the dereferences below and ends the whole test, so the cases after a
    // failed decode do not run.
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(*decoded, c.data);
    // Kind and precision are compared on their own, so the check does not depend on how far the
    // equality above looks.
    EXPECT_EQ(decoded->kind(), c.data.kind());
    EXPECT_EQ(decoded->isSinglePrecision(), c.data.isSinglePrecision());
  }
}

// Nests objects in arrays in an object, with a repeated row, an empty object, an empty array and a
// null, so the decoder has to find where each container ends by its count alone.
TEST(Binary, RoundTripsARecordTreeWithTheTypeTag) {
  Data row = Object({{"level", Data(4)}, {"price", Data(3500)}, {"capacity", Data(0.1f)}, {"inc", Data(-0.5f)}});
  Data record = Object({{"name", Data("Zone \"7\"\n")},
                        {"rows", Data(Data::Array{row, row, Data::MakeObject()})},
                        {"weights", Data(Data::Array{Data(0.1), Data(-0.0), Data(1e-310)})},
                        {"empty", Data::MakeArray()},
                        {"none", Data()}});
  const std::string bytes = EncodeTagged(record, "SaveUpgrades");
  std::string error;
  const std::optional<Data> decoded = DecodeTagged(bytes, "SaveUpgrades", &error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(*decoded, record);
  // The 0.1f and the 0.1 must come back with the width they had. If the decoder widened singles to
  // doubles, later text output would show the float's rounding error.
  EXPECT_TRUE(decoded->Find("rows")->array()[0].Find("capacity")->isSinglePrecision());
  EXPECT_FALSE(decoded->Find("weights")->array()[0].isSinglePrecision());
  // Encoding again and comparing bytes catches what comparing values can miss: -0.0 == 0.0 holds
  // for doubles, yet their bytes differ.
  EXPECT_EQ(EncodeTagged(*decoded, "SaveUpgrades"), bytes);
}

// NaN is unequal to itself, so the decoded tree cannot be compared with the original as a whole
// and the elements are checked one by one. The mix of float and double sends the special values
// through both widths.
TEST(Binary, KeepsNonFiniteFloats) {
  const Data values(Data::Array{Data(std::numeric_limits<float>::quiet_NaN()),
                                Data(std::numeric_limits<double>::infinity()),
                                Data(-std::numeric_limits<float>::infinity())});
  // A null error pointer is allowed, for callers that need just the yes or no.
  const std::optional<Data> decoded = DecodeTagged(EncodeTagged(values, "T"), "T", nullptr);
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(std::isnan(decoded->array()[0].asDouble()));
  EXPECT_TRUE(decoded->array()[0].isSinglePrecision());
  EXPECT_EQ(decoded->array()[1].asDouble(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(decoded->array()[2].asDouble(), -std::numeric_limits<double>::infinity());
}

// The whole message is compared here: the type found in the bytes comes first, the type asked for
// second.
TEST(Binary, AnotherTypeTagIsAnError) {
  const std::string bytes = EncodeTagged(Object({{"price", Data(250)}}), "UnlockableData");
  std::string error;
  EXPECT_FALSE(DecodeTagged(bytes, "UpgradableData", &error));
  EXPECT_EQ(error, "holds a UnlockableData, not a UpgradableData");
}

// Each case must decode to nothing and give a message that contains the listed fragment. Where a
// fragment names a byte, the offset counts from the start of the document; kEnvelope is six bytes
// long, so the value after it begins at byte 6.
TEST(Binary, RefusesMalformedDocuments) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  };
  // As a 64-bit length this is the largest possible count. A decoder that reserved memory or did
  // arithmetic with it before comparing it with the bytes left would run out of memory or
  // overflow.
  const std::string eightFF(8, '\xff');
  // A fault in an item is reported at the item's head, not where the bytes ran out: in "element
  // cut short" the array is byte 6, its first element byte 7, and the incomplete 0x19 item byte 8.
  // The two integer cases lie one step outside int64: argument 2^63 is one above the maximum, and
  // as a negative it means -2^63 - 1, one below the minimum.
  const Case cases[] = {
      {"nothing", "", "byte 0: the data ends early"},
      {"a bare value", Bytes({0x01}), "byte 0: not a tagged record"},
      {"another tag", Bytes({0xc1, 0x82, 0x61, 'T', 0x00}), "byte 0: not a tagged record"},
      {"three elements", Bytes({0xd9, 0xd9, 0xf7, 0x83, 0x61, 'T', 0x00, 0x00}), "byte 3: not a tagged record"},
      {"a number as type name", Bytes({0xd9, 0xd9, 0xf7, 0x82, 0x01, 0x00}),
       "byte 4: the type name is not a text string"},
      {"type name cut short", Bytes({0xd9, 0xd9, 0xf7, 0x82, 0x65, 'T'}), "runs past the end"},
      {"no value", kEnvelope, "byte 6: the data ends early"},
      {"argument cut short", kEnvelope + Bytes({0x1a, 0x00, 0x01}), "byte 6: the data ends early"},
      {"indefinite array", kEnvelope + Bytes({0x9f, 0x01, 0xff}), "indefinite lengths are not supported"},
      {"reserved argument", kEnvelope + Bytes({0x1c}), "reserved item"},
      {"forged array length", kEnvelope + "\x9b" + eightFF, "cannot fit in the bytes left"},
      {"forged map length", kEnvelope + "\xbb" + eightFF, "cannot fit in the bytes left"},
      {"forged text length", kEnvelope + "\x7b" + eightFF, "runs past the end"},
      {"array longer than its bytes", kEnvelope + Bytes({0x83, 0x01, 0x02}), "3 elements cannot fit in the bytes left"},
      {"element cut short", kEnvelope + Bytes({0x82, 0x01, 0x19, 0x01}), "byte 8: the data ends early"},
      {"integer beyond int64", kEnvelope + Bytes({0x1b, 0x80, 0, 0, 0, 0, 0, 0, 0}), "beyond the 64-bit range"},
      {"negative beyond int64", kEnvelope + Bytes({0x3b, 0x80, 0, 0, 0, 0, 0, 0, 0}), "beyond the 64-bit range"},
      {"number as map key", kEnvelope + Bytes({0xa1, 0x01, 0x02}), "byte 7: map keys must be text strings"},
      {"duplicate key", kEnvelope + Bytes({0xa2, 0x61, 'a', 0x01, 0x61, 'a', 0x02}), "duplicate key \"a\""},
      {"byte string", kEnvelope + Bytes({0x41, 0x00}), "byte strings are not supported"},
      {"tagged value", kEnvelope + Bytes({0xc1, 0x01}), "tags are not supported"},
      {"half float", kEnvelope + Bytes({0xf9, 0x3c, 0x00}), "half-precision floats are not supported"},
      {"undefined", kEnvelope + Bytes({0xf7}), "undefined is not supported"},
      {"simple value", kEnvelope + Bytes({0xf0}), "simple value 16 is not supported"},
      {"extra bytes", kEnvelope + Bytes({0x01, 0x02}), "byte 7: extra bytes after the record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(DecodeTagged(c.bytes, "T", &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(Binary, RefusesNestingDeeperThanTheLimit) {
  // Each 0x81 opens an array of one element, and the closing zero byte is the integer 0 inside the
  // innermost one. The zero is added as a char because a string literal would contribute nothing.
  const auto nested = [](int depth) {
    return kEnvelope + std::string(static_cast<std::size_t>(depth), '\x81') + '\x00';
  };
  // The limit itself is still accepted and one level more is refused, which pins the boundary from
  // both sides.
  EXPECT_TRUE(DecodeTagged(nested(kMaxDepth), "T", nullptr));
  std::string error;
  EXPECT_FALSE(DecodeTagged(nested(kMaxDepth + 1), "T", &error));
  EXPECT_NE(error.find("nested deeper than 128 levels"), std::string::npos) << error;
  // Depth has to be checked on the way down. A recursive decoder that noticed it later could use
  // up the stack on this input.
  EXPECT_FALSE(DecodeTagged(nested(100000), "T", nullptr));
}

TEST(Binary, EveryCutOrDamagedDocumentFailsCleanly) {
  const Data row = Object({{"level", Data(2)}, {"capacity", Data(1.5f)}, {"inc", Data(0.25)}});
  const std::string bytes =
      EncodeTagged(Object({{"_UpgradeData", Data(Data::Array{row, row})}, {"flag", Data(true)}}), "SaveUpgrades");
  // Runs over the proper prefixes, from the empty string to one byte short. Since the counts stand
  // in front of the contents, no shorter prefix can pass for a complete document.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    std::string error;
    EXPECT_FALSE(DecodeTagged(bytes.substr(0, length), "SaveUpgrades", &error)) << "cut at " << length;
    EXPECT_FALSE(error.empty());
  }
  // Damage one byte at a time: the result is an error or some data, never a crash.
  std::mt19937 random(7);
  for (int round = 0; round < 4000; ++round) {
    std::string damaged = bytes;
    // The cast keeps the low eight bits of the random number. The new byte may equal the old one
    // or just change a digit or letter, so decoding may succeed and the result is ignored.
    damaged[random() % damaged.size()] = static_cast<char>(random());
    (void)DecodeTagged(damaged, "SaveUpgrades", nullptr);
  }
}

}  // namespace
}  // namespace engine::binary
