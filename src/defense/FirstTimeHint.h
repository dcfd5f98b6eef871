#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/PlayerPrefsKey.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"

namespace engine {
class Text;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

class Canon;
class ResourceManager;
class Unlockable;

// The first play's guide: a bobbing arrow over the next thing to do and a short line on the HUD.
// Walk to the shelf until the stack holds a bomb; carry the bombs to the cannon until it takes
// one; once the wallet has money, stand on the first zone on offer until money flows into it.
// Each step ends when it is done and the guide is gone for good after the last; the step reached
// is stored, so a fresh data folder starts it and a finished one never shows it again.
// It only draws: it takes no input and has no collider, so nobody who plays is held up by it.
class FirstTimeHint : public engine::Component {
 public:
  enum class Step : std::int32_t { Shelf = 0, Cannon = 1, Zone = 2, Done = 3 };

  static constexpr std::string_view kStepKey = KORVEL::PlayerPrefsKey::HintStep;
  static constexpr float kBobHeight = 0.3f;    // metres up and down
  static constexpr float kBobPeriod = 0.9f;    // seconds per bob
  static constexpr float kSpinSpeed = 90.0f;   // degrees per second about the vertical
  static constexpr int kRescanFrames = 30;     // the targets are looked up again this often

  static void Describe(engine::reflect::TypeBuilder<FirstTimeHint>& type);

  Step step() const { return step_; }
  // Where the arrow points now, when it shows.
  bool pointing() const { return pointing_; }
  engine::Vec3 target() const { return target_; }

  // The arrow (pointing down at what it hovers over) and the HUD line with its backing.
  engine::NodeRef arrow;
  engine::Ref<engine::Text> line;
  engine::NodeRef lineBox;
  float arrowHeight = 2.8f;  // the arrow's middle over the target's floor point; the tip hangs 0.9 m lower
  std::string shelfText = "WALK TO THE SHELF";
  std::string cannonText = "CARRY THE BOMBS TO THE CANNON";
  std::string zoneText = "STAND ON THE ZONE TO BUY IT";

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  void Rescan();
  // True once the step's task is done.
  bool StepDone();
  void Advance();
  void Finish();
  // Where the current step points, if anywhere.
  bool FindTarget(engine::Vec3& at);
  void Show(bool arrowShown, bool lineShown);
  void PlaceArrow();

  Step step_ = Step::Shelf;
  bool pointing_ = false;
  engine::Vec3 target_{0.0f};
  int framesToRescan_ = 0;
  std::vector<engine::Ref<ResourceManager>> shelves_;
  struct SeenCannon {
    engine::Ref<Canon> cannon;
    std::size_t load = 0;  // the bombs it held when last looked at
  };
  std::vector<SeenCannon> cannons_;
  std::vector<engine::Ref<Unlockable>> zones_;
  engine::Ref<Unlockable> zone_;  // the zone pointed at
  int zonePrice_ = 0;             // its price left when it was picked
  std::vector<ResourceManager*> foundShelves_;
  std::vector<Canon*> foundCannons_;
  std::vector<Unlockable*> foundZones_;
};
