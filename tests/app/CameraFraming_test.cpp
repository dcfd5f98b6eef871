// What the shipped game camera shows on the screens the game meets, wherever the player walks:
// the player stays in the middle part of the view, the fence the enemies come over is in view
// at the start, and a screen wide enough for the whole play area keeps it in the middle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/GameController.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"
#include "player/CameraFollow.h"
#include "player/PlayerController.h"
#include "support/GameSceneFixture.h"

using namespace engine;

namespace {

// The arena every level stands on: its floor inside the border, and the fence's top edge.
const Vec3 kBackLeft(-10.5f, 0.0f, -15.5f), kBackRight(10.5f, 0.0f, -15.5f);
const Vec3 kFenceLeft(-10.0f, 2.5f, 12.2f), kFenceRight(10.0f, 2.5f, 12.2f);

struct ScreenCase {
  const char* name;
  int width;
  int height;
  bool followsAllTheWay;    // the view is narrower than the play area
  bool showsTheWholeWidth;  // the play area fits across the view
};

const ScreenCase kScreens[] = {
    {"portrait reference", 1080, 2400, true, false}, {"narrow window", 420, 1200, true, false},
    {"9:16 phone", 1080, 1920, false, false},        {"square", 1200, 1200, false, true},
    {"landscape", 1920, 1080, false, true},          {"wide landscape", 2560, 1080, false, true},
};

const Vec3 kWalks[] = {{9.0f, 0.0f, -6.0f}, {-9.0f, 0.0f, -6.0f}, {9.0f, 0.0f, 10.0f}, {-9.0f, 0.0f, -14.0f}};

bool OnScreen(const Vec3& viewport) {
  return viewport.z > 0.0f && viewport.x >= 0.0f && viewport.x <= 1.0f && viewport.y >= 0.0f && viewport.y <= 1.0f;
}

class CameraFraming : public test_support::GameSceneFixture {
 protected:
  void SetUp() override { GameSceneFixture::SetUp(); }
  void TearDown() override {
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    GameSceneFixture::TearDown();
  }

  // Puts the player at `position` and the camera where following puts it.
  Vec3 PlayerSeenAt(const Vec3& position) {
    player_->SetPosition(position);
    CameraFollow::Instance()->Follow();
    return Camera::main()->WorldToViewportPoint(position);
  }
  Vec3 Seen(const Vec3& world) const { return Camera::main()->WorldToViewportPoint(world); }

  Node* player_ = nullptr;
};

}  // namespace

TEST_F(CameraFraming, ThePlayerAndThePlayAreaStayFramedOnEveryScreen) {
  LoadShippedScene();
  ASSERT_NE(Camera::main(), nullptr);
  ASSERT_NE(CameraFollow::Instance(), nullptr);
  player_ = &PlayerController::Instance()->node();
  const Vec3 start = player_->position();

  for (const ScreenCase& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    Screen::SetSize(screen.width, screen.height);

    const Vec3 player = PlayerSeenAt(start);
    EXPECT_NEAR(player.x, 0.5f, 1e-3f) << "at the start the player is in the middle";
    EXPECT_TRUE(OnScreen(Seen(kFenceLeft)) && OnScreen(Seen(kFenceRight))) << "the whole fence is in view";
    if (screen.showsTheWholeWidth) {
      EXPECT_TRUE(OnScreen(Seen(kBackLeft)) && OnScreen(Seen(kBackRight))) << "the back corners are in view";
    }

    for (const Vec3& walk : kWalks) {
      SCOPED_TRACE("player at " + std::to_string(walk.x) + ", " + std::to_string(walk.z));
      const Vec3 seen = PlayerSeenAt(walk);
      EXPECT_TRUE(OnScreen(seen));
      EXPECT_LT(std::abs(seen.x - 0.5f), 0.25f) << "the player stays in the middle half, at " << seen.x;
      if (screen.followsAllTheWay) {
        EXPECT_NEAR(seen.x, 0.5f, 1e-3f) << "the camera keeps the player in the middle";
      }
      if (screen.showsTheWholeWidth) {
        const float middle = (Seen(kFenceLeft).x + Seen(kFenceRight).x) * 0.5f;
        EXPECT_NEAR(middle, 0.5f, 0.01f) << "the play area stays in the middle of the screen";
      }
    }
  }
}

// Widening the window hands the player's sideways moves over from the camera to the screen
// gradually: the view never jumps, and the player at the edge of the area never leaves it.
TEST_F(CameraFraming, WideningTheWindowMovesTheViewSmoothly) {
  LoadShippedScene();
  player_ = &PlayerController::Instance()->node();
  const Vec3 atTheEdge(10.0f, 0.0f, -6.0f);
  float lastX = 0.0f;
  for (int width = 400; width <= 2600; width += 10) {
    SCOPED_TRACE(width);
    Screen::SetSize(width, 1200);
    EXPECT_TRUE(OnScreen(PlayerSeenAt(atTheEdge)));
    const float x = Camera::main()->node().position().x;
    if (width > 400) {
      EXPECT_LT(std::abs(x - lastX), 0.5f) << "the camera jumps sideways";
    }
    lastX = x;
  }
  EXPECT_NEAR(lastX, 0.0f, 1e-4f) << "at last the play area is in the middle";
}
