// The mover's edge cases: the overshooting last frame, a cancelled tween, and the pull into a
// point with its shrink.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/scene.h"
#include "game/controller/moving_queue.h"

namespace {

class MoverEdges : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }

  static MovingQueue* Mover(engine::Vector3 at) {
    engine::GameObject* go = engine::GameObject::Create("Mover");
    go->transform()->position(at);
    return go->AddComponent<MovingQueue>();
  }
};

TEST_F(MoverEdges, AnOvershootingLastFrameLeavesASmallArcThenSnaps) {
  MovingQueue* m = Mover({0, 0, 0});
  // 0.25 s in frames of 0.1 s: at t = 0.3 the straight path is done, the arc is at 0.05 of its
  // wave.
  m->moveTo({0, 3, 0}, 0.25f, {0, 2.5f, 0}, {}, 0);
  engine::Engine::Run(3, 0.1f);
  EXPECT_NEAR(m->transform()->position().y, 3 + 2.5f * 0.05f, 1e-4f);
  EXPECT_TRUE(m->isMoving);
  EXPECT_NEAR(m->TimeMoved, 0.3f, 1e-5f);
  engine::Engine::Run(1, 0.1f);
  EXPECT_EQ(m->transform()->position(), engine::Vector3(0, 3, 0));
  EXPECT_FALSE(m->isMoving);
  EXPECT_NEAR(m->TimeMoved, 0.3f, 1e-5f);  // the snap adds no time
}

TEST_F(MoverEdges, ACancelledTweenStaysWhereItWasAndStillReadsMoving) {
  MovingQueue* m = Mover({0, 0, 0});
  m->moveTo({4, 0, 0}, 1, {}, {}, 0);
  engine::Engine::Run(3, 0.1f);
  m->StopAllCoroutines();
  const engine::Vector3 at = m->transform()->position();
  engine::Engine::Run(5, 0.1f);
  EXPECT_EQ(m->transform()->position(), at);
  EXPECT_TRUE(m->isMoving);
  EXPECT_NEAR(m->TimeMoved, 0.3f, 1e-5f);
}

TEST_F(MoverEdges, SuckIntoPullsFasterAsItNearsShrinksAndDestroysHalfASecondAfterArriving) {
  MovingQueue* m = Mover({2, 0, 0});
  engine::Ref<engine::GameObject> go = m->gameObject();
  m->SuckInto({0, 0, 0}, 1.5f, {}, {});
  EXPECT_FLOAT_EQ(m->transform()->position().z, -1);  // lifted in front first
  float last = (m->transform()->position() - engine::Vector3{0, 0, 0}).magnitude();
  float lastStep = 0;
  int frames = 0;
  while (go && (m->transform()->position() - engine::Vector3{0, 0, 0}).magnitude() > 0 && frames < 200) {
    engine::Engine::Run(1, 0.05f);
    ++frames;
    if (!go) break;
    const float now = (m->transform()->position() - engine::Vector3{0, 0, 0}).magnitude();
    if (now > 0.01f) {
      EXPECT_LT(now, last);
      EXPECT_GE(last - now, lastStep * 0.5f);  // the pull does not slow down much
      lastStep = last - now;
    }
    last = now;
  }
  ASSERT_TRUE(go);
  EXPECT_EQ(m->transform()->position(), engine::Vector3(0, 0, 0));
  EXPECT_LT(m->transform()->localScale().x, 1);  // shrinking over duration - 0.5 s
  engine::Engine::Run(9, 0.05f);
  EXPECT_TRUE(go);
  engine::Engine::Run(2, 0.05f);
  EXPECT_FALSE(go);
}

TEST_F(MoverEdges, ScaleEndsBelowATenthAndAShortPullKeepsTheScale) {
  MovingQueue* m = Mover({0, 0, 0});
  m->StartCoroutine(m->ScaleTo({0, 0, 0}, 0.4f));
  engine::Engine::Run(2, 0.1f);
  EXPECT_NEAR(m->transform()->localScale().x, 0.5f, 1e-4f);  // 0.1 in the first frame, 0.2 now
  engine::Engine::Run(3, 0.1f);
  EXPECT_LT(m->transform()->localScale().x, 0.1f);

  MovingQueue* quick = Mover({1, 0, 0});
  quick->SuckInto({0, 0, 0}, 0.3f, {}, {});
  engine::Engine::Run(3, 0.1f);
  EXPECT_EQ(quick->transform()->localScale(), engine::Vector3(1, 1, 1));
}

}  // namespace
