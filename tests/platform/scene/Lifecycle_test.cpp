/*
 * Steps a world frame by frame and compares the hook calls written to a shared journal with the
 * exact order expected. A frame runs pending starts, then physics steps, updates and late hooks,
 * and ends with the sweep of destroyed objects and any requested scene load. Many cases call
 * Take() after their setup to throw away the create and enable entries, so that the next
 * comparison covers just the step under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {
// Shared by the whole file because the components hold no link to the fixture. It outlives each
// test, which is why SetUp empties it.
std::vector<std::string> journal;

// Writes one "label:hook" entry per call, so a single vector comparison checks which hooks ran, on
// which component and in what order.
struct Recorder : Component {
  std::string label;
  bool notePhysics = false;  // most cases leave the physics step out of the journal
  explicit Recorder(std::string l = "R") : label(std::move(l)) {}
  void Note(const char* what) { journal.push_back(label + ":" + what); }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"); }
  void OnPhysicsStep() override {
    if (notePhysics) Note("physics");
  }
  void OnLateUpdate() override { Note("late"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
  void OnApplicationFocus(bool focus) override { Note(focus ? "focus" : "blur"); }
  void OnApplicationQuit() override { Note("quit"); }
};

// Components that use one frame hook each and leave the others to the default.
struct UpdateOnly : Component {
  void OnUpdate() override { journal.push_back("U:update"); }
};
struct LateOnly : Component {
  void OnLateUpdate() override { journal.push_back("L:late"); }
};
struct PhysicsOnly : Component {
  void OnPhysicsStep() override { journal.push_back("P:physics"); }
};
// The same hook overridden out of the scene's reach, and taken over from a base.
struct HiddenUpdate : Component {
 protected:
  void OnUpdate() override { journal.push_back("H:update"); }
};
struct PrivateLate : Component {
 private:
  void OnLateUpdate() override { journal.push_back("V:late"); }
};
struct InheritedUpdate : HiddenUpdate {};
struct GuiOnly : Component {
  void OnGui() override { journal.push_back("G:gui"); }
};

class Lifecycle : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // Cleared after the base setup, so entries left by an earlier test or made during setup cannot
    // reach the first comparison.
    journal.clear();
  }
  // Hands over the entries and leaves the journal empty, so each expectation covers what happened
  // since the previous Take().
  std::vector<std::string> Take() { return std::exchange(journal, {}); }
};
}  // namespace

TEST_F(Lifecycle, SceneLoadCreatesEverythingThenStartsEverythingBeforeTheFirstFrame) {
  world().RegisterScene("Level", [](Scene& s) {
    s.CreateObject("a").AddComponent<Recorder>("A");
    s.CreateObject("b").AddComponent<Recorder>("B");
    auto& hidden = s.CreateObject("hidden");
    hidden.AddComponent<Recorder>("H");
    // Switched off after its component was added, yet no "H:create" is expected. During a scene
    // load the hooks therefore wait until the builder function has finished, unlike an
    // AddComponent on a live scene, which creates at once.
    hidden.SetActive(false);
  });
  ASSERT_TRUE(world().LoadSceneNow("Level"));
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:create", "A:enable", "B:create", "B:enable", "A:start", "B:start"}));
  world().Step(0.01f);  // too short for a physics step
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:update", "B:update", "A:late", "B:late"}));
}

TEST_F(Lifecycle, PhysicsStepsFollowTheScaledClockInFixedSteps) {
  scene().CreateObject("a").AddComponent<Recorder>("A").notePhysics = true;
  Take();
  world().Step(0.05f);  // two whole 0.02 s steps, 0.01 s carried over
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:start", "A:physics", "A:physics", "A:update", "A:late"}));
  // The 0.01 s carried over and this 0.01 s make one whole 0.02 s step, so a frame too short by
  // itself still gets physics.
  world().Step(0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:physics", "A:update", "A:late"}));
  // With a scale of 0 the 0.05 s frame adds nothing to the physics clock, while update and late
  // hooks go on once per frame.
  Time::SetTimeScale(0.0f);
  world().Step(0.05f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:update", "A:late"})) << "a paused clock takes no physics step";
}

TEST_F(Lifecycle, AComponentAddedLaterIsCreatedAtOnceAndStartedBeforeItsFirstUpdate) {
  auto& object = scene().CreateObject("late");
  Frames(1);
  object.AddComponent<Recorder>("L");
  EXPECT_EQ(Take(), (std::vector<std::string>{"L:create", "L:enable"}));
  world().Step(0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"L:start", "L:update", "L:late"}));
}

TEST_F(Lifecycle, InactiveObjectsGetNoHookUntilActivated) {
  auto& parent = scene().CreateObject("parent");
  parent.SetActive(false);
  auto& child = scene().CreateObject("child", &parent.node());
  // The child is active itself but its parent is not, so even the create hook is put off until the
  // parent is activated.
  child.AddComponent<Recorder>("C");
  Frames(2);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  world().Step(0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"C:create", "C:enable", "C:start", "C:update", "C:late"}));
  parent.SetActive(false);
  // No frame passes between the two switches, yet both entries are there: disable and enable run
  // inside SetActive and do not wait for a step.
  parent.SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"C:disable", "C:enable"})) << "created and started once only";
}

TEST_F(Lifecycle, DisabledComponentsAreCreatedButNotStartedOrUpdated) {
  auto& object = scene().CreateObject("o");
  auto& recorder = object.AddComponent<Recorder>("D");
  // Disabled before any frame has run, so the start hook is still owed. It comes after the later
  // enable, just ahead of the first update.
  recorder.SetEnabled(false);
  Take();
  Frames(1);
  EXPECT_TRUE(Take().empty());
  recorder.SetEnabled(true);
  world().Step(0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"D:enable", "D:start", "D:update", "D:late"}));
}

namespace {
// Destroys its victim from within an update and looks it up again in the same call, to record
// whether the victim has already vanished from every kind of lookup.
struct Destroyer : Component {
  Ref<SceneObject> victim;
  bool seenEmpty = false;
  void OnUpdate() override {
    if (auto* v = victim.get()) {
      scene().Destroy(*v);
      // The search by type must also miss the recorder on the victim's child, so the mark has to
      // cover the whole subtree at once and not just the object passed to Destroy.
      seenEmpty = !victim && scene().Find("victim") == nullptr && scene().FindObjectOfType<Recorder>() == nullptr;
      journal.push_back("destroyed");
    }
  }
};
}  // namespace

TEST_F(Lifecycle, DestroyIsAbsentAtOnceAndSweptAtTheEndOfTheFrame) {
  auto& killer = scene().CreateObject("killer").AddComponent<Destroyer>();
  auto& victim = scene().CreateObject("victim");
  victim.AddComponent<Recorder>("V");
  scene().CreateObject("child", &victim.node()).AddComponent<Recorder>("W");
  // The killer was created first, so its update runs ahead of the victim's. With the reverse order
  // the victim would still get one update in this frame.
  killer.victim = &victim;
  Ref<Recorder> victimRecorder = victim.GetComponent<Recorder>();
  Take();
  world().Step(0.01f);
  EXPECT_TRUE(killer.seenEmpty);
  EXPECT_FALSE(victimRecorder);
  // The victim comes after the killer in update order: it gets no update once marked, and its
  // hooks run in the sweep after the late hooks.
  EXPECT_EQ(Take(), (std::vector<std::string>{"V:start", "W:start", "destroyed", "V:disable", "V:destroy", "W:disable",
                                              "W:destroy"}));
  // The killer's object is the one left; the victim and its child were both removed by the sweep.
  EXPECT_EQ(scene().objects().size(), 1u);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
  auto& object = scene().CreateObject("o");
  auto& recorder = object.AddComponent<Recorder>("X");
  Take();
  scene().Destroy(recorder);
  // The lookup misses the component right after Destroy, but its disable and destroy hooks wait
  // for the sweep in the next step. It was marked before its first frame, so no "X:start" appears
  // either.
  EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);
  world().Step(0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"X:disable", "X:destroy"}));
  EXPECT_TRUE(object.components().empty());
  EXPECT_TRUE(object.IsAlive());
}

TEST_F(Lifecycle, FindsSeeActiveObjectsInCreationOrder) {
  auto& a = scene().CreateObject("a");
  auto& ra = a.AddComponent<Recorder>("A");
  auto& b = scene().CreateObject("b");
  b.AddComponent<Recorder>("B");
  b.SetActive(false);
  auto& c = scene().CreateObject("c");
  auto& rc = c.AddComponent<Recorder>("C");
  c.SetTag("Enemy");
  EXPECT_EQ(scene().FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{&ra, &rc}));
  EXPECT_EQ(scene().FindWithTag("Enemy"), &c);
  c.SetActive(false);
  EXPECT_EQ(scene().FindWithTag("Enemy"), nullptr);
  EXPECT_EQ(scene().Find("b"), nullptr);
}

TEST_F(Lifecycle, KeptObjectsSurviveASceneLoadThatHappensAtTheEndOfTheFrame) {
  world().RegisterScene("Next", [](Scene& s) { s.CreateObject("fresh").AddComponent<Recorder>("F"); });
  auto& kept = scene().CreateObject("kept");
  kept.AddComponent<Recorder>("K");
  kept.KeepOnLoad();
  scene().CreateObject("gone").AddComponent<Recorder>("G");
  Take();
  // Just files a request: "G" still gets its start, update and late hooks in the coming frame
  // before it is torn down. "K" gets no disable or enable around the change, and "F" is started in
  // the same step but has its first update in the next one.
  world().LoadScene("Next");
  world().Step(0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"K:start", "G:start", "K:update", "G:update", "K:late", "G:late",
                                              "G:disable", "G:destroy", "F:create", "F:enable", "F:start"}));
  EXPECT_EQ(world().activeSceneName(), "Next");
  EXPECT_EQ(scene().Find("kept"), &kept);
  // scene() is asked again after the load, so this shows that the kept object now belongs to the
  // new scene.
  EXPECT_EQ(&kept.scene(), &scene());
  world().Step(0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"K:update", "F:update", "K:late", "F:late"}));
}

TEST_F(Lifecycle, AHookOverriddenInAProtectedOrPrivateSectionOrInABaseIsCalled) {
  auto& object = scene().CreateObject("o");
  object.AddComponent<HiddenUpdate>();
  object.AddComponent<PrivateLate>();
  object.AddComponent<InheritedUpdate>();
  object.AddComponent<GuiOnly>();
  Frames(1);
  Take();
  world().Step(0.01f);
  // The two "H:update" entries come from HiddenUpdate and from InheritedUpdate, which overrides
  // nothing itself. Detecting a used hook must therefore look through base classes and past access
  // rules.
  EXPECT_EQ(Take(), (std::vector<std::string>{"H:update", "H:update", "V:late", "G:gui"}));
}

TEST_F(Lifecycle, EachComponentGetsTheFrameHooksItUsesInCreationOrderFrameAfterFrame) {
  world().RegisterScene("Next", [](Scene& s) { s.CreateObject("fresh").AddComponent<Recorder>("F"); });
  auto& kept = scene().CreateObject("kept");
  kept.KeepOnLoad();
  kept.AddComponent<LateOnly>();
  auto& mixed = scene().CreateObject("mixed");
  mixed.AddComponent<Component>();  // uses no hook at all
  mixed.AddComponent<PhysicsOnly>();
  mixed.AddComponent<Recorder>("A").notePhysics = true;
  // Added to the older object but after the recorder on the newer one. "A:update" is expected
  // before "U:update", which shows that the order follows the creation of the components, not of
  // their objects.
  kept.AddComponent<UpdateOnly>();
  Frames(1);
  Take();
  const std::vector<std::string> frame{"P:physics", "A:physics", "A:update", "U:update", "L:late", "A:late"};
  for (int i = 0; i < 3; ++i) {
    // A step of 0.02 s gives exactly one physics step per frame, whatever smaller remainder was
    // carried in, so the three frames must match.
    world().Step(0.02f);
    EXPECT_EQ(Take(), frame) << "frame " << i;
  }
  world().LoadScene("Next");
  world().Step(0.01f);
  Take();
  world().Step(0.01f);
  // "U" and "L" sit on the kept object and so come before the new scene's "F"; the physics and "A"
  // entries went away with the old scene.
  EXPECT_EQ(Take(), (std::vector<std::string>{"U:update", "F:update", "L:late", "F:late"}))
      << "kept components keep their hooks in the next scene";
}

TEST_F(Lifecycle, LoadingAnUnknownSceneIsAnErrorAndKeepsTheScene) {
  scene().CreateObject("stay");
  EXPECT_FALSE(world().LoadSceneNow("Nowhere"));
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "There is no scene named Nowhere."));
  // The old scene must still stand after the failure, so the name has to be checked before
  // anything is unloaded.
  EXPECT_NE(scene().Find("stay"), nullptr);
}

TEST_F(Lifecycle, FocusAndQuitReachEnabledComponents) {
  scene().CreateObject("a").AddComponent<Recorder>("A");
  Frames(1);
  Take();
  world().NotifyFocus(false);
  world().NotifyFocus(true);
  world().Quit();
  // All three entries are there without a step, so these notifications run inside the calls
  // themselves.
  EXPECT_EQ(Take(), (std::vector<std::string>{"A:blur", "A:focus", "A:quit"}));
  EXPECT_TRUE(world().quitRequested());
}

TEST_F(Lifecycle, NodesKeepOrLeaveTheirWorldPoseWhenReparented) {
  auto& parent = scene().CreateObject("parent");
  parent.node().SetPosition({10, 0, 0});
  parent.node().SetRotation(Euler(0, 90, 0));
  parent.node().SetLocalScale({2, 2, 2});
  auto& child = scene().CreateObject("child");
  child.node().SetPosition({10, 0, 4});

  child.node().SetParent(&parent.node(), true);
  EXPECT_NEAR(glm::distance(child.node().position(), Vec3(10, 0, 4)), 0.0f, 1e-5f);
  // The child is (0, 0, 4) away from the parent in the world. Undoing the 90 degree turn about y
  // gives (-4, 0, 0), and dividing by the scale of 2 gives (-2, 0, 0).
  EXPECT_NEAR(glm::distance(child.node().localPosition(), Vec3(-2, 0, 0)), 0.0f, 1e-5f);

  parent.node().SetPosition({0, 0, 0});
  EXPECT_NEAR(glm::distance(child.node().position(), Vec3(0, 0, 4)), 0.0f, 1e-5f) << "children follow their parent";

  child.node().SetParent(nullptr, false);
  // The local offset (-2, 0, 0) is now read without the parent's turn and scale, so it becomes the
  // world position as it stands.
  EXPECT_NEAR(glm::distance(child.node().position(), Vec3(-2, 0, 0)), 0.0f, 1e-5f) << "local pose kept";
  EXPECT_EQ(parent.node().childCount(), 0);
}
