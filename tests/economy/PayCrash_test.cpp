// A game paying into a zone, killed at random moments hundreds of times over: every time, the
// stored wallet and what the stored record shows paid add up to what the game held, or to at
// most the step it was storing less. Money is never made, and never more than one step lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "GameTypes.h"
#include "economy/UIManager.h"
#include "economy/Unlockable.h"
#include "economy/UnlockableData.h"
#include "framework/PlayerPrefsKey.h"
#include "framework/SaveSystem.h"
#include "platform/app/EngineTypes.h"
#include "platform/app/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/reflect/Type.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "support/TempFolder.h"

namespace {

using KORVEL::SaveSystem;

// Small enough that many rounds reach the unlock, where the record changes its shape.
constexpr int kPrice = 150;
constexpr int kStartMoney = 2000000;
constexpr float kFrame = 1.0f / 60.0f;

template <class T, class Owner>
T& FieldOf(Owner& owner, const std::string& name) {
  for (const auto& field : engine::reflect::TypeOf<Owner>().fields)
    if (field.name == name) return *static_cast<T*>(field.address(&owner));
  ::_exit(5);
}

// In the child: the wallet, the player and a zone that steps every frame; the player walks in
// and stays until the process is killed.
[[noreturn]] void PayUntilKilled() {
  ::alarm(30);  // never outlives a parent that could not kill it
  engine::World world;
  engine::reflect::RegisterEngineTypes();
  RegisterGameTypes();
  SaveSystem::Init(KORVEL::SaveMode::JSON);
  engine::Scene& scene = world.scene();
  UIManager& wallet = scene.CreateObject("Hud").AddComponent<UIManager>();
  wallet.multipliers = {1.0f};
  engine::SceneObject& player = scene.CreateObject("Player");
  player.SetTag("Player");
  auto& body = player.AddComponent<engine::BoxCollider>();
  engine::SceneObject& object = scene.CreateObject("Gate");
  auto& zone = object.AddComponent<Unlockable>();
  zone.fileName = "Gate";
  FieldOf<int>(zone, "price") = kPrice;
  FieldOf<int>(zone, "totalPrice") = kPrice;
  FieldOf<float>(zone, "from") = 0.0f;
  FieldOf<float>(zone, "to") = 0.0f;
  world.StepFrames(1, kFrame);
  zone.OnTriggerEnter(body);
  for (;;) world.StepFrames(1, kFrame);
}

struct Stored {
  int wallet;
  int paid;
};

Stored ReadStored() {
  std::optional<UnlockableData> record;
  const bool hasRecord = SaveSystem::LoadFromJSON("Gate", record);
  const int price = hasRecord ? record->price : kPrice;
  const Stored stored{engine::Prefs::GetInt(KORVEL::PlayerPrefsKey::Money, -1), kPrice - price};
  engine::Prefs::Close();  // the child opens the store afresh
  return stored;
}

// The money a visit that begins with `left` to pay has paid after each of its steps: 1, 2, 3, 5,
// 7, 9, 12, ... until nothing is left.
std::vector<int> PaidAfterSteps(int left) {
  std::vector<int> paid{0};
  for (int step = 0; paid.back() < left; ++step) paid.push_back(std::min(left, paid.back() + step / 3 + 1));
  return paid;
}

TEST(PayCrashTest, AGameKilledWhilePayingNeitherMakesMoneyNorLosesMoreThanTheStepInFlight) {
  test_support::TempFolder temp;
  SaveSystem::Init(KORVEL::SaveMode::JSON);
  engine::Prefs::SetInt(KORVEL::PlayerPrefsKey::Money, kStartMoney);
  Stored before = ReadStored();

  std::mt19937 random(20270105);
  // Kills land from before the first step to well into the visit; while rounds end before any
  // step, the machine is slower than the delays allow for, and they grow.
  int longestDelay = 120000;
  int roundsThatPaid = 0, lostSteps = 0, unlocks = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(12);
  for (int round = 0; round < 120 && std::chrono::steady_clock::now() < deadline; ++round) {
    const pid_t game = ::fork();
    ASSERT_GE(game, 0);
    if (game == 0) PayUntilKilled();
    std::uniform_int_distribution<int> delayMicroseconds(longestDelay / 6, longestDelay);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ::kill(game, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(game, &status, 0), game);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the game ended by itself, status " << status;

    const Stored after = ReadStored();
    const int visit = after.paid - before.paid;  // what the stored record shows this visit paid
    ASSERT_GE(visit, 0) << "round " << round << ": the record went back";
    const std::vector<int> paid = PaidAfterSteps(kPrice - before.paid);
    const auto steps = static_cast<std::size_t>(
        std::find(paid.begin(), paid.end(), visit) - paid.begin());
    ASSERT_LT(steps, paid.size()) << "round " << round << ": the record shows " << visit
                                  << ", not a whole number of steps";
    const int heldBefore = before.wallet + before.paid;
    const int heldAfter = after.wallet + after.paid;
    ASSERT_LE(heldAfter, heldBefore) << "round " << round << ": the kill made money";
    const int stepInFlight = steps + 1 < paid.size() ? paid[steps + 1] - paid[steps] : 0;
    ASSERT_TRUE(heldAfter == heldBefore || heldBefore - heldAfter == stepInFlight)
        << "round " << round << ": " << heldBefore - heldAfter << " lost after " << steps
        << " steps; the step in flight was " << stepInFlight;
    if (visit > 0) ++roundsThatPaid;
    else if (roundsThatPaid == 0) longestDelay = std::min(longestDelay * 3 / 2, 2000000);
    if (heldAfter < heldBefore) ++lostSteps;
    before = after;
    if (after.paid == kPrice) {
      // Unlocked: the next round pays into the zone afresh.
      ++unlocks;
      ASSERT_TRUE(engine::Files::DeleteFile(SaveSystem::SAVE_FOLDER() + "Gate.txt"));
      before.paid = 0;
    }
  }
  EXPECT_GT(roundsThatPaid, 10) << "the game was too seldom killed while paying to test anything";
  EXPECT_GT(unlocks, 0) << "the unlock was never reached, so its saving was not tested";
  RecordProperty("roundsThatLostTheStepInFlight", lostSteps);
}

}  // namespace
