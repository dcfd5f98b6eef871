/*
 * Checks the slot arithmetic of the 3D layout groups and when they apply it. SlotPosition is pure
 * arithmetic on the group's settings and is tested without children. UpdateLayout and the
 * automatic pass instead number the active children in order and either move them or, for groups
 * whose items place themselves, hand the slot to the item.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/AxisLayoutGroup3D.h"
#include "platform/ui/GridLayoutGroup3D.h"
#include "platform/ui/LayoutItem3D.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// An item that keeps the slot it is handed, as a carried collectible does.
class SlotKeeper : public Component, public LayoutItem3D {
 public:
  void TakeLayoutSlot(const Vec3& localPosition) override {
    slot = localPosition;
    ++handed;
  }
  // Starts at a value no test expects, so a slot that was never handed over cannot pass for a real
  // one.
  Vec3 slot{-99.0f};
  int handed = 0;
};

class LayoutGroup3DTest : public test_support::WorldFixture {
 protected:
  template <class Group>
  Group& MakeGroup() {
    return scene().CreateObject("stackPoint").AddComponent<Group>();
  }
  SceneObject& AddChild(Component& group, const char* name = "item") {
    // Children take slots in the order they are added here.
    return scene().CreateObject(name, &group.node());
  }
};

TEST_F(LayoutGroup3DTest, AGridFillsRowsThenDepthThenLayers) {
  // Two cells along X, three rows along Z, then the next layer up Y.
  GridLayoutGroup3D& grid = MakeGroup<GridLayoutGroup3D>();
  grid.SetCellSize(Vec3(0.5f, 0.4f, 0.6f));
  grid.SetSpacing(Vec3(0.1f, 0.0f, 0.2f));
  grid.SetAxes(LayoutAxis::X, LayoutAxis::Z);
  grid.SetConstraintCount(2);
  grid.SetSecondCount(3);
  grid.SetPadding(Vec3(0.0f, 1.0f, 0.0f));
  // The step on each axis is cell plus spacing: 0.6 on X, 0.8 on Z and 0.4 on Y. Slot 5 has column
  // 5 % 2 = 1, row 5 / 2 = 2 and layer 0, giving (0.6, 1.0, 1.6). Slot 6 opens the second layer at
  // height 1.0 + 0.4.
  const Vec3 expected[] = {
      {0.0f, 1.0f, 0.0f}, {0.6f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.8f}, {0.6f, 1.0f, 0.8f},
      {0.0f, 1.0f, 1.6f}, {0.6f, 1.0f, 1.6f}, {0.0f, 1.4f, 0.0f}, {0.6f, 1.4f, 0.0f},
  };
  for (int i = 0; i < 8; ++i) {
    const Vec3 slot = grid.SlotPosition(i);
    EXPECT_NEAR(glm::distance(slot, expected[i]), 0.0f, 1e-5f) << "slot " << i;
  }
}

TEST_F(LayoutGroup3DTest, GridAlignmentAndDirectionMoveTheWholeBlock) {
  struct Case {
    LayoutAlignment alignment;
    Vec3 direction;
    Vec3 first, second, fourth;
  };
  // With unit steps, two columns and three rows span 1 on X and 2 on Z. Center shifts the block
  // back by half of that and End by all of it, while a direction of -1 mirrors X. The span comes
  // from the configured counts, as the group has no children.
  const Case cases[] = {
      {LayoutAlignment::Center, {1, 1, 1}, {-0.5f, 0, -1}, {0.5f, 0, -1}, {0.5f, 0, 0}},
      {LayoutAlignment::End, {1, 1, 1}, {-1, 0, -2}, {0, 0, -2}, {0, 0, -1}},
      {LayoutAlignment::Start, {-1, 1, 1}, {0, 0, 0}, {-1, 0, 0}, {-1, 0, 1}},
  };
  GridLayoutGroup3D& grid = MakeGroup<GridLayoutGroup3D>();
  grid.SetConstraintCount(2);
  grid.SetSecondCount(3);
  for (const Case& c : cases) {
    grid.SetAlignment(c.alignment);
    grid.SetDirection(c.direction);
    EXPECT_EQ(grid.SlotPosition(0), c.first);
    EXPECT_EQ(grid.SlotPosition(1), c.second);
    EXPECT_EQ(grid.SlotPosition(3), c.fourth);
  }
}

TEST_F(LayoutGroup3DTest, AnAxisGroupSpacesSlotsAlongItsAxis) {
  AxisLayoutGroup3D& row = MakeGroup<AxisLayoutGroup3D>();
  row.SetPadding(Vec3(0, 0.2f, -0.3f));
  struct Case {
    LayoutAxis axis;
    float spacing;
    int index;
    Vec3 slot;
  };
  // A slot is the padding plus index times spacing on the chosen axis; the other axes keep their
  // padding. For Y at index 3 that is 0.2 + 3 * 0.35 = 1.25. Negative spacing runs the row
  // backwards.
  const Case cases[] = {
      {LayoutAxis::Y, 0.35f, 0, {0, 0.2f, -0.3f}},
      {LayoutAxis::Y, 0.35f, 3, {0, 1.25f, -0.3f}},
      {LayoutAxis::X, -0.5f, 2, {-1, 0.2f, -0.3f}},
      {LayoutAxis::Z, 1.0f, 1, {0, 0.2f, 0.7f}},
  };
  for (const Case& c : cases) {
    row.SetAxis(c.axis);
    row.SetSpacing(c.spacing);
    EXPECT_NEAR(glm::distance(row.SlotPosition(c.index), c.slot), 0.0f, 1e-5f) << c.index;
  }
}

TEST_F(LayoutGroup3DTest, ItemsThatPlaceThemselvesAreHandedTheirSlotsAndNotMoved) {
  AxisLayoutGroup3D& row = MakeGroup<AxisLayoutGroup3D>();
  row.SetItemsPlaceThemselves(true);
  row.SetSpacing(0.5f);
  SlotKeeper& first = AddChild(row, "first").AddComponent<SlotKeeper>();
  SceneObject& plain = AddChild(row, "no item");
  // A child without the item interface has nobody to hand its slot to; it keeps this position but
  // still uses up slot 1.
  plain.node().SetLocalPosition(Vec3(7, 7, 7));
  SceneObject& hidden = AddChild(row, "hidden");
  SlotKeeper& hiddenItem = hidden.AddComponent<SlotKeeper>();
  hidden.SetActive(false);
  SlotKeeper& last = AddChild(row, "last").AddComponent<SlotKeeper>();
  last.node().SetLocalPosition(Vec3(5, 5, 5));

  Frames(3);
  EXPECT_EQ(last.handed, 0) << "manual groups run only when asked";

  row.UpdateLayout();
  EXPECT_EQ(first.slot, Vec3(0, 0, 0));
  EXPECT_EQ(last.slot, Vec3(0, 1.0f, 0));  // the hidden child takes no slot, the plain one does
  EXPECT_EQ(hiddenItem.handed, 0);
  EXPECT_EQ(last.node().localPosition(), Vec3(5, 5, 5));
  EXPECT_EQ(plain.node().localPosition(), Vec3(7, 7, 7));

  row.SetEnabled(false);  // the cannon's grid: disabled, yet updated on request
  scene().Destroy(first.sceneObject());
  Frames(1);
  row.UpdateLayout();
  // With the first child gone, the plain one moves up to slot 0 and the last to slot 1, at 1 *
  // 0.5.
  EXPECT_EQ(last.slot, Vec3(0, 0.5f, 0));
}

TEST_F(LayoutGroup3DTest, AnAutomaticGroupMovesItsChildrenWhenTheyChange) {
  GridLayoutGroup3D& grid = MakeGroup<GridLayoutGroup3D>();
  grid.SetConstraintCount(2);
  SceneObject& a = AddChild(grid, "a");
  SceneObject& b = AddChild(grid, "b");
  Frames(1);
  EXPECT_EQ(b.node().localPosition(), Vec3(1, 0, 0));

  b.node().SetLocalPosition(Vec3(9, 9, 9));  // a tween on a child is left alone while nothing changes
  Frames(1);
  EXPECT_EQ(b.node().localPosition(), Vec3(9, 9, 9));

  // Two changes at once: the inactive child gives up slot 0 and a new one joins. The layout runs
  // again, which also overwrites the position set by hand on the second child.
  a.SetActive(false);
  SceneObject& c = AddChild(grid, "c");
  Frames(1);
  EXPECT_EQ(b.node().localPosition(), Vec3(0, 0, 0));
  EXPECT_EQ(c.node().localPosition(), Vec3(1, 0, 0));
}

}  // namespace
