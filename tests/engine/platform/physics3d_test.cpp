#include "engine/platform/physics3d.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/scene.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;  // the default fixed step

class RigidbodyTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }

  static Rigidbody* Make(const Vector3& at = Vector3::zero) {
    GameObject* go = GameObject::Create("body");
    go->transform()->position(at);
    return go->AddComponent<Rigidbody>();
  }
};

void ExpectNear(const Vector3& got, const Vector3& want, const std::string& what = {}) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

TEST_F(RigidbodyTest, PlacementSettersMoveTheTransformAtOnce) {
  Rigidbody* b = Make();
  b->position({1, 2, 3});
  EXPECT_EQ(b->transform()->position(), Vector3(1, 2, 3));
  const Quaternion q = Quaternion::Euler(0, 45, 0);
  b->rotation(q);
  EXPECT_EQ(b->transform()->rotation(), q);
  b->transform()->position({4, 5, 6});
  EXPECT_EQ(b->position(), Vector3(4, 5, 6));
}

TEST_F(RigidbodyTest, ExplicitEulerWithGravity) {
  Rigidbody* b = Make();
  b->velocity({1, 0, 0});
  Engine::Step(kDt);
  ExpectNear(b->position(), {0.02f, 0, 0}, "the first step moves by the old velocity");
  ExpectNear(b->velocity(), {1, -9.81f * kDt, 0});
  Engine::Step(kDt);
  ExpectNear(b->position(), {0.04f, -9.81f * kDt * kDt, 0});
  ExpectNear(b->velocity(), {1, -2 * 9.81f * kDt, 0});
}

TEST_F(RigidbodyTest, SwitchesDecideWhatIsIntegrated) {
  struct Case {
    bool kinematic;
    bool gravity;
    Vector3 position;  // after two fixed steps from (0, 0, 0) with velocity (0, 0, 2)
    Vector3 velocity;
  };
  const Case cases[] = {
      {false, false, {0, 0, 0.08f}, {0, 0, 2}},
      {false, true, {0, -9.81f * kDt * kDt, 0.08f}, {0, -2 * 9.81f * kDt, 2}},
      {true, true, {0, 0, 0}, {0, 0, 2}},
      {true, false, {0, 0, 0}, {0, 0, 2}},
  };
  for (const Case& c : cases) {
    Engine::Reset();
    Rigidbody* b = Make();
    b->isKinematic(c.kinematic);
    b->useGravity(c.gravity);
    b->velocity({0, 0, 2});
    Engine::Step(kDt);
    Engine::Step(kDt);
    const std::string what = std::string("kinematic ") + (c.kinematic ? "on" : "off") + ", gravity " +
                             (c.gravity ? "on" : "off");
    ExpectNear(b->position(), c.position, what);
    ExpectNear(b->velocity(), c.velocity, what);
  }
}

TEST_F(RigidbodyTest, MovesWaitForTheNextFixedStepAndLandExactly) {
  Rigidbody* b = Make({1, 1, 1});
  b->velocity({5, 5, 5});
  b->MovePosition({0, 0, 0});  // replaced by the next request
  b->MovePosition({3, 0, 0});
  b->MoveRotation(Quaternion::Euler(0, 0, 90));
  EXPECT_EQ(b->position(), Vector3(1, 1, 1));
  Engine::Step(kDt * 0.5f);  // no fixed step yet
  EXPECT_EQ(b->position(), Vector3(1, 1, 1));
  Engine::Step(kDt * 0.5f);
  EXPECT_EQ(b->position(), Vector3(3, 0, 0));
  EXPECT_EQ(b->rotation(), Quaternion::Euler(0, 0, 90));
  // The velocity moves the body again from the following step.
  Engine::Step(kDt);
  ExpectNear(b->position(), {3.1f, 0.1f - 9.81f * kDt * kDt, 0.1f});
}

TEST_F(RigidbodyTest, KinematicBodiesTakeMovesToo) {
  Rigidbody* b = Make();
  b->isKinematic(true);
  b->MovePosition({0, -2, 7});
  Engine::Step(kDt);
  EXPECT_EQ(b->position(), Vector3(0, -2, 7));
}

TEST_F(RigidbodyTest, OnlyEnabledBodiesOnActiveObjectsStep) {
  Rigidbody* b = Make();
  b->useGravity(false);
  b->velocity({1, 0, 0});
  b->enabled(false);
  Engine::Step(kDt);
  EXPECT_EQ(b->position(), Vector3::zero);
  b->enabled(true);
  b->gameObject()->SetActive(false);
  Engine::Step(kDt);
  EXPECT_EQ(b->position(), Vector3::zero);
  b->gameObject()->SetActive(true);
  b->enabled(false);
  b->enabled(true);  // one step per fixed step, however often it was enabled
  Engine::Step(kDt);
  ExpectNear(b->position(), {0.02f, 0, 0});
}

// The fixed steps of a frame run before its first-frame entries: a new body takes part at once.
TEST_F(RigidbodyTest, ANewBodyStepsInItsFirstFrame) {
  Rigidbody* b = Make();
  b->MovePosition({0, 4, 0});
  Engine::Step(kDt);
  EXPECT_EQ(b->position(), Vector3(0, 4, 0));
}

TEST_F(RigidbodyTest, ACopyStepsOnItsOwnWithoutTheOriginalsRequests) {
  Rigidbody* b = Make();
  b->useGravity(false);
  b->velocity({0, 1, 0});
  b->MovePosition({9, 9, 9});
  Rigidbody* copy = Instantiate(b);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->useGravity());
  EXPECT_EQ(copy->velocity(), Vector3(0, 1, 0));
  Engine::Step(kDt);
  EXPECT_EQ(b->position(), Vector3(9, 9, 9));
  ExpectNear(copy->position(), {0, 0.02f, 0});
}

TEST_F(RigidbodyTest, DestroyedBodiesLeaveTheFixedStep) {
  Rigidbody* a = Make();
  Rigidbody* b = Make();
  b->useGravity(false);
  b->velocity({1, 0, 0});
  DestroyImmediate(a->gameObject());
  Engine::Step(kDt);  // ASan would catch a step of the released body
  Engine::Step(kDt);
  ExpectNear(b->position(), {0.04f, 0, 0});
  Destroy(b);  // the component alone, at the end of the frame
  Engine::Step(kDt);
  Transform* t = GameObject::Find("body")->transform();
  const Vector3 at = t->position();
  Engine::Step(kDt);
  EXPECT_EQ(t->position(), at);
}

}  // namespace
