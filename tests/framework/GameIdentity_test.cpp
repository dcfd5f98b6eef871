#include "framework/GameIdentity.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "GameTypes.h"
#include "platform/storage/DataFolder.h"
#include "support/TempFolder.h"
#include "support/WorldFixture.h"

namespace {

// Sets an environment variable for the test and puts back what it was.
class Variable {
 public:
  Variable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~Variable() { Set(old_); }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

  void Set(const std::optional<std::string>& value) const {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class GameIdentityTest : public test_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    RegisterGameTypes();
  }
  void TearDown() override {
    engine::DataFolder::SetIdentity(engine::AppIdentity{});
    WorldFixture::TearDown();
  }
};

// Where the player's progress has always been kept: "bastion-stack" in the data home, or the
// folder BASTION_DATA_DIR names; the log and the lock there are named after it, and the window
// shows the settings asset's product name.
TEST_F(GameIdentityTest, KeepsTheGamesDataUnderItsOwnNames) {
  const engine::AppIdentity game = KORVEL::GameIdentity();
  EXPECT_EQ(game.name, "Bastion Stack");
  EXPECT_EQ(game.LogFileName(), "bastion-stack.log");
  EXPECT_EQ(game.LockFileName(), "bastion-stack.lock");

  test_support::TempFolder temp;
  const Variable xdg("XDG_DATA_HOME", temp.File("xdg"));
  const Variable moved("BASTION_DATA_DIR", std::nullopt);
  engine::DataFolder::SetIdentity(game);
  engine::DataFolder::Reset();
  EXPECT_EQ(engine::DataFolder::Path(), temp.File("xdg/bastion-stack"));
  moved.Set(temp.File("elsewhere"));
  engine::DataFolder::Reset();
  EXPECT_EQ(engine::DataFolder::Path(), temp.File("elsewhere"));
}

}  // namespace
