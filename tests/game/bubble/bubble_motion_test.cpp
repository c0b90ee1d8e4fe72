// A shot's flight step, the mover's tweens and the named sounds.
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/physics2d.h"
#include "game/aim/arrow_controller.h"
#include "game/controller/moving_queue.h"
#include "game/bubble/bubble_support.h"

namespace bubble_test {
namespace {

using Texts = std::vector<std::string>;

// Fixture for Bubble::Move. The walls and the guide's bend point are static, so they are set
// before each test and the bend point is cleared afterwards; a zero bend point means that there is
// none.
class FlightTest : public PopTest {
 protected:
  void SetUp() override {
    PopTest::SetUp();
    GameplayController::LeftWall = -2;
    GameplayController::RightWall = 2;
    ArrowController::punchPosition = {0, 0, 0};
  }
  void TearDown() override {
    ArrowController::punchPosition = {0, 0, 0};
    PopTest::TearDown();
  }

  // A flying shot whose callback reports the walls as the controller does.
  Bubble* Shot(engine::Vector3 at, engine::Vector2 velocity) {
    Bubble* b = NewBubble(at);
    b->SetBubbleColor(1, 0, false, 0, -1);
    b->velocity = velocity;
    // Move runs only while this flag is set, and clearing it is how the tests end a flight.
    b->isMoving = true;
    // The return value tells Move what the shot met: 1 for the left wall, 2 for the right one and
    // 0 for neither. The lambda counts in the fixture, so the shot must not fly on after the test.
    b->MotionDelegate([this](const engine::Vector3& p, Bubble*) {
      ++calls;
      const float half = Bubble::BUBBLE_RADIUS / 2;
      if (p.x < GameplayController::LeftWall + half) return 1;
      if (p.x > GameplayController::RightWall - half) return 2;
      return 0;
    });
    return b;
  }

  int calls = 0;
};

TEST_F(FlightTest, EachFrameMovesByTheVelocityTimesOnePointTwo) {
  Bubble* b = Shot({0, 0, 0.5f}, {0.1f, 0.25f});
  controller->StartCoroutine(b->Move());
  // The first step runs inside the start.
  EXPECT_NEAR(b->transform()->position().x, 0.12f, 1e-5f);
  EXPECT_NEAR(b->transform()->position().y, 0.3f, 1e-5f);
  // Two more frames make three steps: 3 x 0.12 = 0.36 and 3 x 0.3 = 0.9. The frame length of 0.01
  // s plays no part in the distance.
  engine::Engine::Run(2, 0.01f);
  EXPECT_NEAR(b->transform()->position().x, 0.36f, 1e-5f);
  EXPECT_NEAR(b->transform()->position().y, 0.9f, 1e-5f);
  EXPECT_FLOAT_EQ(b->transform()->position().z, 0.5f);
  EXPECT_EQ(calls, 3);
  // The flag is looked at before the next step, so neither the callback count nor the position
  // changes any more.
  b->isMoving = false;
  engine::Engine::Run(3, 0.01f);
  EXPECT_EQ(calls, 3);
  EXPECT_NEAR(b->transform()->position().y, 0.9f, 1e-5f);
}

TEST_F(FlightTest, SideWallsPutTheShotAtTheirEdgeWithTheVelocityReversedInTheSameFrame) {
  struct Case {
    float x, vx;
    float wallX;
  };
  const float half = Bubble::BUBBLE_RADIUS * 0.5f;
  // The first step carries x from -1.7 to -1.82, past the edge at -2 + half, and y from 1 to 1.24.
  // Only x is put back to the edge; y keeps its full step.
  for (const Case& c : {Case{-1.7f, -0.1f, -2 + half}, Case{1.7f, 0.1f, 2 - half}}) {
    SCOPED_TRACE(c.x);
    // Emptied for each side, so a second bounce sound within one hit would show.
    sink->Clear();
    Bubble* b = Shot({c.x, 1, 0}, {c.vx, 0.2f});
    controller->StartCoroutine(b->Move());
    EXPECT_FLOAT_EQ(b->transform()->position().x, c.wallX);
    EXPECT_NEAR(b->transform()->position().y, 1.24f, 1e-5f);
    EXPECT_FLOAT_EQ(b->velocity.x, -c.vx);
    EXPECT_FLOAT_EQ(b->velocity.y, 0.2f);
    EXPECT_TRUE(b->metWall);
    EXPECT_EQ(Sounds(), Texts{"Bounce"});
    b->isMoving = false;
  }
}

TEST_F(FlightTest, ShotPassingTheGuidesBendPointTakesTheBendAndLosesItsCollider) {
  Bubble* b = Shot({0, 0, 0}, {0, 0.1f});
  // The step takes the shot from y 0 to 0.12, so the point at 0.1 lies within its collider after
  // the first move.
  ArrowController::punchPosition = {0.05f, 0.1f, 0};
  ArrowController::anglee = 60;
  controller->StartCoroutine(b->Move());
  EXPECT_TRUE(b->isBounced);
  EXPECT_EQ(b->GetComponent<engine::Collider2D>(), nullptr);
  // The bend point is used up by the shot that takes it, so it cannot bend the same flight twice.
  EXPECT_EQ(ArrowController::punchPosition, engine::Vector3(0, 0, 0));
  const engine::Vector2 bent = GameplayController::GetVelocity(60);
  EXPECT_FLOAT_EQ(b->velocity.x, bent.x);
  EXPECT_FLOAT_EQ(b->velocity.y, bent.y);
}

TEST_F(FlightTest, BendPointOutsideTheColliderChangesNothing) {
  Bubble* b = Shot({0, 0, 0}, {0, 0.1f});
  ArrowController::punchPosition = {3, 3, 0};
  controller->StartCoroutine(b->Move());
  EXPECT_FALSE(b->isBounced);
  EXPECT_NE(b->GetComponent<engine::Collider2D>(), nullptr);
  EXPECT_EQ(ArrowController::punchPosition, engine::Vector3(3, 3, 0));
  EXPECT_FLOAT_EQ(b->velocity.y, 0.1f);
}

TEST_F(FlightTest, ShotDestroyedByItsCallbackEndsTheFlight) {
  Bubble* b = Shot({0, 0, 0}, {0, 0.1f});
  b->MotionDelegate([](const engine::Vector3&, Bubble* shot) {
    // The callback destroys the shot and still reports a wall. Move has to see that the shot is
    // gone before it acts on the 1, or it would touch a dead object and play the bounce.
    engine::DestroyImmediate(shot->gameObject());
    return 1;
  });
  controller->StartCoroutine(b->Move());
  engine::Engine::Run(3, 0.01f);
  EXPECT_TRUE(Sounds().empty());
}

// ---------------------------------------------------------------------------------------------
// The mover

class MoverTest : public PopTest {
 protected:
  MovingQueue* Mover(engine::Vector3 at) {
    engine::GameObject* go = engine::GameObject::Create("Mover");
    go->transform()->position(at);
    return go->AddComponent<MovingQueue>();
  }
};

TEST_F(MoverTest, ArcPeaksAtHalfTheDurationAndEndsAtTheDestination) {
  MovingQueue* m = Mover({0, 0, 0});
  m->moveTo({0, 3, 0}, 0.3f, {0, 2.5f, 0}, {}, 0);
  EXPECT_TRUE(m->isMoving);
  // Three frames of 0.05 s are half of the 0.3 s duration.
  engine::Engine::Run(3, 0.05f);
  EXPECT_NEAR(m->transform()->position().y, 1.875f, 1e-4f);
  EXPECT_NEAR(m->TimeMoved, 0.15f, 1e-5f);
  // Far more time than is left, so the mover must stop exactly on the destination and not run past
  // it.
  engine::Engine::Run(10, 0.05f);
  EXPECT_EQ(m->transform()->position(), engine::Vector3(0, 3, 0));
  EXPECT_FALSE(m->isMoving);
}

TEST_F(MoverTest, MoveToWhereItAlreadyIsEndsAtOnce) {
  MovingQueue* m = Mover({1, 1, 0});
  // A gap of 0.01 counts as already there: the position is set at once and no time is spent.
  m->moveTo({1.01f, 1, 0}, 1, {0, 1, 0}, {}, 0);
  EXPECT_FALSE(m->isMoving);
  EXPECT_EQ(m->transform()->position(), engine::Vector3(1.01f, 1, 0));
  EXPECT_FLOAT_EQ(m->TimeMoved, 0);
  MovingQueue* zero = Mover({0, 0, 0});
  // A zero duration puts the mover in place within the call, with no frame run.
  zero->moveTo({5, 0, 0}, 0, {}, {}, 0);
  EXPECT_EQ(zero->transform()->position(), engine::Vector3(5, 0, 0));
}

TEST_F(MoverTest, TweensRunInUnscaledTimeButTheDelayFollowsTheScale) {
  engine::Time::timeScale(0.5f);
  MovingQueue* m = Mover({0, 0, 0});
  m->moveTo({2, 0, 0}, 0.2f, {}, {}, 0);
  // Two frames of 0.05 s are half of 0.2 s in real time, hence x 1; by game time at half speed it
  // would be only 0.5.
  engine::Engine::Run(2, 0.05f);
  EXPECT_NEAR(m->transform()->position().x, 1.0f, 1e-4f);
  MovingQueue* late = Mover({0, 0, 0});
  late->moveTo({2, 0, 0}, 0.2f, {}, {}, 0.05f);
  engine::Engine::Run(1, 0.05f);  // 0.025 s of game time: still waiting
  EXPECT_FLOAT_EQ(late->transform()->position().x, 0);
  // The time scale is global, so it is put back for whatever runs next.
  engine::Time::timeScale(1);
}

TEST_F(MoverTest, NewMoveCancelsTheRunningOne) {
  MovingQueue* m = Mover({0, 0, 0});
  m->moveTo({4, 0, 0}, 1, {}, {}, 0);
  engine::Engine::Run(5, 0.05f);
  m->moveTo({0, 4, 0}, 0.2f, {}, {}, 0);
  engine::Engine::Run(10, 0.05f);
  // The first move was heading for x 4, so an x of exactly 0 shows that it no longer writes the
  // position.
  EXPECT_EQ(m->transform()->position(), engine::Vector3(0, 4, 0));
}

TEST_F(MoverTest, LocalTweenStartsItsFollowUpAtTheEnd) {
  MovingQueue* m = Mover({0, 0, 0});
  m->transform()->SetParent(board->transform(), false);
  // Moved after the mover was attached: the tween works in the parent's space, so the board's own
  // place must not enter the result.
  board->transform()->position({10, 0, 0});
  int followed = 0;
  m->moveToLocal({0, 1, 0}, 0.1f, {}, [&]() -> engine::Routine {
    ++followed;
    co_return;
  });
  engine::Engine::Run(5, 0.05f);
  EXPECT_EQ(m->transform()->localPosition(), engine::Vector3(0, 1, 0));
  EXPECT_EQ(followed, 1);
}

TEST_F(MoverTest, BubbleTweenHoldsItsMovingFlagForTheWholeMove) {
  Bubble* b = NewBubble({0, 0, 0});
  b->moveTo({1, 0, 0}, 0.2f, {0, 0.5f, 0});
  EXPECT_TRUE(b->isMoving);
  // 0.15 s of the 0.2 s move, so the flag must still be up.
  engine::Engine::Run(3, 0.05f);
  EXPECT_TRUE(b->isMoving);
  engine::Engine::Run(5, 0.05f);
  EXPECT_FALSE(b->isMoving);
  EXPECT_EQ(b->transform()->position(), engine::Vector3(1, 0, 0));
  // A new move stops the one running on the bubble.
  b->moveTo({5, 0, 0}, 1, {});
  engine::Engine::Run(2, 0.05f);
  // If the move towards x 5 were still running, it would pull the bubble off x 0 and keep the flag
  // set.
  b->moveToLocal({0, 2, 0}, 0.1f, {});
  engine::Engine::Run(5, 0.05f);
  EXPECT_EQ(b->transform()->position(), engine::Vector3(0, 2, 0));
  EXPECT_FALSE(b->isMoving);
}

// ---------------------------------------------------------------------------------------------
// The sounds

TEST_F(PopTest, EachSoundPlaysItsClipOnceOnTheEffectsSource) {
  struct Case {
    void (*play)();
    std::string clip;
  };
  // A few clips are not named after their call: Explosion plays Bomb, Fail plays Failed1 and
  // MetaPop plays MetalPop.
  const Case cases[] = {
      {&MnSfx::DeathActive, "DeathActive"}, {&MnSfx::DeathHit, "DeathHit"},   {&MnSfx::VillainLaugh, "VillainLaugh"},
      {&MnSfx::Explosion, "Bomb"},          {&MnSfx::VillainHit, "VillainHit"}, {&MnSfx::Fail, "Failed1"},
      {&MnSfx::ReadyGo, "ReadyGo"},         {&MnSfx::Swap, "Swap"},           {&MnSfx::Bounce, "Bounce"},
      {&MnSfx::BounceHit, "BounceHit"},     {&MnSfx::Pop, "Pop"},             {&MnSfx::MetaPop, "MetalPop"},
      {&MnSfx::SpikePop, "SpikePop"},       {&MnSfx::SpikeHit, "SpikeHit"},   {&MnSfx::LanternTap, "LanternTap"},
      {&MnSfx::ParentHappy, "ParentHappy"}, {&MnSfx::Cry, "Cry"},             {&MnSfx::Vine, "Vine"},
      {&MnSfx::Fire, "Fire"},               {&MnSfx::Sun, "Sun"},             {&MnSfx::Water, "Water"},
      {&MnSfx::Dragon1, "Dragon1"},         {&MnSfx::Dragon2, "Dragon2"},     {&MnSfx::FireworksShoot, "FireworksShoot"},
      {&MnSfx::FireworksBurst, "FireworksBurst"},
  };
  for (const Case& c : cases) {
    sink->Clear();
    c.play();
    EXPECT_EQ(sink->Texts(), Texts{"Sfx: PlayOneShot(" + c.clip + ", 1)"});
  }
  // Without the instance, or with a short effect list, nothing plays.
  sfx->sfxEffect.resize(2);
  sink->Clear();
  MnSfx::Dragon2();
  engine::DestroyImmediate(sfx->gameObject());
  MnSfx::Pop();
  EXPECT_TRUE(Sounds().empty());
}

}  // namespace
}  // namespace bubble_test
