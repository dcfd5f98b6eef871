/*
 * Keeps a walkable surface, and the agent crowd on it, in step with a set of registered sources. A
 * build gathers geometry from the enabled sources, hands it to the surface and lets the crowd plan
 * again. Sources that join or leave only set a flag, which Update acts on before it moves the
 * crowd, as long as a keeper is counted. Point and path queries go straight to the surface.
 */
#include "platform/nav/NavigationWorld.h"

#include <algorithm>

#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMemory.h"
#include "platform/nav/NavSource.h"
#include "platform/nav/NavSurface.h"

namespace engine {

namespace {
std::unique_ptr<NavSurface> MakeSurface(const NavSettings& settings) {
  NavMemory::Install();
  return std::make_unique<NavSurface>(settings);
}
}  // namespace

// Relies on the declaration order in the class: the surface reads settings_, and the crowd reads
// both.
NavigationWorld::NavigationWorld()
    : surface_(MakeSurface(settings_)),
      crowd_(std::make_unique<NavCrowd>(*surface_, std::max(settings_.initialAgentCapacity, 1))) {}

NavigationWorld::~NavigationWorld() = default;

void NavigationWorld::SetSettings(const NavSettings& settings) {
  const bool wasBuilt = surface_->built();
  settings_ = settings;
  auto surface = MakeSurface(settings_);
  // The crowd moves over while the old surface still exists, since the assignment below frees it.
  // Room is made for twice the agents, with the configured capacity as the floor: 40 agents and a
  // capacity of 64 give 80.
  crowd_->Rebind(*surface, std::max(crowd_->agentCount() * 2, std::max(settings_.initialAgentCapacity, 1)));
  surface_ = std::move(surface);
  if (wasBuilt) Build();
}

NavGeometry NavigationWorld::Collect() const {
  NavGeometry geometry;
  for (const NavSource* source : sources_)
    if (source->isActiveAndEnabled()) source->AppendTo(geometry);
  geometry.Finish();
  return geometry;
}

void NavigationWorld::Build() {
  lastBuiltTiles_ = surface_->BuildAll(Collect());
  crowd_->Replan();
}

void NavigationWorld::Rebuild() {
  // Whatever joined or left is in this rebuild: the next update has nothing left to do for it.
  sourcesChanged_ = false;
  lastBuiltTiles_ = surface_->BuildChanged(Collect());
  // When no tile was rebuilt the surface is as it was, so the agents keep their plans.
  if (lastBuiltTiles_ > 0) crowd_->Replan();
}

int NavigationWorld::tileCount() const { return surface_->tileCount(); }

std::optional<Vec3> NavigationWorld::SamplePosition(const Vec3& point, float maxDistance) const {
  return surface_->SamplePosition(point, maxDistance);
}

bool NavigationWorld::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
  return surface_->FindPath(from, to, corners);
}

void NavigationWorld::KeepInStep(bool keep) {
  // Stops at zero, so a release without a matching keep cannot cancel out a later keeper.
  keepers_ = std::max(keepers_ + (keep ? 1 : -1), 0);
  if (keep) sourcesChanged_ = true;
}

void NavigationWorld::Update(float deltaTime) {
  if (keepers_ > 0 && sourcesChanged_) {
    sourcesChanged_ = false;
    Rebuild();
  }
  crowd_->Update(deltaTime);
}

void NavigationWorld::AddSource(NavSource& source) {
  sources_.push_back(&source);
  sourcesChanged_ = true;
}

void NavigationWorld::RemoveSource(NavSource& source) {
  std::erase(sources_, &source);
  sourcesChanged_ = true;
}

}  // namespace engine
