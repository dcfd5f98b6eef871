#pragma once

namespace engine {
class Collider;
}

// A floor that gives way under the enemies standing on it (a broken glass pane, an opened bridge).
namespace GiveWay {

// Every enemy with a collider inside the box of `volume`'s bounds stops walking and goes limp,
// once however many of its colliders (body, ragdoll parts) are in the box. Returns how many.
int DropEnemiesIn(const engine::Collider& volume);

}  // namespace GiveWay
