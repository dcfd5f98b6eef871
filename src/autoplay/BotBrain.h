#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "autoplay/BotView.h"
#include "platform/core/Math.h"

// What the bot does with the controls in one frame: a joystick deflection (world X, world Z)
// and whether to press the stroke button.
struct BotCommand {
  engine::Vec2 stick{0.0f};
  bool push = false;
};

enum class BotErrand {
  Idle,
  Fetch,    // standing in a bomb shelf until the stack is full
  Deliver,  // standing in a station's delivery zone until the stack is empty
  Hunt,     // going round to an enemy to stroke it off the fence or out of the level
  Pay,      // standing on a zone, station or panel pad that the wallet can pay for
  Spring,   // standing on a lever to drop the bridge under the enemies on it
  Board,    // walking into the helicopter that waits to fly the character out
};

std::string_view ErrandName(BotErrand errand);

// The bot's decisions: which errand to run and how to steer for it, from what it sees alone.
// In order: board a helicopter that waits; spring a ready lever while enemies crowd its bridge
// (never from the bridge); finish a delivery under way; load a landed UFO while no enemy is near; hunt an enemy on the fence; take a full stack to an
// empty cannon, or to one with room when nobody is to be hunted; pay for the nearest pad the
// wallet affords whole, when nobody is to be hunted; hunt a chasing enemy (or wait beside one that
// is down); fetch bombs. A payment sticks until the pad stops asking or the wallet runs dry. A delivery sticks until it
// is done (the stack empties) so the bot does not dither between two goals. It never steps near a drop, and picks no
// spot beside one. A hunted enemy is stroked towards the nearest way out that no wall hides; a way out that brings it
// no closer stroke after stroke is given up for the next.
class BotBrain {
 public:
  // Close enough to a spot to stand still in it.
  static constexpr float kStandRadius = 0.3f;
  // Where the bot stands to stroke an enemy off the fence: this far in front of it, which keeps
  // the character clear of the fence it hangs on.
  static constexpr float kFenceStandoff = 2.0f;
  // Where the bot stands to stroke a chasing enemy: this far from it (the stroke reaches further),
  // on the side away from the nearest way out of the level, so that the stroke throws it out.
  static constexpr float kChaseStandoff = 2.5f;
  // The bot strokes a hunted enemy once it stands within this of its spot, facing the enemy.
  static constexpr float kStrikeRadius = 1.0f;
  // The character falls off as soon as the volume around it (reaching about 0.8 m from its
  // middle, kBodyHeight above its feet) touches a drop volume. The bot never steps within
  // kDropMargin of one, and picks no spot within kSpotDropMargin, which also leaves room for the
  // knock-back an enemy gives the character.
  static constexpr float kDropMargin = 1.5f;
  static constexpr float kSpotDropMargin = 2.5f;
  static constexpr float kBodyHeight = 0.9f;
  static constexpr float kLookAhead = 0.6f;
  // A chasing enemy this close gets faced when the bot is standing anyway.
  static constexpr float kEngageRadius = 4.0f;
  // Turns towards an enemy only when it is further off the facing than this, in degrees.
  static constexpr float kFacingTolerance = 20.0f;
  // Game seconds between two presses of the stroke button.
  static constexpr float kPressInterval = 0.25f;
  // Steering for this long without getting kProgressDistance further counts as stuck, and the
  // bot then steps sideways for kDetourTime. Near its goal it never counts as stuck.
  static constexpr float kStuckTime = 1.0f;
  static constexpr float kProgressDistance = 0.3f;
  static constexpr float kDetourTime = 0.6f;
  static constexpr float kNoStuckNearGoal = 2.0f;
  // Held up that long, even near its goal, with a chasing enemy this close, the bot turns to the
  // enemy and strokes it out of the way.
  static constexpr float kCloseQuarters = 1.5f;
  // Standing in a shelf, a delivery zone or on a pad for this long without the stack or the wallet
  // changing means it has stopped serving (it serves only on entry): the bot steps out for
  // kStepOutTime and walks back in.
  static constexpr float kStallTime = 3.0f;
  static constexpr float kOnPadRadius = 1.0f;
  static constexpr float kStepOutTime = 0.5f;
  // A hunt that strokes its enemy this many times without bringing it kProgressToExit closer to
  // its way out gives that way out up for the enemy and takes the next one.
  static constexpr int kStrokesWithoutProgress = 4;
  static constexpr float kProgressToExit = 1.0f;
  // Where the level's walkable surface leads round a gap, a hole or the fence, the bot walks its
  // way rather than straight: asked anew this often, or when the goal moves this far.
  static constexpr float kRouteInterval = 0.25f;
  static constexpr float kRouteGoalMove = 0.5f;
  // A corner of the way this near counts as passed.
  static constexpr float kCornerReached = 0.4f;
  // A lever is worth springing once this many enemies stand on its bridge.
  static constexpr int kEnemiesWorthADrop = 2;
  // Pieces of ground that meet count as one: a point this far past a piece's edge is still on it.
  static constexpr float kGroundSeam = 0.05f;
  // A spot to stand on needs ground this far all round: nearer a gap or a hole, a knock from the
  // crowd throws the character in.
  static constexpr float kHoleMargin = 1.0f;
  // Walking, the character keeps this far from where the ground ends, out of reach of a knock.
  static constexpr float kEdgeClearance = 0.7f;

  BotCommand Decide(const BotView& view, float deltaTime);
  BotErrand errand() const { return errand_; }
  // Where the errand of the last decision leads.
  engine::Vec3 goalPoint() const { return goalPoint_; }
  // How often a hunt gave up every way out of the level it knew for one enemy.
  int waysOutExhausted() const { return waysOutExhausted_; }

 private:
  struct Goal {
    BotErrand errand = BotErrand::Idle;
    engine::Vec3 point{0.0f};
    const SeenEnemy* faceEnemy = nullptr;  // turn to it once standing at `point`
  };

  // The enemy being hunted, the way out it is being stroked towards and how that goes.
  struct Hunt {
    std::uint64_t enemy = 0;
    float bestDistance = 0.0f;
    int strokesWithoutProgress = 0;
    std::vector<engine::Vec3> givenUp;  // ways out that did not bring this enemy closer
  };

  Goal ChooseGoal(const BotView& view) const;
  static Goal FenceGoal(const SeenEnemy& enemy);
  Goal ChaseGoal(const BotView& view, const SeenEnemy& enemy) const;
  engine::Vec3 PushDirection(const BotView& view, const SeenEnemy& enemy) const;
  std::optional<engine::Vec3> WayOut(const BotView& view, const SeenEnemy& enemy) const;
  bool GivenUp(const SeenEnemy& enemy, const engine::Vec3& exit) const;
  static bool BehindAWall(const BotView& view, const engine::Vec3& from, const engine::Vec3& to);
  void FollowHunt(const BotView& view, const SeenEnemy& enemy, bool stroked);
  bool KeepsDelivering(const BotView& view) const;
  const SeenPad* PadBeingPaid(const BotView& view) const;
  const SeenPad* AffordablePad(const BotView& view) const;
  const SeenStation* StationWithRoom(const BotView& view) const;
  const SeenStation* UfoToLoad(const BotView& view) const;
  const SeenShelf* NearestShelf(const BotView& view) const;
  const SeenEnemy* NearestOnFence(const BotView& view) const;
  const SeenEnemy* NearestChaser(const BotView& view, float radius) const;
  const SeenEnemy* NearestChaserToHunt(const BotView& view) const;
  static bool NearADrop(const BotView& view, const engine::Vec3& feet, float margin = kDropMargin);
  // Whether a piece of the level's ground lies under `feet` (always, in a level that tells of none).
  static bool OverGround(const BotView& view, const engine::Vec3& feet);
  // Ground under `feet` and kEdgeClearance round it.
  static bool ClearOfEdges(const BotView& view, const engine::Vec3& feet);
  // Neither near a drop nor near the end of the ground.
  static bool SafeSpot(const BotView& view, const engine::Vec3& spot);
  const SeenLever* LeverToSpring(const BotView& view) const;
  static engine::Vec2 AwayFromDrops(const BotView& view, const engine::Vec3& feet);
  // Any step that would take the character near a drop turns into a step away from it.
  static engine::Vec2 KeepOffDrops(const BotView& view, engine::Vec2 stick);

  engine::Vec2 Steer(const BotView& view, const Goal& goal, float deltaTime);
  // The next point to walk to on the way to `goal`, and whether it is the goal itself (to stop
  // at) rather than a corner to pass.
  struct Waypoint {
    engine::Vec3 point{0.0f};
    bool last = true;
  };
  Waypoint NextWaypoint(const engine::Vec3& from, const engine::Vec3& goal, float deltaTime);
  engine::Vec2 FaceIfNeeded(const SeenPlayer& player, const engine::Vec3& target) const;
  engine::Vec2 AvoidBeingStuck(const BotView& view, const Goal& goal, engine::Vec2 stick, float deltaTime);
  void WatchForStall(const BotView& view, const Goal& goal, float deltaTime);
  bool WantsToPush(const BotView& view, const Goal& goal, float deltaTime);
  bool ReadyToStrike(const SeenPlayer& player, const Goal& goal) const;

  BotErrand errand_ = BotErrand::Idle;
  engine::Vec3 goalPoint_{0.0f};
  float sincePress_ = kPressInterval;
  engine::Vec3 progressAnchor_{0.0f};
  float sinceProgress_ = 0.0f;
  float detourLeft_ = 0.0f;
  engine::Vec2 detourStick_{0.0f};
  bool detourToLeft_ = true;
  bool clearingTheWay_ = false;  // the detour faces an enemy in the way, to stroke it
  int stallCarried_ = -1;
  float stalledFor_ = 0.0f;
  float stepOutLeft_ = 0.0f;
  engine::Vec3 stepOutFrom_{0.0f};
  Hunt hunt_;
  engine::Vec3 paying_{0.0f};  // the pad of the payment under way
  // The way over the walkable surface to routeGoal_, when the level has one.
  std::vector<engine::Vec3> route_;
  engine::Vec3 routeGoal_{0.0f};
  float routeAge_ = kRouteInterval;
  bool routeReaches_ = true;
  int waysOutExhausted_ = 0;
};
