/*
 * Drives the analytics front inside a test world and checks what ends up in the event file. A
 * typical test loads the scene "Game", sends events through the front held in the static instance,
 * then reads the file back as one JSON object per line and compares fields. Other tests look at
 * what surrounds the events: the settings switch, the start of the analytics and social services,
 * and the time scale around the social screen. Flags, platform and tracking answer are reached
 * without an object, so a test has to set them before the load or the event they should affect.
 */
#include "framework/KorvelAnalytics.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/GameController.h"
#include "framework/GameSettings.h"
#include "framework/PlayerPrefsKey.h"
#include "framework/SettingsManager.h"
#include "platform/core/Time.h"
#include "platform/reflect/JsonText.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/Analytics.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Canvas.h"
#include "support/WorldFixture.h"

using engine::Analytics;
using engine::Data;
using KORVEL::KorvelAnalytics;

namespace {

class KorvelAnalyticsTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    world().RegisterScene("Game", [this](engine::Scene& s) {
      engine::SceneObject& front = s.CreateObject("Analytics");
      // Something else on the front's object, which a copy removing itself must leave alone.
      front.AddComponent<engine::Canvas>();
      front.AddComponent<KorvelAnalytics>();
      // The flag is read when the scene is built, not when it is registered, so a test may set
      // withController_ after SetUp as long as it does so before Load.
      if (withController_) s.CreateObject("GameController").AddComponent<GameController>();
    });
  }

  // Returns the front held in the static instance, which after a second load is still the first
  // scene's front and not the one just created. The check is an EXPECT because a gtest ASSERT
  // cannot be used in a function that returns a value.
  KorvelAnalytics& Load() {
    EXPECT_TRUE(world().LoadSceneNow("Game"));
    return *KorvelAnalytics::instance.get();
  }

  // Every event written so far, each line read back through the JSON reader.
  static std::vector<Data> Events(const std::string& path = Analytics::FilePath()) {
    std::vector<Data> events;
    const std::optional<std::string> text = engine::Files::ReadFile(path);
    // A missing file counts as no events rather than as a failure; the switched-off cases rely on
    // this after they delete the file.
    if (!text) return events;
    std::istringstream lines(*text);
    // The split is on raw newlines, so a name written with an unescaped newline would give two
    // fragments, and the parse check would fail on them.
    for (std::string line; std::getline(lines, line);) {
      std::string error;
      std::optional<Data> event = engine::json::Parse(line, false, &error);
      EXPECT_TRUE(event) << error << " in " << line;
      if (event) events.push_back(std::move(*event));
    }
    return events;
  }
  // An absent key and a value that is not a string both give "(missing)", so a wrong event fails
  // the comparison with readable text instead of dereferencing null.
  static std::string Field(const Data& event, const char* key) {
    const Data* value = event.Find(key);
    return value && value->isString() ? value->asString() : "(missing)";
  }

  // Off by default because a controller adds a start event of its own, which would shift the event
  // counts and sequence numbers that other tests expect.
  bool withController_ = false;
};

TEST_F(KorvelAnalyticsTest, EveryEventHasItsForm) {
  KorvelAnalytics& front = Load();
  struct Case {
    std::function<void()> send;
    const char* kind;
    const char* key;  // "status" for progression events, "id" for design events
    const char* value;
    const char* progression = nullptr;
  };
  const Case cases[] = {
      {[&] { front.LogLevelStartedEvent(3); }, "progression", "status", "start", "3"},
      {[&] { front.LogLevelCompleteEvent(12); }, "progression", "status", "complete", "12"},
      {[&] { front.LogLevelFailedEvent(1); }, "progression", "status", "fail", "1"},
      {[&] { front.LogUnlockItemEvent("Level_2_Shelf2Zone"); }, "design", "id", "ItemUnlocked : Level_2_Shelf2Zone"},
      {[&] { front.LogTotalUnlockEvent("Crown"); }, "design", "id", "TotalItemUnlocked : Crown"},
      {[&] { front.LogUpgradeEvent("Distance_3"); }, "design", "id", "Upgrades : Distance_3"},
  };
  for (const Case& c : cases) c.send();
  const std::vector<Data> events = Events();
  // Must stop the test on a mismatch, since the loop below uses the event's index to look up its
  // case.
  ASSERT_EQ(events.size(), std::size(cases));
  for (std::size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(cases[i].value);
    const Data& event = events[i];
    // Sequence numbers start at 1 in a fresh world, so the event at index 0 carries 1.
    EXPECT_EQ(event.Find("seq")->asInt(), static_cast<std::int64_t>(i + 1));
    EXPECT_TRUE(event.Find("t")->isNumber());
    EXPECT_EQ(Field(event, "kind"), cases[i].kind);
    EXPECT_EQ(Field(event, cases[i].key), cases[i].value);
    if (cases[i].progression) {
      EXPECT_EQ(Field(event, "progression"), cases[i].progression);
    }
    EXPECT_TRUE(event.Find("initialized")->asBool());
    // A design event has seq, t, kind, id and initialized, which makes 5; a progression event has
    // status and progression in place of id, which makes 6. A new field in the written event has
    // to be counted here.
    EXPECT_EQ(event.size(), cases[i].progression ? 6u : 5u) << "nothing else, nothing about the player";
  }
}

TEST_F(KorvelAnalyticsTest, HostileNamesComeBackExactlyOneLineEach) {
  KorvelAnalytics& front = Load();
  // The name that looks like JSON must come back as text inside id; if it were pasted in
  // unescaped, its seq of 999 could pass for a field of the event.
  const std::vector<std::string> names = {
      "quote\" and \\backslash",      "new\nline", "carriage\r\nreturn", "tab\tand \x01 control", "Ünïcødé ✓ 城 🏰",
      R"({"seq":999,"kind":"fake"})", "",
  };
  for (const std::string& name : names) front.LogUnlockItemEvent(name);
  const std::vector<Data> events = Events();
  ASSERT_EQ(events.size(), names.size()) << "no name broke a line";
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(Field(events[i], "id"), "ItemUnlocked : " + names[i]);
    EXPECT_EQ(events[i].Find("seq")->asInt(), static_cast<std::int64_t>(i + 1));
  }
}

TEST_F(KorvelAnalyticsTest, TheFileRotatesAtItsLimitAndEveryLineStaysWhole) {
  KorvelAnalytics& front = Load();
  constexpr std::size_t kLimit = 400;
  // The ids alone take 620 bytes (ten of 20 characters and twenty of 21), so 30 events cannot fit
  // in 400 bytes and at least one rotation has to happen.
  Analytics::SetRotateBytes(kLimit);
  for (int i = 0; i < 30; ++i) front.LogUpgradeEvent("Station_" + std::to_string(i));
  const std::vector<Data> current = Events();
  const std::vector<Data> older = Events(Analytics::FilePath() + ".1");
  ASSERT_FALSE(current.empty());
  ASSERT_FALSE(older.empty());
  EXPECT_LE(engine::Files::ReadFile(Analytics::FilePath())->size(), kLimit);
  EXPECT_EQ(current.back().Find("seq")->asInt(), 30);
  // Checks the border between the two newest files only. Events from earlier rotations may be
  // gone, so the test does not ask for sequence number 1.
  EXPECT_EQ(older.back().Find("seq")->asInt() + 1, current.front().Find("seq")->asInt()) << "no event lost between";
}

TEST_F(KorvelAnalyticsTest, SwitchedOffNothingIsWritten) {
  KorvelAnalytics& front = Load();
  struct Case {
    const char* name;
    bool settingOn;
    bool offForRun;
    bool written;
  };
  // The last case keeps the setting on while the run is switched off, which shows that the switch
  // for the run wins over the stored setting.
  const Case cases[] = {
      {"on", true, false, true}, {"settings off", false, false, false}, {"--analytics-off", true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a fresh file, the event written by the first case would still be counted in the
    // cases that expect none.
    engine::Files::DeleteFile(Analytics::FilePath());
    Analytics::SetEnabled(c.settingOn);
    Analytics::SetOffForRun(c.offForRun);
    front.LogLevelStartedEvent(1);
    EXPECT_EQ(Events().size(), c.written ? 1u : 0u);
  }
}

TEST_F(KorvelAnalyticsTest, TheSettingsSwitchTurnsEventsOffAndOnAndIsStored) {
  engine::SceneObject& screen = scene().CreateObject("SettingsScreen");
  auto& settings = screen.AddComponent<KORVEL::SettingsManager>();
  // The starting value is remembered instead of assumed, so the test holds for either default: if
  // it was on, the first toggle must store "False" and the second must turn events on again.
  const bool before = KORVEL::GameSettings::Instance()->analyticsStatus;
  settings.ToggleAnalytics();
  EXPECT_EQ(Analytics::IsEnabled(), !before);
  EXPECT_EQ(engine::Prefs::GetString(KORVEL::GameSettings::kAnalyticsKey, ""), before ? "False" : "True");
  settings.ToggleAnalytics();
  EXPECT_EQ(Analytics::IsEnabled(), before);
}

TEST_F(KorvelAnalyticsTest, ALaterScenesFrontRemovesOnlyItselfAndTheServicesStartOnce) {
  KorvelAnalytics& first = Load();
  Load();
  Frames(1);
  // The same address after a second load shows that the first front outlives the scene that
  // created it.
  EXPECT_EQ(KorvelAnalytics::instance.get(), &first);
  EXPECT_EQ(scene().FindObjectsOfType<KorvelAnalytics>().size(), 1u);
  // One canvas sits on the surviving first object and one on the second scene's object, which
  // loses its front but not its other component.
  EXPECT_EQ(scene().FindObjectsOfType<engine::Canvas>().size(), 2u) << "the new scene's object keeps the rest";
  EXPECT_EQ(Analytics::InitializeCalls(), 1);
  EXPECT_EQ(engine::SocialSdk::InitCalls(), 1);
  EXPECT_EQ(engine::SocialSdk::Activations(), 1);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "Init Called Successfully"));
}

TEST_F(KorvelAnalyticsTest, OnIosEveryTrackingAnswerStillStartsAnalytics) {
  using engine::TrackingAuthorization;
  for (TrackingAuthorization answer : {TrackingAuthorization::NotDetermined, TrackingAuthorization::Restricted,
                                       TrackingAuthorization::Denied, TrackingAuthorization::Authorized}) {
    SCOPED_TRACE(static_cast<int>(answer));
    // The old world is destroyed before SetUp builds the next one and registers the scene again.
    // The count of 1 expected in each round depends on this fresh start.
    world_.reset();
    SetUp();
    // Platform and answer have to be in place before Load, because loading the scene is what
    // starts the services.
    engine::Device::SetPlatformForTests(engine::RuntimePlatform::IPhonePlayer);
    Analytics::SetTrackingAnswer(answer);
    Load();
    EXPECT_TRUE(Analytics::IsInitialized());
    EXPECT_EQ(Analytics::InitializeCalls(), 1);
  }
}

TEST_F(KorvelAnalyticsTest, AFailedSocialStartIsOnlyLogged) {
  engine::SocialSdk::SetInitFails(true);
  KorvelAnalytics& front = Load();
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "The social network failed to initialise."));
  EXPECT_EQ(engine::SocialSdk::Activations(), 0);
  // Events must still be written when the social start has failed, so analytics may not depend on
  // it.
  front.LogLevelStartedEvent(1);
  EXPECT_EQ(Events().size(), 1u);
}

TEST_F(KorvelAnalyticsTest, TheSocialScreenPutsBackTheScaleItFoundAndLeavesTheSpeed) {
  Load();
  engine::Time::SetSpeed(3.0f);
  // A scale of 0 stands for a game that was already paused and must stay paused afterwards. With
  // 0.25, saving the scale again on the second hide would store 0, and the game would come back
  // frozen instead of at 0.25.
  for (float scale : {1.0f, 0.0f, 0.25f}) {
    SCOPED_TRACE(scale);
    engine::Time::SetTimeScale(scale);
    engine::SocialSdk::ShowGame(false);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    engine::SocialSdk::ShowGame(false);  // told twice: still the scale from before
    engine::SocialSdk::ShowGame(true);
    EXPECT_EQ(engine::Time::timeScale(), scale);
    EXPECT_EQ(engine::Time::speed(), 3.0f);
  }
  // The speed is static state, so it is put back to 1 before the test ends.
  engine::Time::SetSpeed(1.0f);
}

TEST_F(KorvelAnalyticsTest, TheControllerReportsTheLevelPlayed) {
  withController_ = true;
  engine::Prefs::SetInt(KORVEL::PlayerPrefsKey::GamePlayCount, 3);
  Load();
  Frames(1);
  GameController& controller = *GameController::Instance();
  // The win is reported for level 3 and also moves the count on, so the failure sent next is
  // reported for level 4.
  controller.Result(true);
  controller.LevelFailedEvent();
  controller.UnlockEvent("Level_4_Zone");
  controller.UpgradeEvent("Width_2");
  const std::vector<Data> events = Events();
  // Four calls give five events, because the controller has already logged the start of level 3 by
  // itself.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(Field(events[0], "status"), "start");
  EXPECT_EQ(Field(events[0], "progression"), "3");
  EXPECT_EQ(Field(events[1], "status"), "complete");
  EXPECT_EQ(Field(events[1], "progression"), "3") << "the level played, not the next";
  EXPECT_EQ(Field(events[2], "status"), "fail");
  EXPECT_EQ(Field(events[2], "progression"), "4");
  EXPECT_EQ(Field(events[3], "id"), "ItemUnlocked : Level_4_Zone");
  EXPECT_EQ(Field(events[4], "id"), "Upgrades : Width_2");
}

}  // namespace
