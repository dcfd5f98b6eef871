/*
 * Exercises reflection from a type's Describe through to values read and written. Describe
 * registers fields on a TypeBuilder, Write turns a value into Data, and Read fills a value from
 * Data while a ReadContext carries the mode, the file name for messages, the error and the scene
 * references still to be resolved. Small sample types supply the fields, and tables of inputs pin
 * the exact fault texts. Authored mode is the stricter one: it rejects unknown keys and very large
 * numbers that Record mode accepts. The last tests use a scene component to cover deferred
 * references and operations bound to an argument.
 */
#include "platform/reflect/Type.h"

#include <gtest/gtest.h>

#include "platform/reflect/JsonText.h"
#include "platform/scene/CallbackList.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace engine::reflect;

namespace {
// Angry is 3 and not 1, so a test can tell the enum's value from its position in the names table.
enum class Mode { Calm = 0, Angry = 3 };

struct Inner {
  float speed = 1.5f;
  std::vector<int> steps;
  static void Describe(TypeBuilder<Inner>& t) { t.Field("speed", &Inner::speed).Field("steps", &Inner::steps); }
  bool operator==(const Inner&) const = default;
};

// The initialisers are part of what is tested: a key absent from the data must leave its member as
// set here, as with name and "zone".
struct Sample {
  int price = 250;
  bool isUnlock = false;
  std::string name = "zone";
  Mode mode = Mode::Calm;
  Vec3 offset{0, 1, 0};
  Color tint = Color::White();
  std::vector<Inner> inner;
  std::optional<double> bonus;
  static void Describe(TypeBuilder<Sample>& t) {
    // The order of these calls is the order of keys that Write produces, and the round-trip test
    // lists the same eight names. A new, renamed or moved field needs that list changed too.
    t.Field("price", &Sample::price)
        .Field("isUnlock", &Sample::isUnlock)
        .Field("name", &Sample::name)
        .Field("mode", &Sample::mode)
        .Field("offset", &Sample::offset)
        .Field("tint", &Sample::tint)
        .Field("inner", &Sample::inner)
        .Field("bonus", &Sample::bonus);
  }
  // Compares all members, so a member holding a non-default value but left out of Describe would
  // make the round trip fail.
  bool operator==(const Sample&) const = default;
};
// Four fields declare a range. The other three declare none, which brings out the limits that
// apply by default in either mode.
struct Bounded {
  int count = 1;
  float delay = 0.0f;
  std::optional<float> share;
  std::vector<int> sizes;
  float free = 0.0f;
  Vec3 offset{};
  Color tint = Color::White();
  static void Describe(TypeBuilder<Bounded>& t) {
    // The range on sizes applies to its elements, not to its length: [3, 0] fails at /sizes/1
    // because 0 is below 1.
    t.Field("count", &Bounded::count, {0, 100})
        .Field("delay", &Bounded::delay, {0, 3600})
        .Field("share", &Bounded::share, {0, 1})
        .Field("sizes", &Bounded::sizes, {1, 9})
        .Field("free", &Bounded::free)
        .Field("offset", &Bounded::offset)
        .Field("tint", &Bounded::tint);
  }
};
}  // namespace

// Stands outside the anonymous namespace because a specialisation must be declared in a namespace
// that encloses its template. The order of the pairs shows in fault texts, as in "expected one of
// Calm, Angry".
template <>
struct engine::reflect::EnumNames<Mode> {
  static constexpr std::array<std::pair<const char*, Mode>, 2> values{{{"Calm", Mode::Calm}, {"Angry", Mode::Angry}}};
};

TEST(Reflect, WritesFieldsInDeclarationOrderAndReadsThemBack) {
  Sample s;
  s.price = 12;
  s.mode = Mode::Angry;
  // The second element has no steps, so an empty nested list makes the round trip as well. The
  // fractions used here are exact in binary, which lets the test compare with == and no tolerance.
  s.inner = {{2.0f, {1, 2}}, {0.25f, {}}};
  s.bonus = 0.5;
  const Data data = Write(s);
  std::vector<std::string> keys;
  for (const auto& [key, value] : data.members()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"price", "isUnlock", "name", "mode", "offset", "tint", "inner", "bonus"}));
  EXPECT_EQ(data.Find("mode")->asInt(), 3) << "records keep enums as numbers";

  Sample back;
  ReadContext context(ReadMode::Record, "sample.txt");
  ASSERT_TRUE(Read(data, back, context)) << context.error()->Text();
  EXPECT_EQ(back, s);
}

TEST(Reflect, MissingFieldsKeepDefaultsAndRecordsIgnoreUnknownKeys) {
  Data data = Data::MakeObject();
  data.Set("price", Data(7));
  // The one key that Sample does not describe. The same data goes through both modes, so the mode
  // alone decides whether it is a fault.
  data.Set("somethingElse", Data("ignored"));
  Sample back;
  ReadContext record(ReadMode::Record, "zone.txt");
  ASSERT_TRUE(Read(data, back, record));
  EXPECT_EQ(back.price, 7);
  EXPECT_EQ(back.name, "zone");

  ReadContext authored(ReadMode::Authored, "Game.scene.json");
  Sample strict;
  EXPECT_FALSE(Read(data, strict, authored));
  EXPECT_EQ(authored.error()->Text(), "Game.scene.json: /somethingElse: unknown field of (anonymous namespace)::Sample");
}

TEST(Reflect, FaultsNameTheJsonPathAndWhatWasFound) {
  struct Case {
    const char* field;
    Data value;
    const char* message;
  };
  // The first element is an empty object, which reads without fault because missing fields keep
  // their defaults. The fault therefore belongs to the second element, and its path has the
  // zero-based index 1.
  auto nested = [] {
    Data inner = Data::MakeObject();
    inner.Set("speed", Data("fast"));
    Data list = Data::MakeArray();
    list.Push(Data::MakeObject());
    list.Push(inner);
    return list;
  };
  // The shift is done in 64 bits because 1 << 40 does not fit an int; its result, 1099511627776,
  // is a whole number but too large for the field. "#12345" has five digits, where six or eight
  // are accepted.
  const Case cases[] = {
      {"price", Data("ten"), "/price: expected an integer, got \"ten\""},
      {"price", Data(2.5), "/price: expected an integer, got 2.5"},
      {"price", Data(std::int64_t{1} << 40), "/price: expected an integer from -2147483648 to 2147483647, got 1099511627776"},
      {"isUnlock", Data(1), "/isUnlock: expected a boolean, got 1"},
      {"mode", Data("Sleepy"), "/mode: expected one of Calm, Angry, got \"Sleepy\""},
      {"offset", Data("up"), "/offset: expected a vector [x, y, z], got \"up\""},
      {"tint", Data("#12345"), "/tint: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"#12345\""},
      {"inner", nested(), "/inner/1/speed: expected a number, got \"fast\""},
  };
  for (const Case& k : cases) {
    // A fresh object with a single field keeps the cases apart: nothing else in it can be the
    // source of the fault.
    Data data = Data::MakeObject();
    data.Set(k.field, k.value);
    Sample s;
    ReadContext context(ReadMode::Authored, "f.json");
    EXPECT_FALSE(Read(data, s, context));
    ASSERT_TRUE(context.error());
    EXPECT_EQ(context.error()->Text(), std::string("f.json: ") + k.message);
  }
}

// A number past what a designer could mean (a wave that waits 3e38 s, a component that reads as
// infinity) fails at its path instead of loading and misbehaving later.
TEST(Reflect, NumbersOutsideTheirRangesFailAtTheirPath) {
  // Limits are inclusive: 100, 3600, 0, 1 and 9 all pass in the first case. Declared ranges hold
  // in both modes, so -1 fails even for a record. Without a declared range, Authored allows
  // -1000000 to 1000000, while Record needs just a value that fits a float: 2e6 passes there and
  // 1e39 does not, the largest float being about 3.4e38. 3e38 does fit a float, so it is the range
  // on delay that stops it.
  const struct {
    const char* json;
    ReadMode mode;
    const char* fault;  // empty: the read succeeds
  } cases[] = {
      {R"({"count": 100, "delay": 3600, "share": 0, "sizes": [1, 9], "free": -1e6})", ReadMode::Authored, ""},
      {R"({"share": null})", ReadMode::Authored, ""},
      {R"({"count": 101})", ReadMode::Authored, "/count: expected an integer from 0 to 100, got 101"},
      {R"({"count": -1})", ReadMode::Record, "/count: expected an integer from 0 to 100, got -1"},
      {R"({"delay": 3e38})", ReadMode::Authored, "/delay: expected a number from 0 to 3600, got 3e+38"},
      {R"({"share": 1.5})", ReadMode::Authored, "/share: expected a number from 0 to 1, got 1.5"},
      {R"({"sizes": [3, 0]})", ReadMode::Authored, "/sizes/1: expected an integer from 1 to 9, got 0"},
      {R"({"free": 2e6})", ReadMode::Authored, "/free: expected a number from -1000000 to 1000000, got 2e+06"},
      {R"({"free": 2e6})", ReadMode::Record, ""},
      {R"({"offset": [0, 1e39, 0]})", ReadMode::Record, "/offset/1: expected a number within the range of a float"},
      {R"({"offset": {"z": -1e39}})", ReadMode::Record, "/offset/z: expected a number within the range of a float"},
      {R"({"offset": [0, 2e6, 0]})", ReadMode::Authored, "/offset/1: expected a number from -1000000 to 1000000"},
      {R"({"tint": [1, 1, 1, 1e39]})", ReadMode::Record, "/tint/3: expected a number within the range of a float"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    const auto data = json::Parse(c.json, false, &error);
    ASSERT_TRUE(data) << error;
    Bounded value;
    ReadContext context(c.mode, "f.json");
    // The result is left unused because the context reports the same outcome through failed(),
    // which the branches below check.
    Read(*data, value, context);
    if (*c.fault == '\0') {
      EXPECT_FALSE(context.failed()) << context.error()->Text();
    } else {
      ASSERT_TRUE(context.failed());
      // rfind with position 0 matches at the start of the text or not at all, so this is a prefix
      // test. It lets a table entry stop before the value found, as the /offset and /tint entries
      // do.
      EXPECT_EQ(context.error()->Text().rfind(std::string("f.json: ") + c.fault, 0), 0u) << context.error()->Text();
    }
  }
}

TEST(Reflect, AuthoredFilesMayUseShortForms) {
  Data data = Data::MakeObject();
  Data offset = Data::MakeArray();
  for (float v : {1.0f, 2.0f, 3.0f}) offset.Push(Data(v));
  data.Set("offset", offset);
  // The last two digits are alpha: hex 80 is 128, so alpha is 128 / 255, about 0.502, and needs a
  // tolerance. FF gives red exactly 1.
  data.Set("tint", Data("#FF000080"));
  data.Set("mode", Data("Angry"));
  Sample s;
  ReadContext context(ReadMode::Authored, "f.json");
  ASSERT_TRUE(Read(data, s, context));
  EXPECT_EQ(s.offset, Vec3(1, 2, 3));
  EXPECT_EQ(s.tint.r, 1.0f);
  EXPECT_NEAR(s.tint.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(s.mode, Mode::Angry);
}

namespace {
// knocks is not described as a field; it is there to count calls to Knock.
struct Door : Component {
  bool open = false;
  int knocks = 0;
  Ref<SceneObject> partner;
  Ref<Door> other;
  NodeRef hinge;
  void Open() { open = true; }
  void Knock(int n) { knocks += n; }
  static void Describe(TypeBuilder<Door>& t) {
    t.Field("open", &Door::open).Field("partner", &Door::partner).Field("other", &Door::other).Field("hinge", &Door::hinge);
    // "Open" the method and "open" the property differ by case alone, so lookups by name must
    // respect case. Knock has to stay second, since a test below reaches it as operations()[1].
    t.Operation("Open", &Door::Open).Operation("Knock", &Door::Knock).Property("open", &Door::open);
  }
};
}  // namespace

TEST(Reflect, SceneReferencesAreDeferredUntilResolved) {
  World world;
  SceneObject& a = world.scene().CreateObject("a");
  Door& door = a.AddComponent<Door>();
  SceneObject& b = world.scene().CreateObject("b");
  Door& otherDoor = b.AddComponent<Door>();

  Data data = Data::MakeObject();
  // Both references name the same object, but the type of the Ref decides the result: partner
  // becomes the object b, other becomes the Door on it.
  data.Set("partner", Data("b"));
  data.Set("other", Data("b"));
  data.Set("hinge", Data("a"));
  ReadContext context(ReadMode::Authored, "s.json");
  ASSERT_TRUE(Read(TypeOf<Door>(), data, &door, context));
  EXPECT_FALSE(door.partner);
  ASSERT_EQ(context.pendingRefs().size(), 3u);
  EXPECT_EQ(context.pendingRefs()[0].jsonPath, "/partner");
  // Read records a path and an assign callback for each reference instead of looking it up. The
  // caller finds the objects once they exist; until then partner stays empty, as checked above.
  for (auto& pending : context.pendingRefs()) pending.assign(world.scene().Find(pending.path));
  EXPECT_EQ(door.partner.get(), &b);
  EXPECT_EQ(door.other.get(), &otherDoor);
  EXPECT_EQ(door.hinge.get(), &a.node());
  EXPECT_EQ(Write(TypeOf<Door>(), &door).Find("partner")->asString(), "b");
}

TEST(Reflect, OperationsBindTheirArgument) {
  World world;
  Door& door = world.scene().CreateObject("door").AddComponent<Door>();
  TypeBuilder<Door> builder;
  Door::Describe(builder);
  ReadContext context(ReadMode::Authored, "s.json");
  std::function<void()> knock, open, setClosed;
  for (auto& op : builder.operations()) {
    // The argument is converted and stored at bind time, so the resulting function takes none. Two
    // calls with 3 bring knocks to 6.
    if (op.name == "Knock") knock = op.bind(&door, Data(3), context);
    if (op.name == "Open") open = op.bind(&door, Data(), context);
    if (op.name == "open" && op.arg == ArgKind::Bool) setClosed = op.bind(&door, Data(false), context);
  }
  ASSERT_TRUE(knock && open && setClosed);
  knock();
  knock();
  // Opening comes before closing because a door starts closed, and setClosed would otherwise have
  // no visible effect.
  open();
  EXPECT_EQ(door.knocks, 6);
  EXPECT_TRUE(door.open);
  setClosed();
  EXPECT_FALSE(door.open);
  // A failed conversion gives an empty std::function, which tests as false, and leaves the reason
  // in the context. Callers must test the result before calling it, as invoking an empty one
  // throws.
  EXPECT_FALSE(builder.operations()[1].bind(&door, Data("three"), context)) << "a bad argument binds nothing";
  EXPECT_EQ(context.error()->message, "expected an integer, got \"three\"");
}
