// The branch aim lines of the sun power: made from their template beside the main line and
// removed again without touching it.
#include <gtest/gtest.h>

#include "game/aim/arrow_controller.h"
#include "game/controller/gameplay_controller.h"
#include "game/support/puzzle_rig.h"

namespace {

// Checks that CreateBranchArrow fills the controller's two branch slots with separate, active
// lines under the template's parent, and that DestroyBranchArrow empties both slots while the main
// line, its parent and the template live on. Creation is called a second time in each test, once
// with the slots full and once after they were emptied.
TEST(AimBranchTest, BranchLinesAreCopiesBesideTheTemplate) {
  PuzzleRig rig({"0 1 2 3"});
  GameplayController* c = rig.controller();
  c->CreateBranchArrow();
  ArrowController* first = c->_shootArrow1.get();
  ArrowController* second = c->_shootArrow2.get();
  ASSERT_TRUE(first && second);
  engine::Transform* parent = c->shootArrowPrefab->transform()->parent();
  for (ArrowController* line : {first, second}) {
    EXPECT_NE(line->gameObject(), c->shootArrowPrefab.get());
    EXPECT_EQ(line->transform()->parent(), parent);
    EXPECT_EQ(line->transform()->position(), c->shootArrowPrefab->transform()->position());
    EXPECT_EQ(line->transform()->localScale(), (engine::Vector3{1, 1, 1}));
    EXPECT_TRUE(line->gameObject()->activeInHierarchy());
  }
  // 330 is the same turn as -30, so the new lines lean 30 degrees to either side of zero.
  EXPECT_NEAR(first->transform()->eulerAngles().z, 30, 1e-3f);
  EXPECT_NEAR(second->transform()->eulerAngles().z, 330, 1e-3f);
  // Only missing lines are made.
  c->CreateBranchArrow();
  EXPECT_EQ(c->_shootArrow1.get(), first);
  EXPECT_EQ(c->_shootArrow2.get(), second);
}

TEST(AimBranchTest, DestroyingTheBranchLinesKeepsTheMainLine) {
  PuzzleRig rig({"0 1 2 3"});
  GameplayController* c = rig.controller();
  c->CreateBranchArrow();
  // The objects are held here because the removal empties the slots, which could then no longer
  // lead to them.
  engine::Ref<engine::GameObject> first = c->_shootArrow1->gameObject();
  engine::Ref<engine::GameObject> second = c->_shootArrow2->gameObject();
  engine::Ref<ArrowController> main = c->_shootArrow;
  engine::Ref<engine::GameObject> arrows = main->transform()->parent()->gameObject();
  c->DestroyBranchArrow();
  EXPECT_FALSE(c->_shootArrow1);
  EXPECT_FALSE(c->_shootArrow2);
  // The slots are empty at once; the objects' end is checked a frame later.
  rig.Step();
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  EXPECT_TRUE(main);
  EXPECT_TRUE(arrows);
  EXPECT_TRUE(c->shootArrowPrefab);
  // Made again after a removal.
  c->CreateBranchArrow();
  EXPECT_TRUE(c->_shootArrow1 && c->_shootArrow2);
}

}  // namespace
