// Any bytes, loaded as a scene file into a fresh world through the real loader (with the asset
// folder's prefabs and assets, and every engine and game type, behind it), then run for a few
// frames. Faults of the file must
// come back as load failures, never as crashes or leaks.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "framework/GameIdentity.h"
#include "platform/app/EngineTypes.h"
#include "platform/app/World.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/CallbackList.h"
#include "platform/scene/NodeRef.h"
#include "platform/storage/DataFolder.h"

namespace {

enum class Mood { Calm, Angry };

struct Tuning : engine::Asset {
  float value = 1.0f;
  engine::Ref<Tuning> next;
  static void Describe(engine::reflect::TypeBuilder<Tuning>& t) {
    t.Field("value", &Tuning::value).Field("next", &Tuning::next);
  }
};

struct Hinge {
  engine::NodeRef pivot;
  float angle = 0.0f;
  std::optional<engine::Vec3> axis;
  static void Describe(engine::reflect::TypeBuilder<Hinge>& t) {
    t.Field("pivot", &Hinge::pivot).Field("angle", &Hinge::angle).Field("axis", &Hinge::axis);
  }
};

// A field of every kind, and operations that change the scene while a callback list runs.
struct Door : engine::Component {
  bool open = false;
  int knocks = 0;
  std::string label;
  Mood mood = Mood::Calm;
  engine::Quat turn{1, 0, 0, 0};
  engine::Color tint = engine::Color::White();
  std::map<std::string, float> weights;
  engine::Ref<engine::SceneObject> partner;
  engine::Ref<Door> other;
  engine::NodeRef handle;
  std::vector<engine::Ref<Door>> doors;
  Hinge hinge;
  std::vector<std::optional<Hinge>> hinges;
  engine::Ref<Tuning> tuning;
  engine::CallbackList onOpen;
  std::vector<std::optional<engine::CallbackList>> events;

  void Open() { open = true; }
  void Knock(int n) { knocks += n; }
  void Greet(Door& visitor) { visitor.knocks += 1; }
  void Vanish() { scene().Destroy(sceneObject()); }
  void OnStart() override {
    onOpen.Invoke();
    for (const auto& list : events)
      if (list) list->Invoke();
  }

  static void Describe(engine::reflect::TypeBuilder<Door>& t) {
    t.Field("open", &Door::open)
        .Field("knocks", &Door::knocks)
        .Field("label", &Door::label)
        .Field("mood", &Door::mood)
        .Field("turn", &Door::turn)
        .Field("tint", &Door::tint)
        .Field("weights", &Door::weights)
        .Field("partner", &Door::partner)
        .Field("other", &Door::other)
        .Field("handle", &Door::handle)
        .Field("doors", &Door::doors)
        .Field("hinge", &Door::hinge)
        .Field("hinges", &Door::hinges)
        .Field("tuning", &Door::tuning)
        .Field("onOpen", &Door::onOpen)
        .Field("events", &Door::events);
    t.Operation("Open", &Door::Open)
        .Operation("Knock", &Door::Knock)
        .Operation("Greet", &Door::Greet)
        .Operation("Vanish", &Door::Vanish)
        .Property("label", &Door::label);
  }
};

struct Lamp : engine::Component {
  float brightness = 0.5f;
  static void Describe(engine::reflect::TypeBuilder<Lamp>& t) { t.Field("brightness", &Lamp::brightness); }
};

bool RegisterTypes() {
  using engine::reflect::TypeRegistry;
  engine::reflect::RegisterEngineTypes();
  RegisterGameTypes();
  engine::DataFolder::SetIdentity(KORVEL::GameIdentity());  // what loaded scenes store goes where the game's would
  TypeRegistry::RegisterComponent<Door>("Door");
  TypeRegistry::RegisterComponent<Lamp>("Lamp");
  TypeRegistry::RegisterAsset<Tuning>("Tuning");
  return true;
}

}  // namespace

template <>
struct engine::reflect::EnumNames<Mood> {
  static constexpr std::array<std::pair<const char*, Mood>, 2> values{{{"Calm", Mood::Calm}, {"Angry", Mood::Angry}}};
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = RegisterTypes();
  (void)registered;
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    engine::World world;
    world.RegisterScene("Fuzz", [&text](engine::Scene& scene) {
      engine::reflect::ReadError error;
      if (!engine::reflect::SceneLoader::LoadText(scene, text, "scenes/Fuzz.scene.json", &error))
        throw engine::SceneBuildError(error.Text());
    });
    if (world.LoadSceneNow("Fuzz")) world.StepFrames(2, 1.0f / 60.0f);
  }
  // Every input starts from the files, not from what an earlier one loaded.
  engine::reflect::AssetDatabase::Reset();
  return 0;
}
