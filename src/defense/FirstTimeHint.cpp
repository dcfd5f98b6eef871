/*
 * Leads a new player through three steps (carry a bomb, load a cannon, pay for a zone) with a
 * floating arrow and a line of text. A frame first checks whether the current step is done, then
 * picks a target for the step that results, then shows and places the arrow. The step reached is
 * stored in Prefs, so a later run resumes there, and once Done is reached the updates return at
 * once. The lists of shelves, cannons and zones are refreshed only every kRescanFrames frames and
 * hold references that may have gone empty in between.
 */
#include "defense/FirstTimeHint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "defense/BombCollectible.h"
#include "defense/Canon.h"
#include "economy/UIManager.h"
#include "economy/Unlockable.h"
#include "framework/GameController.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"
#include "player/ResourceManager.h"
#include "player/ShelfType.h"
#include "player/Stacker.h"

namespace {
constexpr float kTwoPi = 6.28318531f;

bool Shown(const engine::Component& component) { return component.sceneObject().activeInHierarchy(); }

Stacker* PlayerStack() {
  PlayerController* player = PlayerController::Instance();
  return player ? player->_Stacker.get() : nullptr;
}

// The floor point under the middle of a trigger volume, or the owner's position without one.
engine::Vec3 Foot(const engine::Ref<engine::Collider>& volume, const engine::Component& owner) {
  if (const engine::Collider* collider = volume.get(); collider && collider->enabled()) {
    const engine::Bounds3 box = collider->bounds();
    // The middle across and the bottom in height: a box centred at (4, 1, 6) and 2 high gives (4,
    // 0, 6).
    return {box.center.x, box.min().y, box.center.z};
  }
  return owner.node().position();
}
}  // namespace

void FirstTimeHint::Describe(engine::reflect::TypeBuilder<FirstTimeHint>& type) {
  type.Field("arrow", &FirstTimeHint::arrow)
      .Field("line", &FirstTimeHint::line)
      .Field("lineBox", &FirstTimeHint::lineBox)
      .Field("arrowHeight", &FirstTimeHint::arrowHeight)
      .Field("shelfText", &FirstTimeHint::shelfText)
      .Field("cannonText", &FirstTimeHint::cannonText)
      .Field("zoneText", &FirstTimeHint::zoneText);
}

void FirstTimeHint::OnStart() {
  const int stored = engine::Prefs::GetInt(kStepKey, 0);
  // A stored number outside the steps is pulled to the nearest end: below 0 gives the first step,
  // beyond Done gives Done.
  step_ = static_cast<Step>(std::clamp(stored, 0, static_cast<int>(Step::Done)));
  if (step_ == Step::Done) return Finish();
  Rescan();
  if (line) line->SetText(step_ == Step::Shelf ? shelfText : step_ == Step::Cannon ? cannonText : zoneText);
  // Runs once straight away so that arrow and line are right from the start instead of keeping the
  // state the level gave them.
  OnUpdate();
}

void FirstTimeHint::OnUpdate() {
  if (step_ == Step::Done) return;
  // Nothing to do once the level's result is in: the result screen has the word.
  if (GameController::IsGameOver) return Show(false, false);
  if (--framesToRescan_ <= 0) Rescan();
  while (step_ != Step::Done && StepDone()) Advance();
  if (step_ == Step::Done) return;
  pointing_ = FindTarget(target_);
  // The zone's line waits for the money to buy with; the other lines show from the start.
  const bool lineShown = step_ != Step::Zone || pointing_;
  Show(pointing_, lineShown);
  if (pointing_) PlaceArrow();
}

void FirstTimeHint::Rescan() {
  framesToRescan_ = kRescanFrames;
  engine::Scene& scene = sceneObject().scene();
  shelves_.clear();
  scene.FindObjectsOfType(foundShelves_);
  for (ResourceManager* shelf : foundShelves_)
    if (shelf->_ShelfType == ShelfType::Bomb) shelves_.emplace_back(shelf);
  // Unlike shelves and zones, known cannons are kept and only destroyed ones dropped. Their
  // remembered loads must outlive the rescan, which runs before StepDone: taking them afresh would
  // swallow a delivery made since the last frame. A cannon seen for the first time starts from its
  // present load.
  scene.FindObjectsOfType(foundCannons_);
  std::erase_if(cannons_, [](const SeenCannon& seen) { return !seen.cannon; });
  for (Canon* cannon : foundCannons_)
    if (std::none_of(cannons_.begin(), cannons_.end(), [&](const SeenCannon& seen) { return seen.cannon == cannon; }))
      cannons_.push_back({engine::Ref<Canon>(cannon), cannon->_BombCollectibles.size()});
  zones_.clear();
  scene.FindObjectsOfType(foundZones_);
  for (Unlockable* zone : foundZones_) zones_.emplace_back(zone);
}

bool FirstTimeHint::StepDone() {
  switch (step_) {
    case Step::Shelf: {
      const Stacker* stack = PlayerStack();
      if (!stack) return false;
      return std::any_of(stack->_collectibles.begin(), stack->_collectibles.end(), [](const engine::Ref<Collectible>& item) {
        return dynamic_cast<const BombCollectible*>(item.get()) != nullptr;
      });
    }
    case Step::Cannon: {
      bool delivered = false;
      for (SeenCannon& seen : cannons_) {
        const Canon* cannon = seen.cannon.get();
        if (!cannon) continue;
        const std::size_t load = cannon->_BombCollectibles.size();
        // The remembered load follows drops as well as rises: going from 3 to 2 remembers 2, so a
        // return to 3 counts as a delivery. The loop does not stop at the first hit, which keeps
        // the other cannons up to date too.
        delivered |= load > seen.load;
        seen.load = load;
      }
      return delivered;
    }
    case Step::Zone: {
      const Unlockable* zone = zone_.get();
      // A part payment is enough: with 50 left when the zone was picked, 49 left ends the step.
      // Before FindTarget has picked a zone there is nothing to compare with, so the step stays
      // open.
      return zone && (zone->IsUnlocked() || zone->PriceLeft() < zonePrice_);
    }
    case Step::Done:
      return true;
  }
  return true;
}

void FirstTimeHint::Advance() {
  step_ = static_cast<Step>(static_cast<int>(step_) + 1);
  engine::Prefs::SetInt(kStepKey, static_cast<int>(step_));
  zone_.reset();
  if (step_ == Step::Done) return Finish();
  // Bombs loaded before this step must not count, so the loads are taken anew here. StepDone then
  // finds no rise in the same frame, and the loop in OnUpdate stops.
  if (step_ == Step::Cannon)
    for (SeenCannon& seen : cannons_)
      if (const Canon* cannon = seen.cannon.get()) seen.load = cannon->_BombCollectibles.size();
  if (line) line->SetText(step_ == Step::Cannon ? cannonText : zoneText);
}

void FirstTimeHint::Finish() {
  step_ = Step::Done;
  pointing_ = false;
  Show(false, false);
  shelves_.clear();
  cannons_.clear();
  zones_.clear();
}

// Writes `at` only when it returns true. Shelves and cannons compete by distance from the player,
// or from the world origin without one: at 6 and 4 units away, the second wins, and on a tie the
// first found stays.
bool FirstTimeHint::FindTarget(engine::Vec3& at) {
  const PlayerController* player = PlayerController::Instance();
  const engine::Vec3 from = player ? player->node().position() : engine::Vec3(0.0f);
  float best = std::numeric_limits<float>::max();
  bool found = false;
  const auto consider = [&](const engine::Vec3& point) {
    const float distance = glm::length(point - from);
    if (distance < best) {
      best = distance;
      at = point;
      found = true;
    }
  };
  switch (step_) {
    case Step::Shelf:
      for (const auto& ref : shelves_)
        if (const ResourceManager* shelf = ref.get(); shelf && Shown(*shelf)) consider(Foot(shelf->_Collider, *shelf));
      return found;
    case Step::Cannon:
      for (const SeenCannon& seen : cannons_)
        if (const Canon* cannon = seen.cannon.get(); cannon && Shown(*cannon) && cannon->isUnlock())
          consider(Foot(cannon->puttingTrigger, *cannon));
      return found;
    case Step::Zone: {
      const UIManager* wallet = UIManager::Instance();
      if (!wallet || wallet->money <= 0) return false;
      // The price is noted only when a zone is picked, as the mark StepDone measures payments
      // against. StepDone runs earlier in the frame, so a purchase is noticed before the zone can
      // be dropped here.
      if (const Unlockable* zone = zone_.get(); !zone || !zone->IsOffered()) {
        // The first zone on offer, in the level's order; kept until it is bought or taken away.
        zone_.reset();
        for (const auto& ref : zones_)
          if (Unlockable* candidate = ref.get(); candidate && candidate->IsOffered()) {
            zone_ = ref;
            zonePrice_ = candidate->PriceLeft();
            break;
          }
      }
      const Unlockable* zone = zone_.get();
      if (!zone) return false;
      const engine::Vec3 pad = zone->PadPosition();
      // Stands over the pad but at the height of the zone's own node.
      at = {pad.x, zone->node().position().y, pad.z};
      return true;
    }
    case Step::Done:
      return false;
  }
  return false;
}

// Switches an object only when its own flag differs, since this runs every frame. Without a
// lineBox the text's own node is switched instead.
void FirstTimeHint::Show(bool arrowShown, bool lineShown) {
  if (engine::Node* node = arrow.get(); node && node->sceneObject().activeSelf() != arrowShown)
    node->sceneObject().SetActive(arrowShown);
  engine::Node* box = lineBox.get();
  if (!box && line) box = &line->node();
  if (box && box->sceneObject().activeSelf() != lineShown) box->sceneObject().SetActive(lineShown);
}

void FirstTimeHint::PlaceArrow() {
  engine::Node* node = arrow.get();
  if (!node) return;
  const float t = engine::Time::time();
  // The sine is shifted from -1..1 to 0..1, so the bob runs from 0 to kBobHeight and is added on
  // top of arrowHeight: half of it at time 0, all of it a quarter period later.
  const float bob = kBobHeight * 0.5f * (1.0f + std::sin(kTwoPi * t / kBobPeriod));
  node->SetPosition(target_ + engine::Vec3(0.0f, arrowHeight + bob, 0.0f));
  // The angle is wrapped to one turn, 400 degrees becoming 40, so it stays small however long the
  // game runs.
  node->SetRotation(engine::Euler(0.0f, std::fmod(t * kSpinSpeed, 360.0f), 0.0f));
}
