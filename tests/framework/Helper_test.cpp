/*
 * Checks text building, random integers, digit counts, short number forms, lookup by name and
 * calls by registered name. Only the lookup needs a scene and therefore the world fixture. The
 * call test also reads the log, because a type that is not found is reported there as well as by
 * the return value.
 */
#include "framework/Helper.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

using namespace engine;
using KORVEL::Helper;

TEST(HelperBuild, ConcatenatesInOrder) {
  const std::string middle = "-mid-";
  EXPECT_EQ(Helper::Build("CannonRotate", middle, std::string_view("42")), "CannonRotate-mid-42");
  EXPECT_EQ(Helper::Build(), "");
}

TEST(HelperRandom, IntegersLeaveOutTheMaximumAndTheExcludedValues) {
  // The fixed seed makes the draws repeatable, and 300 of them over at most three allowed values
  // let each allowed value turn up, so the sets show both what is produced and what is left out.
  Random::InitState(3);
  std::set<int> plain, avoidingList, avoidingOne;
  for (int i = 0; i < 300; ++i) {
    plain.insert(Helper::RandomInt(2, 5));
    avoidingList.insert(Helper::RandomInt(0, 5, {0, 1, 3}));
    avoidingOne.insert(Helper::RandomInt(0, 3, 1));
  }
  EXPECT_EQ(plain, (std::set<int>{2, 3, 4}));
  EXPECT_EQ(avoidingList, (std::set<int>{2, 4}));
  EXPECT_EQ(avoidingOne, (std::set<int>{0, 2}));
}

TEST(HelperDigitCount, CountsDigitsOfTheMagnitude) {
  // Zero counts as having no digits and a sign is not counted. INT_MIN is included because its
  // magnitude, 2147483648, does not fit an int.
  const struct {
    int value;
    int digits;
  } cases[] = {{0, 0}, {7, 1}, {-7, 1}, {10, 2}, {-99999, 5}, {INT_MAX, 10}, {INT_MIN, 10}};
  for (const auto& c : cases) EXPECT_EQ(Helper::DigitCount(c.value), c.digits) << "value " << c.value;
}

TEST(HelperAbbreviate, WritesAtLeastTwoDigits) {
  // The scaled value is rounded to a whole number and padded to two digits: 1.5e6 is 1.5 million
  // and gives "02M". Thousands start at 10000, so 1000 stays as it is. Rounding does not move on
  // to the next suffix: 999500 is 999.5 thousand and gives "1000K".
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "00"},      {5, "05"},         {-5, "-05"},    {9.5, "10"},  {1000, "1000"},  {10000, "10K"},
      {12000, "12K"}, {999500, "1000K"}, {1.5e6, "02M"}, {3e9, "03B"}, {1e15, "1000T"},
  };
  for (const auto& c : cases) EXPECT_EQ(Helper::Abbreviate(c.value), c.text) << "value " << c.value;
}

class HelperFind : public test_support::WorldFixture {};

TEST_F(HelperFind, FindsOnlyActiveObjectsByName) {
  SceneObject& shown = scene().CreateObject("Canvas");
  scene().CreateObject("Hidden").SetActive(false);
  EXPECT_EQ(Helper::Find("Canvas"), &shown);
  EXPECT_EQ(Helper::Find("Hidden"), nullptr);
  EXPECT_EQ(Helper::Find("Nobody"), nullptr);
}

TEST(HelperInvoke, CallsRegisteredStaticOperationsByName) {
  int calls = 0;
  Helper::RegisterStatic("Tools", "ConstantsWriter", "Generate", [&calls] { ++calls; });
  // Adds 100 where the other adds 1, so the total tells which one ran. The last argument puts it
  // in the module "editor".
  Helper::RegisterStatic(
      "Tools", "Brush", "Paint", [&calls] { calls += 100; }, "editor");
  LogCapture log;

  EXPECT_TRUE(Helper::InvokeFromAssembly("Tools", "ConstantsWriter", "Generate"));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Helper::InvokeFromAssembly("Tools", "ConstantsWriter", "Missing")) << "a missing method is no error";
  EXPECT_TRUE(Helper::InvokeFromAssembly("Tools", "Brush", "Paint", "editor"));
  EXPECT_EQ(calls, 101);
  EXPECT_TRUE(log.Lines().empty());

  // Without a module name the search is made in "game", as the logged text shows.
  EXPECT_FALSE(Helper::InvokeFromAssembly("Tools", "Brush", "Paint")) << "registered in another module";
  EXPECT_FALSE(Helper::InvokeFromAssembly("Other", "ConstantsWriter", "Generate"));
  EXPECT_EQ(calls, 101);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Helper.InvokeFromAssembly: no type Tools.Brush in game"));
}
