/*
 * Checks that Music waits for GameController::OnGameStart and then adds an AudioSource to its own
 * object, playing one randomly chosen track. Load builds a scene of one or more Music objects from
 * JSON, and the tests invoke the event by hand instead of running a game controller. The event is
 * static and outlives any one component, so several tests also check that Music leaves no handler
 * behind, whether it has run, found no tracks or been destroyed.
 */
#include "services/Music.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GameTypes.h"
#include "framework/GameController.h"
#include "platform/app/EngineTypes.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

using engine::AudioSource;

namespace {

class MusicTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::Audio::Init(engine::AudioOutput::Null);
    ASSERT_TRUE(engine::AudioClips::LoadBuiltIn());
    engine::reflect::RegisterEngineTypes();
    RegisterGameTypes();
  }
  void TearDown() override {
    // The base teardown comes before audio is shut down and the clips are cleared, as the scene
    // may still hold playing sources.
    WorldFixture::TearDown();
    engine::Audio::Shutdown();
    engine::AudioClips::Clear();
  }

  // `count` objects "Music0", "Music1", ... each with a Music component of the JSON members `fields`.
  void Load(const std::string& fields, int count = 1) {
    std::string objects;
    for (int i = 0; i < count; ++i) {
      // The comma goes in front of every object but the first, because JSON allows none after the
      // last.
      objects += std::string(i ? "," : "") + R"({"name": "Music)" + std::to_string(i) +
                 R"(", "components": {"Music": {)" + fields + "}}}";
    }
    engine::reflect::ReadError error;
    ASSERT_TRUE(engine::reflect::SceneLoader::LoadText(scene(), R"({"objects": [)" + objects + "]}", "Music.scene.json",
                                                       &error))
        << error.Text();
  }
  engine::SceneObject& Object(int i = 0) { return *scene().Find("Music" + std::to_string(i)); }
};

constexpr const char* kTracks = R"("_volume": 0.4, "_bgMusic": ["Music.1", "Music.2"])";

}  // namespace

TEST_F(MusicTest, TheGameStartStartsOneTrackLoopingQuietlyAtTheLowestPriority) {
  Load(kTracks);
  EXPECT_EQ(Object().GetComponent<AudioSource>(), nullptr) << "no source before the game starts";
  GameController::OnGameStart.Invoke();
  AudioSource* source = Object().GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->clip() == "Music.1" || source->clip() == "Music.2") << source->clip();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->loop());
  EXPECT_EQ(source->priority(), AudioSource::kLowestPriority);
  EXPECT_FLOAT_EQ(source->volume(), 0.4f);
  EXPECT_GT(source->clipLength(), 0.0f) << "the synthesised track";

  // If the handler were still attached, this second start would add another source to the object.
  GameController::OnGameStart.Invoke();
  EXPECT_EQ(Object().GetComponents<AudioSource>().size(), 1u) << "once per game start";
  Seconds(0.5f);
  EXPECT_TRUE(source->isPlaying());

  // `source` is read again after Stop, so Stop has to halt the source without removing it.
  Object().GetComponent<Music>()->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(MusicTest, TheTrackIsChosenAtRandom) {
  // One event starts all twelve, each choosing for itself. With two equally likely tracks the
  // chance that all agree is 2 / 2^12, or 1 in 2048.
  Load(kTracks, 12);
  GameController::OnGameStart.Invoke();
  std::set<std::string> chosen;
  for (int i = 0; i < 12; ++i) chosen.insert(Object(i).GetComponent<AudioSource>()->clip());
  EXPECT_EQ(chosen, (std::set<std::string>{"Music.1", "Music.2"}));
}

TEST_F(MusicTest, WithoutTracksTheGameStaysSilent) {
  Load(R"("_volume": 0.4)");
  GameController::OnGameStart.Invoke();
  EXPECT_EQ(Object().GetComponent<AudioSource>(), nullptr);
  // The handler goes even when there was nothing to play.
  EXPECT_TRUE(GameController::OnGameStart.Empty());
}

TEST_F(MusicTest, EnablingAgainBeforeTheGameStartsStillGivesOneTrack) {
  Load(kTracks);
  Music& music = *Object().GetComponent<Music>();
  // Were enabling to add a handler without disabling having removed the old one, a single start
  // would give two sources.
  music.SetEnabled(false);
  music.SetEnabled(true);
  GameController::OnGameStart.Invoke();
  EXPECT_EQ(Object().GetComponents<AudioSource>().size(), 1u);
}

TEST_F(MusicTest, AMusicDestroyedBeforeTheGameStartsLeavesNoHandler) {
  Load(kTracks);
  scene().Destroy(Object());
  // Gives the destruction a frame to be carried out before the event is looked at.
  Frames(1);
  EXPECT_TRUE(GameController::OnGameStart.Empty());
}
