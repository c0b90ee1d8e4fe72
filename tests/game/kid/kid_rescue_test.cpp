// A freed kid: which way it faces, when it shows the kid-saved display and completes the level,
// and where it ends up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/platform/animation.h"
#include "engine/platform/random.h"
#include "game/controller/game_manager.h"
#include "game/controller/mn_project.h"
#include "game/kid/kid.h"
#include "game/support/puzzle_rig.h"

namespace {

class KidRescueTest : public ::testing::Test {
 protected:
  KidRescueTest() : rig({"0 1"}) {}

  Kid* MakeKid(engine::Vector3 at, float scaleX = 1) {
    engine::GameObject* go = engine::GameObject::Create("Kid");
    go->transform()->position(at);
    go->transform()->localScale({scaleX, 1, 1});
    return go->AddComponent<Kid>();
  }
  // Frees a left-side kid placed so that, once lowered, it is `distance` from its destination:
  // the height the kid draws is read ahead from the same random state.
  void FreeAt(Kid* kid, float distance, std::uint32_t seed = 11) {
    engine::Random::InitState(seed);
    const float y = engine::Random::Range(-3.38f, 3.24f);
    engine::Random::InitState(seed);
    kid->transform()->position({-3, y + distance + 0.3f, 0});
    kid->Move();
  }
  bool Shown() const {
    auto* anim = engine::GameObject::Find("KidSaved")->GetComponent<engine::Animation>();
    return anim->IsPlaying("KidsaveAppear");
  }
  void Goal(int current, int target) {
    rig.project()->goalCurrent->Value(current);
    rig.project()->goalTarget->Value(target);
  }
  bool Completed() const { return GameManager::ins->isCompleted; }

  PuzzleRig rig;
};

TEST_F(KidRescueTest, EveryKidFacesTheNearerEdgeSoonAfterItAppears) {
  struct Case {
    float x, scaleX;
    bool facesRight;
  };
  for (const Case& k : {Case{-1, 1, false}, Case{-1, -1, false}, Case{1, -1, true}, Case{1, 1, true},
                        Case{0, 1, false}, Case{0, -1, false}}) {
    Kid* kid = MakeKid({k.x, 2, 0}, k.scaleX);
    EXPECT_EQ(kid->kidsaved, engine::GameObject::Find("KidSaved"));
    EXPECT_EQ(kid->kitList, engine::GameObject::Find("KitList"));
    rig.StepSeconds(0.1f);
    EXPECT_EQ(kid->transform()->localScale().x > 0, k.facesRight) << k.x << " " << k.scaleX;
    EXPECT_EQ(std::abs(kid->transform()->localScale().x), 1.0f);
  }
}

TEST_F(KidRescueTest, AFreedKidGoesToTheNearerEdgeAndOneBetweenGoesLeft) {
  struct Case {
    float x;
    float destinationX;
  };
  for (const Case& k : {Case{-1, -3}, Case{0, -3}, Case{1.5f, 3}}) {
    Kid* kid = MakeKid({k.x, 1, 0});
    kid->child = engine::GameObject::Create("Body");
    rig.Step();
    kid->Move();
    EXPECT_FALSE(kid->child->activeSelf());
    EXPECT_EQ(kid->destination.x, k.destinationX);
    EXPECT_EQ(kid->transform()->localScale().x > 0, k.destinationX > 0);
    EXPECT_NEAR(kid->transform()->position().y, 0.7f, 1e-5f);  // a step down
    EXPECT_GE(kid->finallyY, -3.38f);
    EXPECT_LE(kid->finallyY, 3.24f);
  }
}

TEST_F(KidRescueTest, FourUnitsFromItsPlaceTheDisplayComesAfterTheDelayAndOneSecond) {
  Goal(1, 1);
  Kid* kid = MakeKid({0, 0, 0});
  rig.Step();
  FreeAt(kid, 4);
  const engine::Vector3 stays = kid->transform()->position();
  rig.StepSeconds(1.85f);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(Completed());
  EXPECT_EQ(kid->transform()->position(), stays);
  rig.StepSeconds(0.1f);
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(Completed());
  // It jumps beside the edge 2.8 s after the delay.
  rig.StepSeconds(3.65f - 1.95f);
  EXPECT_EQ(kid->transform()->position(), stays);
  rig.StepSeconds(0.1f);
  EXPECT_EQ(kid->transform()->position(), kid->destination);
}

TEST_F(KidRescueTest, TheFirstDisplayOnceTheGoalIsReachedCompletesTheLevel) {
  struct Case {
    int current, target;
    bool raiseBeforeSecond;  // the count reaches the target between the two displays
    bool afterFirst, afterSecond;
  };
  for (const Case& k : {
           Case{2, 2, false, true, true},   // two kids of one shot: the nearer one completes
           Case{1, 2, true, false, true},   // counted after the first display started
           Case{1, 2, false, false, false}, // still one short
           Case{3, 2, false, true, true},   // freed beyond the goal
       }) {
    SCOPED_TRACE(::testing::Message() << k.current << "/" << k.target);
    GameManager::ins->isCompleted = false;
    Goal(k.current, k.target);
    Kid* nearKid = MakeKid({0, 0, 0});
    Kid* farKid = MakeKid({0, 0, 0});
    rig.Step();
    FreeAt(nearKid, 1, 21);
    FreeAt(farKid, 4, 22);
    rig.StepSeconds(1.25f);  // past 0.9 + 0.25
    EXPECT_EQ(Completed(), k.afterFirst);
    if (k.raiseBeforeSecond) Goal(k.target, k.target);
    rig.StepSeconds(0.75f);  // past 0.9 + 1.0
    EXPECT_EQ(Completed(), k.afterSecond);
    rig.StepSeconds(3);
  }
}

TEST_F(KidRescueTest, SetParentPutsTheKidUnderTheKidList) {
  Kid* kid = MakeKid({1, 1, 0});
  kid->SetParent();
  EXPECT_EQ(kid->transform()->parent(), engine::GameObject::Find("KitList")->transform());
  EXPECT_EQ(kid->transform()->position(), (engine::Vector3{1, 1, 0}));
}

}  // namespace
