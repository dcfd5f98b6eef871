#include "autoplay/BotBrain.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "autoplay/Steering.h"
#include "platform/core/Context.h"
#include "platform/nav/NavigationWorld.h"

namespace {
// Closer than this to a zone counts as inside it.
constexpr float kInsideZone = 1e-3f;

// Returns null when nothing is accepted within range. The limit itself counts as in range, and of
// two equally near items the later one wins.
template <class Item, class Accept>
const Item* Nearest(const std::vector<Item>& items, const engine::Vec3& from, Accept accept,
                    float within = std::numeric_limits<float>::max()) {
  const Item* best = nullptr;
  float bestDistance = within;
  for (const Item& item : items) {
    if (!accept(item)) continue;
    const float distance = Steering::FlatDistance(from, item.position);
    if (distance <= bestDistance) {
      best = &item;
      bestDistance = distance;
    }
  }
  return best;
}

// Shelves and stations are found by their point rather than a position.
template <class Item>
const Item* NearestPoint(const std::vector<Item>& items, const engine::Vec3& from, bool (*accept)(const Item&)) {
  const Item* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const Item& item : items) {
    // A null accept takes every item. Unlike Nearest, ties keep the earlier item.
    if (accept && !accept(item)) continue;
    const float distance = Steering::FlatDistance(from, item.point);
    if (distance < bestDistance) {
      best = &item;
      bestDistance = distance;
    }
  }
  return best;
}

// A capacity of zero never counts as full.
bool IsFull(const SeenPlayer& player) { return player.capacity > 0 && player.carried >= player.capacity; }
}  // namespace

std::string_view ErrandName(BotErrand errand) {
  switch (errand) {
    case BotErrand::Idle:
      return "idle";
    case BotErrand::Fetch:
      return "fetch";
    case BotErrand::Deliver:
      return "deliver";
    case BotErrand::Hunt:
      return "hunt";
    case BotErrand::Pay:
      return "pay";
    case BotErrand::Spring:
      return "spring";
    case BotErrand::Board:
      return "board";
  }
  return "idle";
}

BotCommand BotBrain::Decide(const BotView& view, float deltaTime) {
  BotCommand command;
  if (!view.player.canAct) {
    sinceProgress_ = 0.0f;
    detourLeft_ = 0.0f;
    return command;
  }
  const Goal goal = ChooseGoal(view);
  errand_ = goal.errand;
  goalPoint_ = goal.point;
  if (goal.errand == BotErrand::Pay) paying_ = goal.point;
  WatchForStall(view, goal, deltaTime);
  if (stepOutLeft_ > 0.0f) {
    stepOutLeft_ -= deltaTime;
    command.stick = Steering::AwayFrom(view.player.position, stepOutFrom_);
    if (command.stick == engine::Vec2(0.0f)) command.stick = {0.0f, -1.0f};
  } else {
    command.stick = Steer(view, goal, deltaTime);
  }
  command.stick = KeepOffDrops(view, command.stick);
  command.push = WantsToPush(view, goal, deltaTime);
  if (goal.errand == BotErrand::Hunt && goal.faceEnemy) FollowHunt(view, *goal.faceEnemy, command.push);
  return command;
}

void BotBrain::FollowHunt(const BotView& view, const SeenEnemy& enemy, bool stroked) {
  if (enemy.id != hunt_.enemy) {
    hunt_.enemy = enemy.id;
    hunt_.bestDistance = std::numeric_limits<float>::max();
    hunt_.strokesWithoutProgress = 0;
    hunt_.givenUp.clear();  // keeps its room for the next hunt
  }
  const std::optional<engine::Vec3> exit = WayOut(view, enemy);
  if (!exit) return;
  const float distance = Steering::FlatDistance(enemy.position, *exit);
  if (distance < hunt_.bestDistance - kProgressToExit) {
    hunt_.bestDistance = distance;
    hunt_.strokesWithoutProgress = 0;
  }
  if (!stroked || enemy.pose == EnemyPose::Down) return;
  if (++hunt_.strokesWithoutProgress < kStrokesWithoutProgress) return;
  hunt_.givenUp.push_back(*exit);
  hunt_.bestDistance = std::numeric_limits<float>::max();
  hunt_.strokesWithoutProgress = 0;
  // Every way out failed: start the round again, ready to be told of it.
  if (!WayOut(view, enemy)) {
    hunt_.givenUp.clear();
    ++waysOutExhausted_;
  }
}

BotBrain::Goal BotBrain::ChooseGoal(const BotView& view) const {
  const SeenPlayer& player = view.player;
  if (view.boardingOpen) return {BotErrand::Board, view.boardingDoor};
  if (const SeenLever* lever = LeverToSpring(view)) return {BotErrand::Spring, lever->point};
  const SeenStation* station = StationWithRoom(view);
  if (KeepsDelivering(view)) return {BotErrand::Deliver, station->point};

  if (const SeenEnemy* hanging = NearestOnFence(view)) return FenceGoal(*hanging);
  if (const SeenPad* pad = PadBeingPaid(view)) return {BotErrand::Pay, pad->point};

  const SeenShelf* shelf = NearestShelf(view);
  const bool hasBombs = player.carried > 0;
  // A landed UFO with room is worth its trips: full, it works the crowd on its own.
  if (const SeenStation* ufo = UfoToLoad(view); ufo && !NearestChaser(view, kEngageRadius)) {
    if (hasBombs && (IsFull(player) || !shelf)) return {BotErrand::Deliver, ufo->point};
    if (shelf && !IsFull(player)) return {BotErrand::Fetch, shelf->point};
  }
  const SeenEnemy* chaser = NearestChaserToHunt(view);
  const bool wantsToDeliver = station && hasBombs && (IsFull(player) || !shelf);
  if (wantsToDeliver && (!chaser || station->held == 0)) return {BotErrand::Deliver, station->point};
  if (chaser) return ChaseGoal(view, *chaser);
  if (const SeenPad* pad = AffordablePad(view)) return {BotErrand::Pay, pad->point};

  if (shelf && !IsFull(player)) return {BotErrand::Fetch, shelf->point};
  if (station && hasBombs) return {BotErrand::Deliver, station->point};
  return {BotErrand::Idle, player.position};
}

// An enemy hangs on the fence facing into the level; the bot stands in front of it, inside.
BotBrain::Goal BotBrain::FenceGoal(const SeenEnemy& enemy) {
  // Height is dropped so that a tilted enemy does not lift the spot off the ground or shorten the
  // standoff along it.
  const engine::Vec3 inward = engine::Normalized({enemy.forward.x, 0.0f, enemy.forward.z});
  return {BotErrand::Hunt, enemy.position + inward * kFenceStandoff, &enemy};
}

BotBrain::Goal BotBrain::ChaseGoal(const BotView& view, const SeenEnemy& enemy) const {
  return {BotErrand::Hunt, enemy.position - PushDirection(view, enemy) * kChaseStandoff, &enemy};
}

// Towards the enemy's way out; with none in sight, straight on from where the bot is.
engine::Vec3 BotBrain::PushDirection(const BotView& view, const SeenEnemy& enemy) const {
  const auto flat = [](const engine::Vec3& v) { return engine::Normalized({v.x, 0.0f, v.z}); };
  engine::Vec3 direction{0.0f};
  if (const std::optional<engine::Vec3> exit = WayOut(view, enemy)) direction = flat(*exit - enemy.position);
  if (direction == engine::Vec3(0.0f)) direction = flat(enemy.position - view.player.position);
  if (direction == engine::Vec3(0.0f)) direction = flat(view.player.forward);
  return direction;
}

// The nearest point of an open edge or a drop that no wall stands in front of, not counting one
// the enemy is in already nor one this hunt has given up.
std::optional<engine::Vec3> BotBrain::WayOut(const BotView& view, const SeenEnemy& enemy) const {
  std::optional<engine::Vec3> closest;
  float nearestDistance = std::numeric_limits<float>::max();
  for (const std::vector<engine::Bounds3>* zones : {&view.edges, &view.drops}) {
    for (const engine::Bounds3& zone : *zones) {
      const engine::Vec3 point = zone.ClosestPoint(enemy.position);
      const float distance = engine::Distance(enemy.position, point);
      if (distance <= kInsideZone || distance >= nearestDistance) continue;
      if (GivenUp(enemy, point) || BehindAWall(view, enemy.position, point)) continue;
      closest = point;
      nearestDistance = distance;
    }
  }
  return closest;
}

bool BotBrain::GivenUp(const SeenEnemy& enemy, const engine::Vec3& exit) const {
  if (enemy.id != hunt_.enemy) return false;
  for (const engine::Vec3& given : hunt_.givenUp)
    if (engine::Distance(given, exit) < kProgressToExit) return true;
  return false;
}

// Whether the straight line from `from` to `to`, seen from above, crosses a wall's footprint.
bool BotBrain::BehindAWall(const BotView& view, const engine::Vec3& from, const engine::Vec3& to) {
  for (const engine::Bounds3& wall : view.walls) {
    const engine::Vec3 low = wall.min(), high = wall.max();
    float enter = 0.0f, leave = 1.0f;
    bool misses = false;
    for (const int axis : {0, 2}) {
      const float start = from[axis], delta = to[axis] - from[axis];
      if (std::abs(delta) < 1e-6f) {
        misses = misses || start < low[axis] || start > high[axis];
        continue;
      }
      float t0 = (low[axis] - start) / delta, t1 = (high[axis] - start) / delta;
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
    }
    if (!misses && enter <= leave) return true;
  }
  return false;
}

bool BotBrain::KeepsDelivering(const BotView& view) const {
  // Without this the first bomb handed over would end the trip: 4 of 5 is no longer full, and the
  // bot would turn back to the shelf. It ends when the hands are empty or no station has room.
  return errand_ == BotErrand::Deliver && view.player.carried > 0 && StationWithRoom(view);
}

const SeenPad* BotBrain::PadBeingPaid(const BotView& view) const {
  if (errand_ != BotErrand::Pay) return nullptr;
  for (const SeenPad& pad : view.pads)
    if (pad.TakesFrom(view.money) && Steering::FlatDistance(pad.point, paying_) < kStandRadius) return &pad;
  return nullptr;
}

const SeenPad* BotBrain::AffordablePad(const BotView& view) const {
  const SeenPad* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const SeenPad& pad : view.pads) {
    if (!pad.WantsMoney() || pad.price > view.money || NearADrop(view, pad.point, kSpotDropMargin)) continue;
    const float distance = Steering::FlatDistance(view.player.position, pad.point);
    if (distance < bestDistance) {
      best = &pad;
      bestDistance = distance;
    }
  }
  return best;
}

// An empty station first (the nearest); otherwise the one nearest to full, so that a UFO gets
// its load and takes off rather than every station holding a little.
const SeenStation* BotBrain::StationWithRoom(const BotView& view) const {
  if (const SeenStation* empty = NearestPoint<SeenStation>(
          view.stations, view.player.position,
          [](const SeenStation& station) { return station.HasRoom() && station.held == 0; }))
    return empty;
  const SeenStation* fullest = nullptr;
  for (const SeenStation& station : view.stations) {
    if (!station.HasRoom()) continue;
    const auto share = [](const SeenStation& s) { return static_cast<float>(s.held) / static_cast<float>(s.capacity); };
    if (!fullest || share(station) > share(*fullest)) fullest = &station;
  }
  return fullest;
}

const SeenStation* BotBrain::UfoToLoad(const BotView& view) const {
  return NearestPoint<SeenStation>(view.stations, view.player.position,
                                   [](const SeenStation& station) { return station.flies && station.HasRoom(); });
}

const SeenShelf* BotBrain::NearestShelf(const BotView& view) const {
  return NearestPoint<SeenShelf>(view.shelves, view.player.position, nullptr);
}

const SeenEnemy* BotBrain::NearestOnFence(const BotView& view) const {
  return Nearest(view.enemies, view.player.position, [&view](const SeenEnemy& enemy) {
    return enemy.pose == EnemyPose::OnFence && SafeSpot(view, FenceGoal(enemy).point);
  });
}

// One whose spot is safe to stand on: an enemy close to a drop is left alone.
// An enemy that is down gets up and chases again: the bot waits for it at its spot, unless one
// is up already.
const SeenEnemy* BotBrain::NearestChaserToHunt(const BotView& view) const {
  for (const EnemyPose pose : {EnemyPose::Chasing, EnemyPose::Down}) {
    const SeenEnemy* found = Nearest(view.enemies, view.player.position, [&](const SeenEnemy& enemy) {
      return enemy.pose == pose && SafeSpot(view, ChaseGoal(view, enemy).point);
    });
    if (found) return found;
  }
  return nullptr;
}

const SeenLever* BotBrain::LeverToSpring(const BotView& view) const {
  for (const SeenLever& lever : view.levers) {
    if (!lever.ready || lever.bridgeOpen || lever.enemiesOnBridge < kEnemiesWorthADrop) continue;
    const engine::Vec3& feet = view.player.position;
    const bool onTheBridge = feet.x >= lever.bridge.min().x && feet.x <= lever.bridge.max().x &&
                             feet.z >= lever.bridge.min().z && feet.z <= lever.bridge.max().z;
    if (!onTheBridge) return &lever;
  }
  return nullptr;
}

bool BotBrain::OverGround(const BotView& view, const engine::Vec3& feet) {
  if (view.grounds.empty()) return true;
  for (const engine::Bounds3& ground : view.grounds)
    if (feet.x >= ground.min().x - kGroundSeam && feet.x <= ground.max().x + kGroundSeam &&
        feet.z >= ground.min().z - kGroundSeam && feet.z <= ground.max().z + kGroundSeam &&
        ground.max().y <= feet.y + kBodyHeight && ground.max().y >= feet.y - kBodyHeight)
      return true;
  return false;
}

bool BotBrain::ClearOfEdges(const BotView& view, const engine::Vec3& feet) {
  if (!OverGround(view, feet)) return false;
  for (const engine::Vec3 side : {engine::Vec3(1, 0, 0), engine::Vec3(-1, 0, 0), engine::Vec3(0, 0, 1), engine::Vec3(0, 0, -1)})
    if (!OverGround(view, feet + side * kEdgeClearance)) return false;
  return true;
}

bool BotBrain::SafeSpot(const BotView& view, const engine::Vec3& spot) {
  if (NearADrop(view, spot, kSpotDropMargin)) return false;
  // The spot is where the character's feet will be: on the floor it walks, whatever the height
  // of the enemy it was taken from.
  const engine::Vec3 feet(spot.x, view.player.position.y, spot.z);
  if (!OverGround(view, feet)) return false;
  constexpr int kDirections = 8;
  for (int i = 0; i < kDirections; ++i) {
    const float angle = 2.0f * glm::pi<float>() * static_cast<float>(i) / kDirections;
    if (!OverGround(view, feet + engine::Vec3(std::cos(angle), 0.0f, std::sin(angle)) * kHoleMargin)) return false;
  }
  return true;
}

bool BotBrain::NearADrop(const BotView& view, const engine::Vec3& feet, float margin) {
  // Positions are at the feet; the distance is taken from a point kBodyHeight above them.
  const engine::Vec3 body = feet + engine::Vec3(0.0f, kBodyHeight, 0.0f);
  for (const engine::Bounds3& drop : view.drops)
    if (engine::Distance(body, drop.ClosestPoint(body)) < margin) return true;
  return false;
}

// Straight away from the nearest drop, on the ground.
engine::Vec2 BotBrain::AwayFromDrops(const BotView& view, const engine::Vec3& feet) {
  const engine::Vec3 body = feet + engine::Vec3(0.0f, kBodyHeight, 0.0f);
  const engine::Bounds3* nearest = nullptr;
  float nearestDistance = std::numeric_limits<float>::max();
  for (const engine::Bounds3& drop : view.drops) {
    const float distance = engine::Distance(body, drop.ClosestPoint(body));
    if (distance < nearestDistance) {
      nearest = &drop;
      nearestDistance = distance;
    }
  }
  // The direction starts from the feet but leads away from the drop's point nearest the body.
  // Without drops it is zero.
  return nearest ? Steering::AwayFrom(feet, nearest->ClosestPoint(body)) : engine::Vec2(0.0f);
}

const SeenEnemy* BotBrain::NearestChaser(const BotView& view, float radius) const {
  return Nearest(
      view.enemies, view.player.position, [](const SeenEnemy& enemy) { return enemy.pose == EnemyPose::Chasing; },
      radius);
}

engine::Vec2 BotBrain::Steer(const BotView& view, const Goal& goal, float deltaTime) {
  const SeenPlayer& player = view.player;
  engine::Vec2 stick(0.0f);
  if (goal.errand != BotErrand::Idle) {
    const Waypoint next = NextWaypoint(player.position, goal.point, deltaTime);
    stick = Steering::Toward(player.position, next.point, next.last ? kStandRadius : 0.0f);
  }
  if (stick == engine::Vec2(0.0f)) {
    sinceProgress_ = 0.0f;
    detourLeft_ = 0.0f;
    progressAnchor_ = player.position;
    if (goal.faceEnemy) return FaceIfNeeded(player, goal.faceEnemy->position);
    if (const SeenEnemy* chaser = NearestChaser(view, kEngageRadius)) return FaceIfNeeded(player, chaser->position);
    return stick;
  }
  return AvoidBeingStuck(view, goal, stick, deltaTime);
}

// The way is asked of the level's walkable surface (the one the enemies walk), which leaves out
// gaps, holes and the ground beyond the fence; the last leg runs straight to the goal, since a
// shelf or a pad may stand where the surface has a hole of its own. A goal the surface cannot
// reach is walked towards as near as the surface goes, and no further.
BotBrain::Waypoint BotBrain::NextWaypoint(const engine::Vec3& from, const engine::Vec3& goal, float deltaTime) {
  const engine::NavigationWorld* navigation = engine::TryCurrent<engine::NavigationWorld>();
  if (!navigation) return {goal, true};
  routeAge_ += deltaTime;
  if (routeAge_ >= kRouteInterval || Steering::FlatDistance(goal, routeGoal_) > kRouteGoalMove) {
    routeAge_ = 0.0f;
    routeGoal_ = goal;
    routeReaches_ = navigation->FindPath(from, goal, route_);
  }
  if (route_.size() < 2) return {goal, true};
  for (std::size_t i = 1; i + 1 < route_.size(); ++i)
    if (Steering::FlatDistance(from, route_[i]) > kCornerReached) return {route_[i], false};
  return {routeReaches_ ? goal : route_.back(), true};
}

engine::Vec2 BotBrain::KeepOffDrops(const BotView& view, engine::Vec2 stick) {
  if (stick == engine::Vec2(0.0f)) return stick;
  const engine::Vec3 ahead = view.player.position + engine::Vec3(stick.x, 0.0f, stick.y) * kLookAhead;
  if (NearADrop(view, ahead)) return AwayFromDrops(view, ahead);
  const engine::Vec3& feet = view.player.position;
  if (!OverGround(view, feet)) return stick;
  // Near where the ground ends (a gap, a hole, an open bridge) the character keeps its distance,
  // or at least its footing once it stands that near already: it slides along the edge, turning
  // the stick as little as will do, or stops rather than falls.
  const bool keepsDistance = ClearOfEdges(view, feet);
  const auto safe = [&](const engine::Vec2& move) {
    const engine::Vec3 at = feet + engine::Vec3(move.x, 0.0f, move.y) * kLookAhead;
    return keepsDistance ? ClearOfEdges(view, at) : OverGround(view, at);
  };
  if (safe(stick)) return stick;
  for (const float degrees : {30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f, 120.0f, -120.0f}) {
    const float angle = glm::radians(degrees);
    const engine::Vec2 turned(stick.x * std::cos(angle) - stick.y * std::sin(angle),
                              stick.x * std::sin(angle) + stick.y * std::cos(angle));
    if (safe(turned)) return turned;
  }
  return engine::Vec2(0.0f);
}

// A nudge of one frame turns the character at once; it steps a few centimetres doing so.
engine::Vec2 BotBrain::FaceIfNeeded(const SeenPlayer& player, const engine::Vec3& target) const {
  if (Steering::AngleTo(player.position, player.forward, target) <= kFacingTolerance) return engine::Vec2(0.0f);
  // A radius of zero asks for a direction even when the target is already close.
  return Steering::Toward(player.position, target, 0.0f);
}

engine::Vec2 BotBrain::AvoidBeingStuck(const BotView& view, const Goal& goal, engine::Vec2 stick, float deltaTime) {
  const SeenPlayer& player = view.player;
  if (detourLeft_ > 0.0f) {
    detourLeft_ -= deltaTime;
    return detourStick_;
  }
  clearingTheWay_ = false;
  if (Steering::FlatDistance(player.position, progressAnchor_) >= kProgressDistance) {
    progressAnchor_ = player.position;
    sinceProgress_ = 0.0f;
    return stick;
  }
  sinceProgress_ += deltaTime;
  if (sinceProgress_ < kStuckTime) return stick;
  const SeenEnemy* inTheWay = NearestChaser(view, kCloseQuarters);
  if (!inTheWay && Steering::FlatDistance(player.position, goal.point) <= kNoStuckNearGoal) {
    sinceProgress_ = 0.0f;
    return stick;
  }
  if (inTheWay) {
    // One frame towards it turns the character to face it; the stroke follows.
    detourStick_ = Steering::Toward(player.position, inTheWay->position, 0.0f);
    clearingTheWay_ = true;
  } else {
    // Sideways, alternating sides from one detour to the next.
    detourStick_ = detourToLeft_ ? engine::Vec2(-stick.y, stick.x) : engine::Vec2(stick.y, -stick.x);
    detourToLeft_ = !detourToLeft_;
  }
  detourLeft_ = kDetourTime;
  sinceProgress_ = 0.0f;
  progressAnchor_ = player.position;
  return detourStick_;
}

void BotBrain::WatchForStall(const BotView& view, const Goal& goal, float deltaTime) {
  const bool served =
      goal.errand == BotErrand::Fetch || goal.errand == BotErrand::Deliver || goal.errand == BotErrand::Pay;
  // A shelf or a station changes the stack; a pad takes money from the wallet.
  const int measure = goal.errand == BotErrand::Pay ? view.money : view.player.carried;
  // A pad is stood on well before its middle is reached, and its middle may be out of reach.
  const float near = goal.errand == BotErrand::Pay ? kOnPadRadius : kStandRadius;
  const bool standing = Steering::FlatDistance(view.player.position, goal.point) <= near;
  if (!served || !standing || stepOutLeft_ > 0.0f || measure != stallCarried_) {
    stallCarried_ = measure;
    stalledFor_ = 0.0f;
    return;
  }
  stalledFor_ += deltaTime;
  if (stalledFor_ < kStallTime) return;
  stalledFor_ = 0.0f;
  stepOutLeft_ = kStepOutTime;
  stepOutFrom_ = goal.point;
}

// Enemies in the pusher zone get a stroke at once; a hunted enemy gets one once the bot stands
// at its spot facing it with the enemy within the stroke's reach, since the pusher knocks away
// whatever it meets on its way out.
bool BotBrain::WantsToPush(const BotView& view, const Goal& goal, float deltaTime) {
  sincePress_ += deltaTime;
  if (view.player.stroking || sincePress_ < kPressInterval) return false;
  bool wanted = ReadyToStrike(view.player, goal);
  for (const SeenEnemy& enemy : view.enemies) {
    wanted = wanted || (enemy.pushable && enemy.pose != EnemyPose::Down);
    wanted =
        wanted || (clearingTheWay_ && enemy.pose == EnemyPose::Chasing &&
                   Steering::FlatDistance(view.player.position, enemy.position) <= kCloseQuarters &&
                   Steering::AngleTo(view.player.position, view.player.forward, enemy.position) <= kFacingTolerance);
  }
  if (wanted) sincePress_ = 0.0f;
  return wanted;
}

bool BotBrain::ReadyToStrike(const SeenPlayer& player, const Goal& goal) const {
  const SeenEnemy* enemy = goal.faceEnemy;
  return enemy && enemy->pose != EnemyPose::Down &&
         Steering::FlatDistance(player.position, goal.point) <= kStrikeRadius &&
         Steering::FlatDistance(player.position, enemy->position) <= player.strokeReach &&
         Steering::AngleTo(player.position, player.forward, enemy->position) <= kFacingTolerance;
}
