#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Bounds3.h"
#include "platform/core/Math.h"

// What the bot sees of the level in one frame, the way a player reads the screen: where things
// are and what state they show. The scene reader fills it; the brain decides from it alone.

struct SeenPlayer {
  engine::Vec3 position{0.0f};
  engine::Vec3 forward{0.0f, 0.0f, 1.0f};
  // False while the character is knocked back, fallen off the level or dancing.
  bool canAct = true;
  bool fallen = false;
  // A pusher stroke is on its way out.
  bool stroking = false;
  int carried = 0;
  int capacity = 0;
  // How far ahead a stroke of the pusher reaches.
  float strokeReach = 0.0f;
};

// A bomb shelf: the middle of its trigger volume.
struct SeenShelf {
  engine::Vec3 point{0.0f};
};

// A weapon station the player can feed: the middle of its delivery zone.
struct SeenStation {
  engine::Vec3 point{0.0f};
  int held = 0;
  int capacity = 0;
  bool accepting = false;  // unlocked for deliveries
  bool flies = false;      // a UFO: it takes off once full and bombs the crowd by itself

  bool HasRoom() const { return accepting && held < capacity; }
};

// Somewhere that takes money while the player stands on it: a zone that opens part of the level,
// an upgrade station, or the pad that opens the upgrade panel.
// A helper's hire pad and a broken pane's repair pad take their whole price at once, once the
// ring has filled.
enum class PadKind { Zone, Station, Panel, Hire, Repair };

struct SeenPad {
  PadKind kind = PadKind::Zone;
  engine::Vec3 point{0.0f};
  // What it still asks; for the panel, the cheapest row the bot would buy.
  int price = 0;
  bool open = true;  // shown and still taking money
  // Zones and stations take money step by step; the panel sells a row only for its whole price.
  bool paidInParts = true;

  bool WantsMoney() const { return open && price > 0; }
  bool TakesFrom(int money) const { return WantsMoney() && money > 0 && (paidInParts || price <= money); }
};

// The lever that drops a bridge open under the enemies on it.
struct SeenLever {
  engine::Vec3 point{0.0f};  // the middle of its pad
  bool ready = false;        // charged and cooled down: standing on it opens the bridge
  engine::Bounds3 bridge;    // the bridge's deck, the volume that drops
  bool bridgeOpen = false;
  int enemiesOnBridge = 0;
};

enum class EnemyPose {
  Climbing,  // rising up the outside of the fence: nothing reaches it yet
  OnFence,   // hanging on the fence or stepping over its top
  Chasing,
  Down,  // a ragdoll on the floor or in flight
};

struct SeenEnemy {
  // Tells one enemy (in one of its lives) from every other, frame after frame.
  std::uint64_t id = 0;
  engine::Vec3 position{0.0f};
  engine::Vec3 forward{0.0f, 0.0f, 1.0f};
  EnemyPose pose = EnemyPose::Climbing;
  // Inside the player's pusher zone: the next stroke knocks it away.
  bool pushable = false;
};

struct BotView {
  SeenPlayer player;
  std::vector<SeenShelf> shelves;
  std::vector<SeenStation> stations;
  std::vector<SeenPad> pads;
  std::vector<SeenEnemy> enemies;  // only those still in the level
  // The strips past the level's open edges: an enemy pushed into one is out.
  std::vector<engine::Bounds3> edges;
  // The volumes below and around the level: the character falls off when it reaches one.
  std::vector<engine::Bounds3> drops;
  // The fence and walls: a stroke throws nothing through them.
  std::vector<engine::Bounds3> walls;
  // What the level's ground is made of: the character falls where there is none (a gap, a hole).
  std::vector<engine::Bounds3> grounds;
  std::vector<SeenLever> levers;
  // A helicopter waiting to fly the character out: the middle of its boarding zone.
  bool boardingOpen = false;
  engine::Vec3 boardingDoor{0.0f};
  int money = 0;

  // Empties the lists but keeps their storage, so that a view refilled every frame allocates
  // nothing once it has grown to the level's size.
  void Clear() {
    player = SeenPlayer{};
    shelves.clear();
    stations.clear();
    pads.clear();
    enemies.clear();
    edges.clear();
    drops.clear();
    walls.clear();
    grounds.clear();
    levers.clear();
    boardingOpen = false;
    boardingDoor = engine::Vec3(0.0f);
    money = 0;
  }
};
