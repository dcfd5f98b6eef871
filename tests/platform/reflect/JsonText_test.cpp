/*
 * Checks the JSON text form of Data: json::Write has to be compact and keep numbers and strings
 * exact, and json::Parse has to read such text back to the same values. Parse also accepts
 * comments when its second argument is true, and on a fault it returns nothing and puts the place
 * into the error text.
 */
#include "platform/reflect/JsonText.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

// "price" comes before "isUnlock", so a writer that sorted its keys would fail here.
TEST(JsonText, RecordsAreCompactAndKeepKeyOrder) {
  Data record = Data::MakeObject();
  record.Set("price", Data(250));
  record.Set("isUnlock", Data(false));
  EXPECT_EQ(json::Write(record), R"({"price":250,"isUnlock":false})");
}

TEST(JsonText, NumbersUseTheShortestFormThatReadsBack) {
  struct Case {
    Data value;
    const char* text;
  };
  // 0.1f must come out as "0.1", not as the longer digits of its double value, so the writer has
  // to know that the number was single precision. JSON has no NaN, which is written as null.
  const Case cases[] = {
      {Data(0.1f), "0.1"},       {Data(1.0f), "1"},          {Data(0.1), "0.1"},
      {Data(1.0f / 3.0f), "0.33333334"}, {Data(-2.5f), "-2.5"}, {Data(std::int64_t{-7}), "-7"},
      {Data(1e-7f), "1e-07"},    {Data(std::nan(""), true), "null"},
  };
  for (const Case& k : cases) EXPECT_EQ(json::Write(k.value), k.text);
  // The last two values lie close to the upper and lower ends of the normal float range, where a
  // lost digit is most likely to show.
  for (float f : {0.1f, 1.0f / 3.0f, 123456.789f, 3.4e38f, 1.17549435e-38f}) {
    std::string error;
    const auto back = json::Parse(json::Write(Data(f)), false, &error);
    ASSERT_TRUE(back) << error;
    // Parsing yields a double, and narrowing it must land on exactly the same float.
    EXPECT_EQ(static_cast<float>(back->asDouble()), f);
  }
}

TEST(JsonText, StringsAreEscapedBothWays) {
  // Mixes characters that need an escape with one outside ASCII. The space after \x01 ends the hex
  // escape, which would otherwise take in following hex digits.
  const std::string tricky = "quote\" back\\ tab\t nl\n ctrl\x01 é";
  std::string error;
  const auto back = json::Parse(json::Write(Data(tricky)), false, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->asString(), tricky);
}

TEST(JsonText, AuthoredTextMayHaveComments) {
  const char* text = R"({
    // the first level
    "name": "Level1", /* inline */ "count": 3
  })";
  std::string error;
  // The same text must fail first with comments turned off, which shows that the flag decides and
  // not the text.
  EXPECT_FALSE(json::Parse(text, false, &error));
  const auto data = json::Parse(text, true, &error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(data->Find("name")->asString(), "Level1");
  EXPECT_EQ(data->members()[1].first, "count");
}

TEST(JsonText, FaultsSayWhere) {
  struct Case {
    std::string text;
    const char* starts;
  };
  // The column is where the parser could not go on. In the last case that is the "a" of
  // "trailing", column 11, because "tr" could still have begun the word true.
  const Case cases[] = {
      {"{\"a\": 1,\n \"b\": }", "line 2, column 7: "},
      {"", "line 1, column 1: "},
      {"{\"a\": NaN}", "line 1, column 7: "},
      {std::string(200, '['), "nested deeper than 128 levels"},
      {"{\"a\":1} trailing", "line 1, column 11: "},
  };
  for (const Case& k : cases) {
    std::string error;
    EXPECT_FALSE(json::Parse(k.text, true, &error)) << k.text;
    // rfind from position 0 tests whether the message starts with the text. What follows the
    // position is left open.
    EXPECT_EQ(error.rfind(k.starts, 0), 0u) << error;
  }
}
