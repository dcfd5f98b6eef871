/*
 * Compares the world poses that nodes report with values worked out anew from the local poses. The
 * helpers walk up to the root on every call, so a stale cache in a node shows up as a mismatch.
 * The fixture builds a chain of three nodes plus a separate root, and the cases then move, turn,
 * scale and reparent them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/scene/Node.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// The world matrix from the local poses alone, multiplied out in full at every level, so no
// cached value of the nodes takes part.
Mat4 WorldFromLocals(const Node& node) {
  // The rightmost factor acts first: a point is scaled, then turned, then moved. Another order
  // would make the scale stretch the offset or skew the turn.
  const Mat4 local = glm::translate(Mat4(1.0f), node.localPosition()) * glm::mat4_cast(node.localRotation()) *
                     glm::scale(Mat4(1.0f), node.localScale());
  return node.parent() ? WorldFromLocals(*node.parent()) * local : local;
}

// Multiplies the scales axis by axis and ignores the turns between levels. The world matrix can
// hold shear when a scaled parent has a turned child, so the scale is checked against this product
// and not read back from the matrix.
Vec3 ScaleFromLocals(const Node& node) {
  return node.parent() ? ScaleFromLocals(*node.parent()) * node.localScale() : node.localScale();
}

Quat RotationFromLocals(const Node& node) {
  return node.parent() ? RotationFromLocals(*node.parent()) * node.localRotation() : node.localRotation();
}

void ExpectWorldPoseMatchesLocals(const Node& node, const std::string& context) {
  const Mat4 expected = WorldFromLocals(node);
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      EXPECT_NEAR(node.localToWorld()[column][row], expected[column][row], 1e-5f)
          << context << ": matrix [" << column << "][" << row << "]";
  // Matrices are indexed by column first, so column 3 holds the translation.
  EXPECT_NEAR(Distance(node.position(), Vec3(expected[3])), 0.0f, 1e-5f) << context;
  EXPECT_NEAR(Angle(node.rotation(), RotationFromLocals(node)), 0.0f, 0.01f) << context;
  EXPECT_NEAR(Distance(node.lossyScale(), ScaleFromLocals(node)), 0.0f, 1e-5f) << context;
}

class NodeTest : public test_support::WorldFixture {
 protected:
  // top > middle > bottom, each off its parent, turned and scaled; `side` is a root of its own.
  void SetUp() override {
    WorldFixture::SetUp();
    top_ = &scene().CreateObject("top").node();
    middle_ = &scene().CreateObject("middle", top_).node();
    bottom_ = &scene().CreateObject("bottom", middle_).node();
    side_ = &scene().CreateObject("side").node();
    top_->SetLocalPosition({10, 0, 0});
    top_->SetLocalRotation(Euler(0, 90, 0));
    top_->SetLocalScale({2, 2, 2});
    middle_->SetLocalPosition({1, 2, 3});
    middle_->SetLocalRotation(Euler(30, 0, 45));
    middle_->SetLocalScale({1, 0.5f, 3});
    bottom_->SetLocalPosition({0, 1, 0});
    bottom_->SetLocalRotation(Euler(0, 0, -20));
    side_->SetLocalPosition({-4, 1, 2});
    // A mirrored root: moving the bottom node under it tests that a negative scale is handled too.
    side_->SetLocalScale({-1, 1, 1});
  }

  Node* top_ = nullptr;
  Node* middle_ = nullptr;
  Node* bottom_ = nullptr;
  Node* side_ = nullptr;
};

}  // namespace

TEST_F(NodeTest, WorldPosesComposeTheLocalPosesDownTheChain) {
  // The offset (1, 2, 3) scaled by 2 is (2, 4, 6); the 90 degree turn about y makes it (6, 4, -2),
  // which puts the middle node at (16, 4, -2).
  EXPECT_NEAR(Distance(middle_->position(), Vec3(10, 0, 0) + Euler(0, 90, 0) * Vec3(2, 4, 6)), 0.0f, 1e-5f)
      << "a child sits at its parent's position plus its turned and scaled offset";
  for (const Node* node : {top_, middle_, bottom_, side_})
    ExpectWorldPoseMatchesLocals(*node, node->sceneObject().name());
}

// Each change is made after the whole chain's world poses were read (and cached), then the
// bottom node is read again.
TEST_F(NodeTest, ACachedWorldPoseFollowsEveryChangeAboveIt) {
  // One change to the chain. The cases run in order on the same nodes and build on each other: the
  // one that moves the bottom's new parent needs the reparenting in the entry before it.
  struct Case {
    const char* change;
    std::function<void()> make;
    // False where the world pose is kept on purpose, since the bottom node is then meant to stay
    // where it was.
    bool movesTheBottom = true;
  };
  const Case cases[] = {
      {"the top moves",
       [&] {
         top_->SetPosition({3, -1, 5});
       }},
      {"the top turns", [&] { top_->SetRotation(Euler(10, -60, 5)); }},
      {"the top grows",
       [&] {
         top_->SetLocalScale({1, 4, 0.5f});
       }},
      {"the middle moves in its parent",
       [&] {
         middle_->SetLocalPosition({-2, 0, 1});
       }},
      {"the middle turns in the world", [&] { middle_->SetRotation(Euler(0, 0, 90)); }},
      {"the same position again, then the top moves",
       [&] {
         // These three calls write back the values already there. The move after them must still
         // reach the bottom node, even if a setter skips work for an unchanged value.
         top_->SetLocalPosition(top_->localPosition());
         top_->SetLocalRotation(top_->localRotation());
         top_->SetLocalScale(top_->localScale());
         top_->SetPosition(top_->position() + Vec3(0, 0, 1));
       }},
      {"the bottom changes parent keeping its world pose", [&] { bottom_->SetParent(side_, true); }, false},
      {"the bottom changes parent keeping its local pose", [&] { bottom_->SetParent(top_, false); }},
      {"the bottom's new parent moves",
       [&] {
         top_->SetLocalScale({3, 3, 3});
       }},
      {"the bottom becomes a root", [&] { bottom_->SetParent(nullptr, false); }},
  };
  for (const Case& c : cases) {
    // Reading every node here fills the caches, so the change that follows meets stored values
    // that it has to invalidate.
    for (const Node* node : {top_, middle_, bottom_, side_}) ExpectWorldPoseMatchesLocals(*node, "before");
    const Vec3 before = bottom_->position();
    c.make();
    ExpectWorldPoseMatchesLocals(*bottom_, c.change);
    ExpectWorldPoseMatchesLocals(*middle_, c.change);
    if (c.movesTheBottom) {
      // Guards the case itself: a change that left the bottom node in place would pass the pose
      // checks even with a stale cache.
      EXPECT_NE(bottom_->position(), before) << c.change << ": the case moves the bottom node";
    }
  }
}

TEST_F(NodeTest, KeepingTheWorldPoseAcrossAReparentKeepsPositionRotationAndScale) {
  const Vec3 position = bottom_->position();
  const Quat rotation = bottom_->rotation();
  const Vec3 scale = bottom_->lossyScale();
  // The world scale is (2, 1, 6) with the bottom node itself unscaled. Under the mirrored root,
  // whose x scale is -1, the local scale has to become (-2, 1, 6) to keep it.
  bottom_->SetParent(side_, true);
  EXPECT_NEAR(Distance(bottom_->position(), position), 0.0f, 1e-4f);
  EXPECT_NEAR(Angle(bottom_->rotation(), rotation), 0.0f, 0.05f);
  EXPECT_NEAR(Distance(bottom_->lossyScale(), scale), 0.0f, 1e-4f);
}
