/*
 * Tests how key bindings are loaded, changed and saved through input.json in the fixture's data
 * folder. LoadBindings reads that file, writes the defaults when it is missing, and sets a damaged
 * one aside under a new name before putting defaults in its place. After a load, Rebind, Assign
 * and ResetKeys save their changes to the file. Key presses are given to the world's input and
 * checked through Input once Frames has run. The InputBindingsAssign tests work on a bindings
 * object with no file or world.
 */
#include "platform/input/InputBindings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/input/Input.h"
#include "platform/storage/Files.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class InputBindingsTest : public test_support::WorldFixture {
 protected:
  std::string Path() const { return data_->File("input.json"); }
  // Returns void because ASSERT_TRUE can only be used in such a function; a failed write ends this
  // helper but not the calling test.
  void Write(std::string_view text) { ASSERT_TRUE(Files::WriteFileAtomic(Path(), text)); }
  // Files beside the bindings file whose names start with "input.json.damaged-".
  std::vector<std::string> KeptAside() const {
    std::vector<std::string> kept;
    // rfind with position 0 tests for a prefix: it can match at the start of the name and nowhere
    // else.
    for (const std::string& name : Files::ListFiles(data_->Path()))
      if (name.rfind("input.json.damaged-", 0) == 0) kept.push_back(name);
    return kept;
  }
};

TEST_F(InputBindingsTest, AMissingFileIsWrittenWithTheDefaults) {
  world().input().LoadBindings();
  const std::optional<std::string> written = Files::ReadFile(Path());
  ASSERT_TRUE(written);
  std::string error;
  const std::optional<InputBindings> read = InputBindings::FromText(*written, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->KeysFor("Up"), (std::vector<KeyCode>{KeyCode::W, KeyCode::UpArrow}));
  EXPECT_EQ(read->KeysFor("Left"), (std::vector<KeyCode>{KeyCode::A, KeyCode::LeftArrow}));
  EXPECT_FLOAT_EQ(read->keyRampSeconds(), 0.1f);
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0u);
}

TEST_F(InputBindingsTest, TheFileDecidesTheKeys) {
  // A lower-case "l" names a key as well, a ramp of 0 makes the axis jump to 1 within one frame,
  // and the unknown entry does not stop the rest from applying.
  Write(R"({"buttons": {"Right": ["l"], "Push": ["Space"]}, "keyRampSeconds": 0, "somethingNewer": 1})");
  world().input().LoadBindings();
  world().input().KeyDown(KeyCode::L);
  world().input().KeyDown(KeyCode::Space);
  Frames(1);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f) << "no ramp";
  EXPECT_TRUE(Input::GetButtonDown("Push"));
  world().input().KeyUp(KeyCode::L);
  world().input().KeyDown(KeyCode::D);  // no longer bound to Right
  Frames(1);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_TRUE(Input::GetButton(InputBindings::kUp) == false);
  EXPECT_EQ(world().input().bindings().KeysFor("Up"), (std::vector<KeyCode>{KeyCode::W, KeyCode::UpArrow}))
      << "buttons the file leaves out keep their defaults";
}

// A misspelt setting would otherwise be dropped without a word: the file still applies, and one
// warning names the file and every entry the game does not know.
TEST_F(InputBindingsTest, UnknownTopLevelEntriesAreNamedInOneWarning) {
  Write(R"({"buttons": {"Right": ["l"]}, "keyRampSecs": 0.3, "somethingNewer": 1})");
  world().input().LoadBindings();
  EXPECT_EQ(world().input().bindings().KeysFor("Right"), std::vector<KeyCode>{KeyCode::L});
  EXPECT_FLOAT_EQ(world().input().bindings().keyRampSeconds(), 0.1f);
  EXPECT_TRUE(KeptAside().empty());
  ASSERT_EQ(log_.Count(LogLevel::Warning), 1u);
  const std::string& warning = log_.Lines().back().text;
  for (const char* part : {"\"keyRampSecs\"", "\"somethingNewer\"", "input.json"})
    EXPECT_NE(warning.find(part), std::string::npos) << warning;
}

TEST_F(InputBindingsTest, ABindingsFileThatIsALinkIsNeitherReadNorWritten) {
  const std::string elsewhere = data_->File("someone-elses.json");
  const std::string theirs = R"({"buttons": {"Right": ["l"]}})";
  ASSERT_TRUE(Files::WriteFileAtomic(elsewhere, theirs));
  std::filesystem::create_symlink(elsewhere, Path());

  world().input().LoadBindings();

  // The linked file binds Right to L, so D and RightArrow show that it was not read.
  EXPECT_EQ(world().input().bindings().KeysFor("Right"), (std::vector<KeyCode>{KeyCode::D, KeyCode::RightArrow}));
  EXPECT_TRUE(std::filesystem::is_symlink(Path()));
  EXPECT_EQ(Files::ReadFile(elsewhere), theirs);
  EXPECT_TRUE(log_.Contains(
      LogLevel::Warning,
      "The key bindings file " + Path() + " is a symbolic link; it was left alone and the defaults are used."));
}

TEST_F(InputBindingsTest, ABadFileIsKeptAsideWithAWarningAndTheDefaultsApply) {
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  // reason is the part of the warning that tells this kind of damage from the others. In the last
  // case the text is valid JSON padded with kMegabyte spaces, so its size is the one ground for
  // refusing it.
  const Case cases[] = {
      {"not JSON", "{\"buttons\": ", "line 1"},
      {"not an object", "[1, 2]", "expected an object"},
      {"an unknown key", R"({"buttons": {"Up": ["W", "Hyperspace"]}})", "/buttons/Up: expected a key name"},
      {"keys not in a list", R"({"buttons": {"Up": "W"}})", "/buttons/Up: expected an array"},
      {"a dead zone out of range", R"({"gamepadDeadZone": 2})", "/gamepadDeadZone: expected a number from 0"},
      {"a file past 1 MB", R"({"buttons": {"Up": [)" + std::string(Files::kMegabyte, ' ') + R"("W"]}})",
       "holds more than 1 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Files kept from earlier cases are removed, and the log emptied, so the counts of 1 below
    // belong to this case.
    for (const std::string& name : KeptAside()) Files::DeleteFile(data_->File(name));
    log_.Clear();
    Write(c.text);
    world().input().LoadBindings();

    const std::vector<std::string> aside = KeptAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Files::ReadFile(data_->File(aside[0])), c.text) << "nothing of it is lost";
    ASSERT_EQ(log_.Count(LogLevel::Warning), 1u);
    const std::string& warning = log_.Lines().back().text;
    EXPECT_NE(warning.find(c.reason), std::string::npos) << warning;
    EXPECT_NE(warning.find(aside[0]), std::string::npos) << warning;
    EXPECT_EQ(world().input().bindings().KeysFor("Up"), (std::vector<KeyCode>{KeyCode::W, KeyCode::UpArrow}));
    EXPECT_TRUE(InputBindings::FromText(*Files::ReadFile(Path()), nullptr)) << "the defaults replace it";
  }
}

TEST_F(InputBindingsTest, RebindingAtRunTimeTakesEffectAndIsSaved) {
  world().input().LoadBindings();
  EXPECT_TRUE(Input::Rebind(InputBindings::kUp, {KeyCode::I}));
  world().input().KeyDown(KeyCode::W);
  Frames(10);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
  world().input().KeyDown(KeyCode::I);
  Frames(10);
  EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);

  const std::optional<InputBindings> saved = InputBindings::FromText(*Files::ReadFile(Path()), nullptr);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->KeysFor("Up"), std::vector<KeyCode>{KeyCode::I});
}

TEST_F(InputBindingsTest, WithoutALoadedFileNothingIsWritten) {
  // LoadBindings was not called, so the change is accepted but no file is created.
  EXPECT_TRUE(Input::Rebind("Push", {KeyCode::Space}));
  EXPECT_FALSE(Files::FileExists(Path()));
}

// One call of Assign on the defaults. takenFrom is what Assign should return: the button that lost
// the key, or an empty string when none did.
struct AssignCase {
  const char* what;
  const char* button;
  KeyCode key;
  const char* takenFrom;
  // The keys of Up and Down afterwards (the defaults are W / UpArrow and S / DownArrow).
  std::vector<KeyCode> up, down;
};

TEST(InputBindingsAssign, TheNewKeyLeadsItsButtonAndAKeyTakenFromAnotherSwaps) {
  // Up starts with W and UpArrow, Down with S and DownArrow. Giving S to Up puts it in W's place,
  // and W goes to the place S left, so UpArrow and DownArrow stay where they were. The last three
  // cases change nothing and return an empty string too.
  const AssignCase cases[] = {
      {"a free key replaces the first",
       "Up",
       KeyCode::I,
       "",
       {KeyCode::I, KeyCode::UpArrow},
       {KeyCode::S, KeyCode::DownArrow}},
      {"a key of another button swaps with the replaced one",
       "Up",
       KeyCode::S,
       "Down",
       {KeyCode::S, KeyCode::UpArrow},
       {KeyCode::W, KeyCode::DownArrow}},
      {"a key the button has already changes nothing",
       "Up",
       KeyCode::UpArrow,
       "",
       {KeyCode::W, KeyCode::UpArrow},
       {KeyCode::S, KeyCode::DownArrow}},
      {"Escape stays the cancel key",
       "Up",
       KeyCode::Escape,
       "",
       {KeyCode::W, KeyCode::UpArrow},
       {KeyCode::S, KeyCode::DownArrow}},
      {"a key without a name cannot be written",
       "Up",
       KeyCode::Unknown,
       "",
       {KeyCode::W, KeyCode::UpArrow},
       {KeyCode::S, KeyCode::DownArrow}},
  };
  for (const AssignCase& c : cases) {
    SCOPED_TRACE(c.what);
    InputBindings bindings = InputBindings::Defaults();
    EXPECT_EQ(bindings.Assign(c.button, c.key), c.takenFrom);
    EXPECT_EQ(bindings.KeysFor("Up"), c.up);
    EXPECT_EQ(bindings.KeysFor("Down"), c.down);
  }
}

TEST(InputBindingsAssign, TheSwappedKeyIsNotDoubledAndAnEmptyButtonTakesTheKeyAlone) {
  InputBindings bindings = InputBindings::Defaults();
  // Bind stores the list as given and does not take W from Up, so W is on two buttons at once
  // before the swap.
  bindings.Bind("Push", {KeyCode::Space, KeyCode::W});
  // Up gives W in the swap, but Push has W already: it keeps one.
  EXPECT_EQ(bindings.Assign("Up", KeyCode::Space), "Push");
  EXPECT_EQ(bindings.KeysFor("Up"), (std::vector<KeyCode>{KeyCode::Space, KeyCode::UpArrow}));
  EXPECT_EQ(bindings.KeysFor("Push"), std::vector<KeyCode>{KeyCode::W}) << "W once, not twice";

  bindings.Bind("Push", {});
  EXPECT_EQ(bindings.Assign("Push", KeyCode::J), "");
  EXPECT_EQ(bindings.KeysFor("Push"), std::vector<KeyCode>{KeyCode::J});

  // Pause keeps Escape: the new key takes P's place.
  EXPECT_EQ(bindings.Assign("Pause", KeyCode::K), "");
  EXPECT_EQ(bindings.KeysFor("Pause"), (std::vector<KeyCode>{KeyCode::Escape, KeyCode::K}));

  // Undoes the changes made above to Up, Push and Pause; the whole button table is compared.
  bindings.ResetKeys();
  EXPECT_EQ(bindings.buttons(), InputBindings::Defaults().buttons());
}

TEST_F(InputBindingsTest, ACapturedKeyGoesToTheWaitingScreenNotToTheGameAndTheRebindingIsSavedAtOnce) {
  world().input().LoadBindings();
  std::vector<KeyCode> captured;
  // The callback assigns the key while the capture is being delivered, so Assign must work from
  // inside it. captured is held by reference and must outlive the wait.
  ASSERT_TRUE(Input::CaptureNextKey([&](KeyCode key) {
    captured.push_back(key);
    EXPECT_TRUE(Input::Assign(InputBindings::kUp, key));
  }));
  world().input().KeyDown(KeyCode::I);
  Frames(1);
  EXPECT_EQ(captured, std::vector<KeyCode>{KeyCode::I});
  EXPECT_FALSE(Input::capturingKey()) << "one key only";
  EXPECT_FALSE(Input::GetKey(KeyCode::I)) << "the game never saw the press";
  // The release belongs to the captured press, so the game must not see it either.
  world().input().KeyUp(KeyCode::I);
  Frames(1);
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::I));

  const std::optional<InputBindings> saved = InputBindings::FromText(*Files::ReadFile(Path()), nullptr);
  ASSERT_TRUE(saved);
  // Unlike Rebind, Assign replaces the first key and leaves UpArrow.
  EXPECT_EQ(saved->KeysFor("Up"), (std::vector<KeyCode>{KeyCode::I, KeyCode::UpArrow}));
  world().input().KeyDown(KeyCode::I);
  Frames(10);
  EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f) << "the new key moves at once";

  // A cancelled wait lets the next key through to the game.
  ASSERT_TRUE(Input::CaptureNextKey([&](KeyCode key) { captured.push_back(key); }));
  Input::CancelKeyCapture();
  world().input().KeyDown(KeyCode::P);
  Frames(1);
  // Still the one key from before; P did not reach the cancelled callback.
  EXPECT_EQ(captured.size(), 1u);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::P));

  EXPECT_TRUE(Input::ResetKeys());
  // ResetKeys saves as well: the file holds the default keys again without a further call.
  EXPECT_EQ(InputBindings::FromText(*Files::ReadFile(Path()), nullptr)->KeysFor("Up"),
            (std::vector<KeyCode>{KeyCode::W, KeyCode::UpArrow}));
}

}  // namespace
