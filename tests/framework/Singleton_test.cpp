/*
 * Checks the lookup behind Instance for scene components: reuse, removal of duplicates, creation
 * on demand, refusal while quitting, and behaviour across scene loads. Small services record what
 * they see in their creation hook, and the tests compare that with the scene's contents and the
 * exact log lines. The quit flag is shared by all services, so the fixture clears it on both sides
 * of each test. Gate adds a second thread to show that the flag is read before the lock is taken.
 */
#include "framework/Singleton.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "support/WorldFixture.h"

using engine::LogLevel;
using engine::LogLine;

// Services live in the global namespace so that their full type names read as in the game.
struct Radar : KORVEL::Singleton<Radar> {
  int awakeCount = 0;
  // Records whether the base had already filled both cached pointers when the hook ran, which lets
  // a hook rely on them.
  bool cachedBeforeAwake = false;
  void OnAwake() override {
    ++awakeCount;
    cachedBeforeAwake = CachedNode == &node() && CachedSceneObject == &sceneObject();
  }
};

struct Beacon : KORVEL::Singleton<Beacon> {};

// Reads its own Instance from its creation hook, as services that set themselves up do.
struct Echo : KORVEL::Singleton<Echo> {
  // This read happens inside the outer Instance call that is creating the object. It has to return
  // that same object, neither blocking on the lock nor creating a second Echo.
  Echo* seenInAwake = nullptr;
  void OnAwake() override { seenInAwake = Instance(); }
};

// While Instance is creating it (so Gate's lock is held), asks for Gate from another thread with
// the application quitting; that read must not wait for the lock.
std::future<struct Gate*> gateReader;
// A future from std::launch::async never reports deferred, so this value remaining means that the
// hook did not run.
std::future_status gateReaderStatus = std::future_status::deferred;
struct Gate : KORVEL::Singleton<Gate> {
  void OnAwake() override {
    SetQuitting(true);
    // The future is kept in a global because the destructor of a future from std::async waits for
    // its thread. A local one would block at the end of this hook, with the lock still held, if
    // the reader needed that lock.
    gateReader = std::async(std::launch::async, [] { return Gate::Instance(); });
    // Only a deadlock guard: an answer that needs the lock never comes while we hold it.
    gateReaderStatus = gateReader.wait_for(std::chrono::seconds(5));
    // Cleared only after the wait; earlier, the reader could miss the flag and go on to the lock.
    SetQuitting(false);
  }
};

namespace {

// The count includes the instance that is kept: three Radars give "3 were found" although two are
// removed.
std::string DuplicatesText(const std::string& type, int count) {
  return "[Singleton<" + type + ">] There should never be more than one Singleton of type " + type +
         " in the scene, but " + std::to_string(count) +
         " were found. The first instance found will be used, and all others will be destroyed.";
}
std::string CreatedText(const std::string& type) {
  return "[Singleton<" + type +
         ">] An instance is needed in the scene and no existing instances were found, so a new instance will be "
         "created.";
}
std::string QuittingText(const std::string& type) {
  return "[Singleton<" + type + ">] Instance will not be returned because the application is quitting.";
}

class SingletonTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    KORVEL::Singleton<>::SetQuitting(false);
  }
  void TearDown() override {
    KORVEL::Singleton<>::SetQuitting(false);
    WorldFixture::TearDown();
  }
};

TEST_F(SingletonTest, DuplicatesAreResolvedOnceKeepingTheFirstAndTheirObjects) {
  Radar& first = scene().CreateObject("first").AddComponent<Radar>();
  scene().CreateObject("second").AddComponent<Radar>();
  scene().CreateObject("third").AddComponent<Radar>();

  EXPECT_EQ(Radar::Instance(), &first);
  EXPECT_EQ(log_.Lines(), (std::vector<LogLine>{{LogLevel::Warning, DuplicatesText("Radar", 3)}}));
  Frames(1);  // the removed components are freed at the end of the frame
  for (const char* name : {"second", "third"}) {
    engine::SceneObject* object = scene().Find(name);
    ASSERT_NE(object, nullptr) << name;
    // Only the surplus component goes; the object that carried it stays in the scene.
    EXPECT_EQ(object->GetComponent<Radar>(), nullptr) << name;
  }
  EXPECT_EQ(Radar::Instance(), &first);
  // Still the one warning from the first read: with the duplicates gone, a later read has nothing
  // to report.
  EXPECT_EQ(log_.Lines().size(), 1u);
}

TEST_F(SingletonTest, MissingServiceIsCreatedOnItsOwnObject) {
  Radar* radar = Radar::Instance();
  ASSERT_NE(radar, nullptr);
  EXPECT_EQ(log_.Lines(), (std::vector<LogLine>{{LogLevel::Info, CreatedText("Radar")}}));
  engine::SceneObject* object = scene().Find("(Singleton)Radar");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetComponent<Radar>(), radar);
  EXPECT_FALSE(radar->_dontDestroyOnLoad);
  EXPECT_FALSE(object->keptOnLoad());
  EXPECT_EQ(radar->awakeCount, 1);
  EXPECT_TRUE(radar->cachedBeforeAwake);

  EXPECT_EQ(Radar::Instance(), radar);
  EXPECT_EQ(log_.Lines().size(), 1u);
}

TEST_F(SingletonTest, CreationHookMayReadItsOwnInstance) {
  Echo* echo = Echo::Instance();
  ASSERT_NE(echo, nullptr);
  EXPECT_EQ(echo->seenInAwake, echo);
  // One Echo in the scene and one creation message show that the nested read did not start a
  // second creation.
  EXPECT_EQ(scene().FindObjectsOfType<Echo>().size(), 1u);
  EXPECT_EQ(log_.Count(LogLevel::Info, CreatedText("Echo")), 1u);
}

TEST_F(SingletonTest, AfterTheQuitNotificationEveryServiceReadsEmptyAndWarnsEachTime) {
  Radar& radar = scene().CreateObject("radar").AddComponent<Radar>();
  ASSERT_EQ(Radar::Instance(), &radar);
  world().Quit();
  ASSERT_TRUE(KORVEL::Singleton<>::Quitting());

  // Radar was found before the quit and still reads as null, so the flag takes precedence over an
  // instance already known.
  EXPECT_EQ(Radar::Instance(), nullptr);
  EXPECT_EQ(Radar::Instance(), nullptr);
  EXPECT_EQ(Beacon::Instance(), nullptr);
  EXPECT_EQ(log_.Lines(), (std::vector<LogLine>{{LogLevel::Warning, QuittingText("Radar")},
                                                {LogLevel::Warning, QuittingText("Radar")},
                                                {LogLevel::Warning, QuittingText("Beacon")}}));
  // Beacon had no instance before the quit, and asking for it now must not create one.
  EXPECT_EQ(scene().Find("(Singleton)Beacon"), nullptr);
}

TEST_F(SingletonTest, QuittingIsCheckedBeforeTheLock) {
  // Has to come first: creating Gate runs the hook that starts the reader and fills in the status
  // checked next.
  ASSERT_NE(Gate::Instance(), nullptr);
  ASSERT_EQ(gateReaderStatus, std::future_status::ready) << "the quitting read waited for the lock";
  // The status is known to be ready, so this returns at once. A future's result can be taken only
  // once.
  EXPECT_EQ(gateReader.get(), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Warning, QuittingText("Gate")), 1u);
}

TEST_F(SingletonTest, AfterASceneLoadTheNextReadFindsTheNewScenesCopy) {
  world().RegisterScene("Level", [](engine::Scene& s) { s.CreateObject("radar").AddComponent<Radar>(); });
  ASSERT_TRUE(world().LoadSceneNow("Level"));
  const engine::Ref<Radar> old = Radar::Instance();
  ASSERT_TRUE(old);

  ASSERT_TRUE(world().LoadSceneNow("Level"));
  // The second load destroyed the first Radar, so the weak handle is empty and the next read has
  // to search again. Nothing is logged, since each load brings its own copy and none has to be
  // created.
  EXPECT_FALSE(old);
  Radar* fresh = Radar::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh, scene().FindObjectOfType<Radar>());
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(SingletonTest, ServiceMarkedToSurviveLoadsIsStillTheInstanceAfterOne) {
  world().RegisterScene("Start", [](engine::Scene& s) {
    // The flag is set after the component has been added, and the object still has to be marked as
    // kept by the time the load is over.
    s.CreateObject("radar").AddComponent<Radar>()._dontDestroyOnLoad = true;
    s.CreateObject("beacon").AddComponent<Beacon>();
  });
  world().RegisterScene("Other", [](engine::Scene&) {});
  ASSERT_TRUE(world().LoadSceneNow("Start"));
  const engine::Ref<Radar> radar = Radar::Instance();
  const engine::Ref<Beacon> beacon = Beacon::Instance();
  EXPECT_TRUE(radar->CachedSceneObject->keptOnLoad());

  ASSERT_TRUE(world().LoadSceneNow("Other"));
  ASSERT_TRUE(radar);
  EXPECT_EQ(Radar::Instance(), radar.get());
  // The survivor now belongs to the current scene, and its hook count of 1 shows that it was
  // carried over, not built again.
  EXPECT_EQ(&radar->scene(), &scene());
  EXPECT_EQ(radar->awakeCount, 1);
  EXPECT_FALSE(beacon);
  EXPECT_NE(Beacon::Instance(), nullptr);  // created afresh
  // Only Beacon had to be created; a Radar line here would mean that the survivor was not found.
  EXPECT_EQ(log_.Lines(), (std::vector<LogLine>{{LogLevel::Info, CreatedText("Beacon")}}));
}

}  // namespace
