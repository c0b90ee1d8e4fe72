// The transform tools: offsets from captured defaults against additions to the current pose, the
// pins, and the per-tick and per-frame turners and movers.
#include "toolkit/motion/transform_tools.h"

#include <gtest/gtest.h>

#include "tests/toolkit/motion/motion_support.h"

namespace rEri {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Compares axis by axis with an absolute tolerance. Angles are not wrapped, so 359.99 against 0
// fails even though the two turns almost coincide.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

class TransformToolsTest : public rEri::testing::MotionTest {
 protected:
  // A target posed at local (1, 2, 3), Euler (0, 30, 0), scale (2, 2, 2), under a moved parent,
  // and a yTransform made after it, so the pose is captured at creation.
  yTransform* Tool() {
    GameObject* parent = GameObject::Create("Parent");
    // Moves the local frame away from the world: local (1, 2, 3) is world (11, 2, 3), so a tool
    // that captured or wrote world positions would miss the expected values.
    parent->transform()->position({10, 0, 0});
    target = GameObject::Create("Target");
    target->transform()->SetParent(parent->transform(), false);
    target->transform()->localPosition({1, 2, 3});
    target->transform()->localEulerAngles({0, 30, 0});
    target->transform()->localScale({2, 2, 2});
    GameObject* go = GameObject::Create("Tool");
    // Adding the component to an inactive object delays its creation step until SetActive(true),
    // by which time target is set. On an active object the capture would run while target is still
    // null.
    go->SetActive(false);
    auto* tool = go->AddComponent<yTransform>();
    tool->target = target->transform();
    go->SetActive(true);
    return tool;
  }
  GameObject* target = nullptr;
};

TEST_F(TransformToolsTest, OffsetsCountFromTheCaptureAndAdditionsFromTheCurrentPose) {
  yTransform* tool = Tool();
  ExpectNear(tool->defaultLocalPosition, {1, 2, 3});
  ExpectNear(tool->defaultLocalEuler, {0, 30, 0});
  ExpectNear(tool->defaultLocalScale, {2, 2, 2});
  engine::Transform* t = target->transform();

  // Each offset starts again from the captured x, so two calls give 1 + 2 = 3 and not 5.
  tool->LocalPositionOffsetX(2);
  tool->LocalPositionOffsetX(2);
  EXPECT_NEAR(t->localPosition().x, 3, 1e-5f);
  // Additions start from the pose the last call left: 3 + 2 + 2 = 7.
  tool->LocalPositionAddX(2);
  tool->LocalPositionAddX(2);
  ExpectNear(t->localPosition(), {7, 2, 3});
  // vectorTemp keeps the whole vector last written, including the axes the call did not change.
  ExpectNear(tool->vectorTemp, {7, 2, 3});

  // Captured 30 plus 15 gives 45; the addition below then builds on that 45 and leaves it in
  // place.
  tool->LocalEulerOffsetY(15);
  ExpectNear(t->localEulerAngles(), {0, 45, 0});
  tool->LocalEulerAdd({0, 0, 10});
  ExpectNear(t->localEulerAngles(), {0, 45, 10});
  tool->LocalScaleOffset({1, 0, 0});
  ExpectNear(t->localScale(), {3, 2, 2});
  tool->LocalScaleAddZ(-0.5f);
  ExpectNear(t->localScale(), {3, 2, 1.5f});
  ExpectNear(tool->vectorTemp, {3, 2, 1.5f});
  // The full-vector offset rewrites all three axes from the capture, so x falls from 7 back to 1
  // while y becomes 2 + 1 = 3.
  tool->LocalPositionOffset({0, 1, 0});
  ExpectNear(t->localPosition(), {1, 3, 3});

  tool->ResetToDefault();
  ExpectNear(t->localPosition(), {1, 2, 3});
  ExpectNear(t->localEulerAngles(), {0, 30, 0});
  ExpectNear(t->localScale(), {2, 2, 2});

  // A new capture moves the base of later offsets.
  tool->LocalPositionAddZ(1);
  // The addition has moved z from 3 to 4, and that becomes the new base, so the offset gives 4 + 1
  // = 5. Against the old capture it would give 4.
  tool->SetDefault();
  tool->LocalPositionOffsetZ(1);
  EXPECT_NEAR(t->localPosition().z, 5, 1e-5f);
}

TEST_F(TransformToolsTest, WithoutATargetNothingChanges) {
  auto* tool = GameObject::Create("Tool")->AddComponent<yTransform>();
  // With no target to read, the default scale is one rather than zero.
  ExpectNear(tool->defaultLocalScale, {1, 1, 1});
  tool->LocalPositionOffsetX(2);
  tool->LocalScaleAdd({1, 1, 1});
  tool->ResetToDefault();
  // vectorTemp is still zero and the tool's own transform is unmoved, so a null target neither
  // leaves a partial result nor falls back to the tool's own object.
  ExpectNear(tool->vectorTemp, {});
  ExpectNear(tool->transform()->localPosition(), {});
  ExpectNear(tool->transform()->localScale(), {1, 1, 1});
}

TEST_F(TransformToolsTest, ResetPutsTheOwnObjectAtTheLocalOriginWithOrWithoutScale) {
  for (const bool resetScale : {true, false}) {
    GameObject* go = GameObject::Create("Reset");
    go->transform()->localPosition({4, 5, 6});
    go->transform()->localEulerAngles({10, 20, 30});
    go->transform()->localScale({3, 3, 3});
    auto* reset = go->AddComponent<ToolTransform::TransformReset>();
    reset->resetScale = resetScale;
    // Called directly with no frame run, so the checks below see the effect of this call alone.
    reset->Reset();
    ExpectNear(go->transform()->localPosition(), {});
    ExpectNear(go->transform()->localEulerAngles(), {});
    ExpectNear(go->transform()->localScale(), resetScale ? Vector3(1, 1, 1) : Vector3(3, 3, 3));
  }
}

TEST_F(TransformToolsTest, FreezePositionPullsEachAxisByItsRatio) {
  GameObject* moved = GameObject::Create("Moved");
  moved->transform()->position({8, 8, 8});
  auto* freeze = Make<ToolTransform::FreezePosition>("Freeze", {}, [&](ToolTransform::FreezePosition& f) {
    f.trans = moved->transform();
    f.target = {0, 4, 2};
    f.ratio = {1, 0, 0.5f};
  });
  Tick();
  // The ratio is the share of the remaining distance covered per tick: x goes all the way to 0, y
  // with ratio 0 stays at 8, and z goes 8 + (2 - 8) * 0.5 = 5.
  ExpectNear(moved->transform()->position(), {0, 8, 5});
  Tick();
  // The pull works from the current position, so z halves its gap again: 5 + (2 - 5) * 0.5 = 3.5.
  ExpectNear(moved->transform()->position(), {0, 8, 3.5f});
  freeze->trans = nullptr;
  Tick();  // nothing to pull
  ExpectNear(moved->transform()->position(), {0, 8, 3.5f});
}

TEST_F(TransformToolsTest, FreezeEulerHoldsOnlyTheChosenAxesOnItsChosenCalls) {
  struct Case {
    bool onUpdate, onFixedUpdate;
    bool held;
  };
  // Either flag alone is enough to hold the axis; with both off the component leaves the rotation
  // alone.
  const Case cases[] = {{true, false, true}, {false, true, true}, {false, false, false}};
  for (const Case& c : cases) {
    auto* f = Make<yTool::ToolTransform::FreezeEuler>("Freeze", {}, [&](yTool::ToolTransform::FreezeEuler& e) {
      e.target = {0, 90, 0};
      e.freezeAxis = {false, true, false};
      e.onUpdate = c.onUpdate;
      e.onFixedUpdate = c.onFixedUpdate;
    });
    // All three angles differ from target, so a freeze that ignored freezeAxis would show up in x
    // or z as zeros.
    f->transform()->eulerAngles({20, 10, 30});
    engine::Engine::Step(0.05f);  // at least one fixed step
    ExpectNear(f->transform()->eulerAngles(), {20, c.held ? 90.0f : 10.0f, 30}, 1e-2f);
    // temp holds the combined angles: the frozen y from target, with x and z from the current
    // rotation.
    if (c.held) ExpectNear(f->temp, {20, 90, 30}, 1e-2f);
    engine::DestroyImmediate(f->gameObject());
  }
}

TEST_F(TransformToolsTest, LookersTurnTheForwardAxisTowardTheirTarget) {
  GameObject* aim = GameObject::Create("Aim");
  aim->transform()->position({5, 0, 0});
  auto* look = Make<yTool::ToolTransform::LookAt>("Look", {}, [&](auto& l) { l.target = aim->transform(); });
  auto* atCam = Make<yTool::ToolTransform::LookAtMainCam>("AtCam", {0, 0, 0}, [](auto&) {});
  engine::Engine::Step(0.01f);
  ExpectNear(look->transform()->forward(), {1, 0, 0});
  ExpectNear(atCam->transform()->forward(), {0, 0, 1});  // no main camera: untouched

  // The camera appears after a step has already run without one, so LookAtMainCam has to pick it
  // up later and not just at creation.
  MainCamera({0, 0, -4});
  aim->transform()->position({3, 0, 4});
  engine::Engine::Step(0.01f);
  // From the origin to (3, 0, 4) the distance is 5, which normalizes to (0.6, 0, 0.8).
  ExpectNear(look->transform()->forward(), {0.6f, 0, 0.8f});
  ExpectNear(atCam->transform()->forward(), {0, 0, -1});
}

TEST_F(TransformToolsTest, RotateAndTranslateUseTheirSpaceEachTick) {
  using Space = engine::Transform::Space;
  GameObject* turned = GameObject::Create("Turned");
  turned->transform()->rotation(Quaternion::Euler(0, 90, 0));  // its own +z is the world's +x
  auto* move = Make<yTool::ToolTransform::Translate>("Move", {}, [&](auto& m) {
    m.target = turned->transform();
    m.SpeedZ(2);
  });
  Tick(0.5f);
  // Speed 2 for 0.5 s is one unit along the target's own z, which points along world x. Space is
  // not set here, so this also fixes the default as the object's own space.
  ExpectNear(turned->transform()->position(), {1, 0, 0});
  move->space = Space::World;
  move->Speed({0, 0, 4});
  Tick(0.5f);
  // In world space the turn no longer matters: 4 * 0.5 = 2 is added to z and x stays at 1.
  ExpectNear(turned->transform()->position(), {1, 0, 2});

  auto* spin = Make<yTool::ToolTransform::Rotate>("Spin", {}, [&](auto& r) {
    r.target = turned->transform();
    r.Speed({0, 90, 0});
  });
  move->target = nullptr;  // a missing target does nothing
  Tick(0.5f);
  // 90 degrees per second for 0.5 s adds 45 to the starting 90. The position check below shows
  // that the mover without a target added nothing in the same tick.
  ExpectNear(turned->transform()->eulerAngles(), {0, 135, 0}, 1e-2f);
  ExpectNear(turned->transform()->position(), {1, 0, 2});
  EXPECT_EQ(spin->Speed(), Vector3(0, 90, 0));
}

}  // namespace
}  // namespace rEri
