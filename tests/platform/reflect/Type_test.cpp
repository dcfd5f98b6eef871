/*
 * Checks how described structs are written to Data and read back. A static Describe lists the
 * fields on a TypeBuilder; Write and Read follow that list, and a ReadContext carries the mode,
 * the file name, the first fault and the scene references still to be resolved. Record mode
 * ignores unknown keys, while Authored mode rejects them. References and operations take a second
 * step after reading or binding: the caller assigns each pending reference, or calls the bound
 * function.
 */
#include "platform/reflect/Type.h"

#include <gtest/gtest.h>

#include "platform/scene/CallbackList.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace engine::reflect;

namespace {
// The gap between 0 and 3 separates value from position: Angry is entry 1 of the name table but
// must be written as 3.
enum class Mode { Calm = 0, Angry = 3 };

struct Inner {
  float speed = 1.5f;
  std::vector<int> steps;
  static void Describe(TypeBuilder<Inner>& t) { t.Field("speed", &Inner::speed).Field("steps", &Inner::steps); }
  bool operator==(const Inner&) const = default;
};

// One field for each kind of value under test. Most defaults are neither zero nor empty, so a
// field that was reset instead of left alone shows up in a comparison.
struct Sample {
  int price = 250;
  bool isUnlock = false;
  std::string name = "zone";
  Mode mode = Mode::Calm;
  Vec3 offset{0, 1, 0};
  Color tint = Color::White();
  std::vector<Inner> inner;
  std::optional<double> bonus;
  // The order of the Field calls is the order of the keys in the written data, which the first
  // test compares exactly.
  static void Describe(TypeBuilder<Sample>& t) {
    t.Field("price", &Sample::price)
        .Field("isUnlock", &Sample::isUnlock)
        .Field("name", &Sample::name)
        .Field("mode", &Sample::mode)
        .Field("offset", &Sample::offset)
        .Field("tint", &Sample::tint)
        .Field("inner", &Sample::inner)
        .Field("bonus", &Sample::bonus);
  }
  bool operator==(const Sample&) const = default;
};
}  // namespace

// A specialisation must stand in a namespace that encloses engine::reflect, so it cannot go inside
// the anonymous namespace with Mode itself.
template <>
struct engine::reflect::EnumNames<Mode> {
  // The order here is also the order in which a fault lists the accepted names: "expected one of
  // Calm, Angry".
  static constexpr std::array<std::pair<const char*, Mode>, 2> values{{{"Calm", Mode::Calm}, {"Angry", Mode::Angry}}};
};

TEST(Reflect, WritesFieldsInDeclarationOrderAndReadsThemBack) {
  Sample s;
  s.price = 12;
  s.mode = Mode::Angry;
  // The second element has no steps, so an empty list inside a list makes the round trip too. The
  // fractions used are exact in binary, which lets the test compare with == and no tolerance.
  s.inner = {{2.0f, {1, 2}}, {0.25f, {}}};
  s.bonus = 0.5;
  const Data data = Write(s);
  std::vector<std::string> keys;
  for (const auto& [key, value] : data.members()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"price", "isUnlock", "name", "mode", "offset", "tint", "inner", "bonus"}));
  EXPECT_EQ(data.Find("mode")->asInt(), 3) << "records keep enums as numbers";

  Sample back;
  ReadContext context(ReadMode::Record, "sample.txt");
  // The streamed text is evaluated only when the assertion fails, so error() is not dereferenced
  // after a successful read.
  ASSERT_TRUE(Read(data, back, context)) << context.error()->Text();
  EXPECT_EQ(back, s);
}

TEST(Reflect, MissingFieldsKeepDefaultsAndRecordsIgnoreUnknownKeys) {
  Data data = Data::MakeObject();
  data.Set("price", Data(7));
  data.Set("somethingElse", Data("ignored"));
  Sample back;
  ReadContext record(ReadMode::Record, "zone.txt");
  ASSERT_TRUE(Read(data, back, record));
  EXPECT_EQ(back.price, 7);
  EXPECT_EQ(back.name, "zone");

  // The same data that passed as a record must fail here, on the unknown key alone.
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
  // The first element is an empty object, which is valid because missing fields keep their
  // defaults. The fault therefore lies in the second, and the path must say /inner/1/speed.
  auto nested = [] {
    Data inner = Data::MakeObject();
    inner.Set("speed", Data("fast"));
    Data list = Data::MakeArray();
    list.Push(Data::MakeObject());
    list.Push(inner);
    return list;
  };
  // Each row sets a single field. 1 << 40 is a whole number but too large for an int, so it gets
  // the range message, and "#12345" has five digits where six or eight are needed.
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
    Data data = Data::MakeObject();
    data.Set(k.field, k.value);
    Sample s;
    // A fresh context for each case keeps the fault of one row from being seen in the next.
    ReadContext context(ReadMode::Authored, "f.json");
    EXPECT_FALSE(Read(data, s, context));
    ASSERT_TRUE(context.error());
    EXPECT_EQ(context.error()->Text(), std::string("f.json: ") + k.message);
  }
}

TEST(Reflect, AuthoredFilesMayUseShortForms) {
  Data data = Data::MakeObject();
  Data offset = Data::MakeArray();
  for (float v : {1.0f, 2.0f, 3.0f}) offset.Push(Data(v));
  data.Set("offset", offset);
  // The last two digits are alpha: 80 in hex is 128, so alpha becomes 128 / 255, about 0.502. FF
  // gives exactly 1 for red.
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
// Has the three kinds of scene reference: to an object, to a component and to a node. The name
// "open" is both a field and a property, and differs from the operation "Open" only in case.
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
    // The last test picks Knock by its index 1, so keep it second.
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
  data.Set("partner", Data("b"));
  // The same path "b" serves two fields: partner takes the object, while other takes the Door
  // component found on it.
  data.Set("other", Data("b"));
  data.Set("hinge", Data("a"));
  ReadContext context(ReadMode::Authored, "s.json");
  ASSERT_TRUE(Read(TypeOf<Door>(), data, &door, context));
  EXPECT_FALSE(door.partner);
  ASSERT_EQ(context.pendingRefs().size(), 3u);
  EXPECT_EQ(context.pendingRefs()[0].jsonPath, "/partner");
  // Reading only records the paths, since a file may name objects that do not exist yet. The
  // caller finds each object and hands it to assign, which fills the field of door.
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
    if (op.name == "Knock") knock = op.bind(&door, Data(3), context);
    if (op.name == "Open") open = op.bind(&door, Data(), context);
    // The check of arg makes sure that the property was described as taking a boolean, as its
    // member's type implies.
    if (op.name == "open" && op.arg == ArgKind::Bool) setClosed = op.bind(&door, Data(false), context);
  }
  ASSERT_TRUE(knock && open && setClosed);
  knock();
  // The bound argument is kept and used again on each call: 0 + 3 + 3 = 6.
  knock();
  open();
  EXPECT_EQ(door.knocks, 6);
  EXPECT_TRUE(door.open);
  setClosed();
  EXPECT_FALSE(door.open);
  // Index 1 is Knock. The fault goes into the context that the earlier successful binds shared,
  // and an empty function comes back.
  EXPECT_FALSE(builder.operations()[1].bind(&door, Data("three"), context)) << "a bad argument binds nothing";
  EXPECT_EQ(context.error()->message, "expected an integer, got \"three\"");
}
