// Scores, pops, falls and fireworks of a bubble, timed frame by frame.
#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/animation.h"
#include "engine/platform/physics2d.h"
#include "engine/platform/renderer.h"
#include "game/kid/kid.h"
#include "game/bubble/bubble_support.h"

namespace bubble_test {
namespace {

using Texts = std::vector<std::string>;

// Pops earn 10 for each scored bubble up to 7, so 8 and 20 both stay at 70, and a kid (subID 51)
// adds 500. For drops, nine scored and none dropped give 20, while two dropped give 100. With a
// kid the same drops give 510 and 590, so there it is worth 490 more, not 500.
TEST_F(PopTest, ScoreFollowsTheStreaksAndTheKid) {
  struct Case {
    int scored, dropped;
    bool kid, unlink;
    int points;
  };
  const Case cases[] = {
      {0, 0, false, false, 0},  {0, 0, true, false, 500}, {3, 0, false, false, 30},  {3, 0, true, false, 530},
      {7, 0, false, false, 70}, {8, 0, false, false, 70}, {8, 0, true, false, 570},  {20, 5, true, false, 570},
      {0, 2, false, true, 100}, {0, 2, true, true, 590},  {9, 0, false, true, 20},   {0, 0, true, true, 510},
  };
  Bubble* b = OnBoard(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scored << "/" << c.dropped << (c.kid ? " kid" : "") << (c.unlink ? " drop" : ""));
    controller->shootScoredCount = c.scored;
    controller->shootDropedCount = c.dropped;
    b->subID = c.kid ? 51 : 0;
    // The two calls differ in the list and in the last argument, and must agree: neither may
    // change the score.
    EXPECT_EQ(b->CalculatePoint({1, 2, 3}, c.unlink, 9), c.points);
    EXPECT_EQ(b->CalculatePoint({}, c.unlink, -1), c.points);
  }
}

TEST_F(PopTest, PopWaitsItsDelayThenBurstsAndEnds) {
  Bubble* b = OnBoard(2);
  // Each count of the delay is worth 0.05 s, so 4 puts both the sound and the burst at 0.2 s. The
  // bubble is deactivated 1.1 s after that.
  b->dieDelayCount = 4;
  engine::Ref<Bubble> ref = b;
  const float end = RunUntil(b->Kill({}, -1), [&] { return !b->gameObject()->activeSelf(); });
  EXPECT_TRUE(b->markedToKill);
  EXPECT_EQ(Sounds(), Texts{"Pop"});
  EXPECT_NEAR(TimeOf("PlayOneShot(Pop, 1)"), 0.2f, 0.005f);
  EXPECT_NEAR(TimeOf("Play(Burst)"), 0.2f, 0.005f);
  EXPECT_NEAR(end, 0.2f + 1.1f, 0.021f);
  EXPECT_EQ(b->origSprite.get(), prefab->bubbleSprites[2].get());
}

// The seconds from the end of the pop delay to the bubble's deactivation, and the sounds, for
// each element row.
TEST_F(PopTest, ElementRowsPlayTheirSoundsAndLastTheirTime) {
  struct Case {
    int effect;
    float end;
    Texts sounds;
  };
  const Case cases[] = {
      {1, 1.1f, {"Fire"}},
      {2, 1.1f, {"Water"}},
      {3, 1.7f, {"Fire", "Water"}},
      {4, 1.1f, {"Vine"}},
      {5, 1.7f, {"Fire", "Vine"}},
      {6, 2.1f, {"Water", "Vine"}},
      {7, 5.6f, {"Vine", "Water", "Fire"}},
      {8, 1.3f, {"Sun"}},
      {9, 2.5f, {"Fire", "Sun"}},
      {10, 3.3f, {"Sun", "Water"}},
      {11, 6.7f, {"Sun", "Water", "Fire"}},
      {12, 1.9f, {"Sun", "Vine"}},
      {13, 6.2f, {"Sun", "Vine", "Fire"}},
      {14, 5.9f, {"Sun", "Vine", "Water"}},
      {15, 3.2f, {"Dragon1", "Dragon2", "Dragon2"}},
      {16, 1.1f, {}},
      {17, 1.1f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    // The sink keeps the calls of earlier rows, so it is emptied before each pop; otherwise
    // Sounds() would return those as well.
    sink->Clear();
    Bubble* b = OnBoard(1, 5, 10, 51);  // the kid has no effect on an element pop
    b->effectID = c.effect;
    b->dieDelayCount = 2;
    const float end = RunUntil(b->Kill({}, -1), [&] { return !b->gameObject()->activeSelf(); });
    // The delay count of 2 adds 0.1 s, so row 7 ends near 5.7 s. The tolerance spans 30 frames,
    // because each wait in a chain of effects can end a frame late.
    EXPECT_NEAR(end, 0.1f + c.end, 0.061f);
    EXPECT_EQ(Sounds(), c.sounds);
    // The kid is still attached after the pop: an element pop neither frees it nor waits for it.
    EXPECT_EQ(b->AccessoryPart->name(), "Kid(Clone)");
  }
}

TEST_F(PopTest, DragonShotTimesItsSteps) {
  Bubble* b = OnBoard(0);
  b->effectID = 15;
  const float end = RunUntil(b->Kill({}, -1), [&] { return !b->gameObject()->activeSelf(); });
  // No delay is set here, so the pop's steps begin one frame after Kill starts. That is the kFrame
  // added in this and the later tests.
  EXPECT_NEAR(end, kFrame + 3.2f, 0.071f);
  std::vector<float> dragon2;
  // TimeOf finds the first match alone, so the two Dragon2 shots are gathered by hand. These are
  // raw engine times, not offsets from start_, which works because the run begins with the clock
  // at about zero.
  for (const auto& e : sink->entries())
    if (e.call.Text() == "PlayOneShot(Dragon2, 1)") dragon2.push_back(e.call.time);
  ASSERT_EQ(dragon2.size(), 2u);
  EXPECT_NEAR(dragon2[0], kFrame + 1.1f, 0.041f);
  EXPECT_NEAR(dragon2[1], kFrame + 1.6f, 0.051f);
  EXPECT_FALSE(b->ShowingPart->activeSelf());
}

TEST_F(PopTest, DeathBubbleEndsTheGameWhileTheGoalIsUnmet) {
  SetGoal(0, 2);
  Bubble* b = OnBoard(13);
  // The run waits for gameEnded rather than for deactivation, since with 0 of 2 reached this
  // bubble stays on the board.
  const float ended = RunUntil(b->Kill({}, -1), [&] { return controller->gameEnded; });
  EXPECT_NEAR(ended, kFrame + 0.8f, 0.021f);
  EXPECT_EQ(Sounds(), (Texts{"DeathActive", "DeathHit"}));
  EXPECT_NEAR(TimeOf("Play(DeathExplose)"), kFrame, 0.005f);
  // Three more seconds, well past the 1.1 s a burst lasts, show that the bubble is not removed
  // late either.
  engine::Engine::Run(300, 0.01f);
  EXPECT_TRUE(b->gameObject()->activeSelf());
  // TimeOf answers -1 for a call that was not recorded, so a negative value means there was no
  // burst.
  EXPECT_LT(TimeOf("Play(Burst)"), 0);
}

TEST_F(PopTest, DeathBubbleBurstsOnceTheGoalIsMet) {
  // With 2 of 2 reached, the same kind takes the ordinary route: the Pop sound, 1.1 s, and neither
  // of the death sounds.
  SetGoal(2, 2);
  Bubble* b = OnBoard(13);
  const float end = RunUntil(b->Kill({}, -1), [&] { return !b->gameObject()->activeSelf(); });
  EXPECT_NEAR(end, kFrame + 1.1f, 0.021f);
  EXPECT_FALSE(controller->gameEnded);
  EXPECT_EQ(Sounds(), Texts{"Pop"});
}

TEST_F(PopTest, LockBreaksFreesItsChainsAndBurstsAsItsInnerColour) {
  // The last argument is the colour held inside: 2 for the lock, 1 and 3 for its chains. Each must
  // end with that number as its ID.
  Bubble* lock = OnBoard(44, 5, 10, 0, 2);
  Bubble* chainA = OnBoard(16, 6, 10, 0, 1);
  Bubble* chainB = OnBoard(37, 7, 10, 0, 3);
  lock->ChainList = {chainA, chainB};
  // The pop replaces ShowingPart with a yellow body, so the lock's body is remembered first. It
  // has to stay a child of the bubble, beside the new one.
  engine::GameObject* lockBody = lock->ShowingPart.get();
  const float end = RunUntil(lock->Kill({}, -1), [&] { return !lock->gameObject()->activeSelf(); });
  EXPECT_NEAR(end, kFrame + 1.1f, 0.021f);
  EXPECT_EQ(lock->ID, 2);
  EXPECT_EQ(lock->Lock, 0);
  EXPECT_EQ(NameOf(lock->ShowingPart), "BubbleYellow(Clone)");
  EXPECT_FALSE(lock->AccessoryPart);
  EXPECT_EQ(lock->ShowingPart->transform()->parent(), lock->transform());
  EXPECT_EQ(lock->ShowingPart->transform()->localPosition(), engine::Vector3(0, 0, 0));
  EXPECT_EQ(lockBody->transform()->parent(), lock->transform());
  EXPECT_NEAR(TimeOf("Play(LockBreak)", "Lock44(Clone)"), kFrame, 0.005f);
  EXPECT_NEAR(TimeOf("Play(Burst)", "BubbleYellow(Clone)"), kFrame, 0.005f);
  EXPECT_EQ(chainA->ID, 1);
  EXPECT_EQ(chainB->ID, 3);
  EXPECT_NEAR(TimeOf("Play(LockBreak)", "Chain16(Clone)"), kFrame, 0.005f);
  // The chains break in list order, 0.1 s apart: chainA together with the lock, chainB one step
  // later. Kind 37 wears the body named Chain35, so the name does not follow the ID.
  EXPECT_NEAR(TimeOf("Play(LockBreak)", "Chain35(Clone)"), kFrame + 0.1f, 0.005f);
}

TEST_F(PopTest, AccessoriesAndKindsAddTheirWaits) {
  struct Case {
    int id, subID;
    float end;
  };
  // A plain pop takes 1.1 s. The kid (51) adds 0.6 s, accessories 14 and 15 add 0.2 s and 62 adds
  // nothing. Kind 63 adds 0.5 s and kind 72 adds 0.9 s, while 26 and 80 pop like a plain bubble.
  const Case cases[] = {{1, 0, 1.1f}, {1, 51, 1.7f}, {1, 14, 1.3f}, {1, 15, 1.3f}, {1, 62, 1.1f},
                        {63, 0, 1.6f}, {72, 0, 2.0f}, {26, 0, 1.1f}, {80, 0, 1.1f}};
  for (const Case& c : cases) {
    // The trace packs both numbers into one: kind 1 with subID 51 shows as 151.
    SCOPED_TRACE(c.id * 100 + c.subID);
    Bubble* b = OnBoard(c.id, 5, 10, c.subID);
    const float end = RunUntil(b->Kill({}, -1), [&] { return !b->gameObject()->activeSelf(); });
    EXPECT_NEAR(end, kFrame + c.end, 0.041f);
  }
}

TEST_F(PopTest, SmokeFadesItsCoverBeforeTheBurst) {
  Bubble* b = OnBoard(76);
  engine::GameObject* cover = b->ShowingPart->transform()->GetChild(0)->gameObject();
  // The run stops in the frame the cover goes, so the burst checked below must have been recorded
  // by then.
  RunUntil(b->Kill({}, -1), [&] { return !cover->activeSelf(); });
  EXPECT_EQ(cover->GetComponent<engine::SkeletonAnimation>()->AnimationName(), "smoke_bubble_fade_out");
  EXPECT_NEAR(TimeOf("SetAnimation(0, smoke_bubble_fade_out, once)"), kFrame, 0.005f);
  EXPECT_NEAR(TimeOf("Play(Burst)"), kFrame + 0.9f, 0.031f);
}

TEST_F(PopTest, ForcedShotBreaksWithThePopSound) {
  Bubble* b = OnBoard(2, 5, 10, 51);
  // This bubble carries a kid, which would normally stretch the pop to 1.7 s. Forcing it skips
  // that wait, plays Break instead of Burst and simply hides the accessory.
  b->isForceKill = true;
  const float end = RunUntil(b->Kill({}, -1), [&] { return !b->gameObject()->activeSelf(); });
  EXPECT_NEAR(end, kFrame + 1.1f, 0.021f);
  EXPECT_EQ(Sounds(), Texts{"Pop"});
  EXPECT_NEAR(TimeOf("Play(Break)"), kFrame, 0.005f);
  EXPECT_FALSE(b->AccessoryPart->activeSelf());
}

TEST_F(PopTest, BubbleDestroyedDuringItsPopEndsTheRoutine) {
  Bubble* b = OnBoard(1);
  b->dieDelayCount = 10;
  // The routine runs on the controller, not on the bubble, so it must notice by itself that its
  // bubble is gone. A count of 10 means a 0.5 s delay and the bubble is destroyed at 0.1 s, before
  // any sound is due.
  controller->StartCoroutine(b->Kill({}, -1));
  engine::Engine::Step(0.1f);
  engine::Destroy(b->gameObject());
  engine::Engine::Run(200, 0.01f);
  EXPECT_TRUE(Sounds().empty());
}

// ---------------------------------------------------------------------------------------------
// Falls and fireworks

TEST_F(PopTest, DropFallsThenBreaksWithTheSoundOfItsKind) {
  struct Case {
    int id;
    std::string sound;
  };
  const Case cases[] = {{0, "Pop"}, {10, "MetalPop"}, {11, "SpikePop"}, {23, "BounceHit"}, {81, "Pop"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    sink->Clear();
    Bubble* b = OnBoard(c.id);
    const float end = RunUntil(b->Drop({}, -1), [&] { return !b->gameObject()->activeSelf(); });
    // The fall lasts 0.8 s, then the break takes the same 1.1 s as a pop. The sound and the Break
    // effect both belong to the landing.
    EXPECT_NEAR(end, 1.9f, 0.041f);
    EXPECT_EQ(Sounds(), Texts{c.sound});
    EXPECT_NEAR(TimeOf("PlayOneShot(" + c.sound + ", 1)"), 0.8f, 0.021f);
    EXPECT_NEAR(TimeOf("Play(Break)"), 0.8f, 0.021f);
    // A dropped bubble leaves the board object, and its body is kinematic again by the end, so
    // gravity no longer moves it.
    EXPECT_EQ(b->transform()->parent(), nullptr);
    ASSERT_TRUE(b->rigid);
    EXPECT_TRUE(b->rigid->isKinematic());
    EXPECT_FLOAT_EQ(b->rigid->angularDrag(), 0.12f);
  }
}

TEST_F(PopTest, DroppedBumperLosesItsCollider) {
  Bubble* b = OnBoard(23);
  controller->StartCoroutine(b->Drop({}, -1));
  // One frame is enough: the collider must be gone while the bubble is still falling, not just
  // when it lands at 0.8 s.
  engine::Engine::Step(0.01f);
  EXPECT_EQ(b->ShowingPart->GetComponent<engine::BoxCollider2D>(), nullptr);
}

TEST_F(PopTest, DroppedKidBubbleFreesItsKidAtOnce) {
  controller->shootDropedCount = 1;
  Bubble* b = OnBoard(3, 5, 10, 51);
  // The position is noted before the fall. The kid is measured against it below, so a kid that was
  // carried along with the falling bubble would fail.
  const engine::Vector3 at = b->transform()->position();
  controller->StartCoroutine(b->Drop({}, 4));
  // One dropped bubble with a kid gives 550, between the 510 and 590 that the score table has for
  // none and two.
  EXPECT_EQ(b->CalculatePoint({}, true, 4), 550);
  // The 0.55 s end before the landing at 0.8 s, so the kid has to be free while its bubble is
  // still in the air.
  engine::Engine::Run(55, 0.01f);
  EXPECT_FALSE(b->AccessoryPart);
  Kid* kid = nullptr;
  for (engine::GameObject* go = nullptr; !go;) {
    go = engine::GameObject::Find("Kid(Clone)");
    if (go) kid = go->GetComponent<Kid>();
    break;
  }
  ASSERT_NE(kid, nullptr);
  EXPECT_EQ(kid->transform()->parent(), nullptr);
  const engine::Vector3 p = kid->transform()->position();
  EXPECT_NEAR(p.x, at.x, 1e-4f);
  EXPECT_NEAR(p.y, at.y - 0.2f - 0.3f, 1e-4f);  // under the bubble, then a step down as it is freed
  EXPECT_NEAR(p.z, at.z - 0.5f, 1e-4f);
  EXPECT_NE(engine::GameObject::Find("Face(Clone)"), nullptr);
}

TEST_F(PopTest, FireworkRisesBurstsAndStays) {
  Bubble* b = OnBoard(1);
  bool done = false;
  // ShootUp leaves the bubble active, so a flag marks its end instead of deactivation. The lambda
  // is kept in a named variable because a coroutine reads its captures through the lambda object,
  // which must outlive the routine.
  auto run = [&]() -> engine::Routine {
    co_await b->ShootUp(100);
    done = true;
  };
  const float end = RunUntil(run(), [&] { return done; });
  EXPECT_NEAR(end, 1.8f, 0.021f);
  EXPECT_EQ(Sounds(), (Texts{"FireworksShoot", "FireworksBurst"}));
  EXPECT_NEAR(TimeOf("PlayOneShot(FireworksBurst, 1)"), 1.0f, 0.005f);
  EXPECT_TRUE(b->gameObject()->activeSelf());
  EXPECT_TRUE(b->isMoving);
  // The firework sets its own drag, 0.15 against the 0.12 of a falling bubble.
  EXPECT_FLOAT_EQ(b->rigid->angularDrag(), 0.15f);
}

// ---------------------------------------------------------------------------------------------
// Neighbours

TEST_F(PopTest, PoppedBubbleThawsAnIcedNeighbourOnlyWhenNothingElseTookIt) {
  struct Case {
    int killID, effectID;
    bool mineSpecial, theirsSpecial, killed;
    bool thaws;
  };
  // The first row alone thaws the ice. Every other row changes one of its conditions: a kill ID of
  // -1, an element effect, either bubble in the special list, or a disconnect without a kill.
  const Case cases[] = {
      {0, 0, false, false, true, true},  {-1, 0, false, false, true, false}, {0, 1, false, false, true, false},
      {0, 0, true, false, true, false},  {0, 0, false, true, true, false},   {0, 0, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.killID << " " << c.effectID << " " << c.mineSpecial << c.theirsSpecial
                                    << c.killed);
    Bubble* red = OnBoard(1, 5, 10);
    Bubble* ice = OnBoard(12, 6, 10);
    red->linkedBubbles = {ice};
    // The ice holds the same neighbour twice, so the count of 1 below shows that a single entry is
    // removed rather than all that match. The popped bubble's own list keeps its entry.
    ice->linkedBubbles = {red, red};
    red->KillID = c.killID;
    red->effectID = c.effectID;
    red->isInSpecialList = c.mineSpecial;
    ice->isInSpecialList = c.theirsSpecial;
    red->DisconnectBubble(c.killed);
    EXPECT_EQ(ice->linkedBubbles.size(), 1u);  // one link to it is removed
    EXPECT_EQ(red->linkedBubbles.size(), 1u);
    // The thaw takes time to finish, so its state is read after 0.3 s.
    engine::Engine::Run(30, 0.01f);
    EXPECT_EQ(ice->FrostedState, c.thaws ? 0 : 1);
    EXPECT_EQ(ice->ID, c.thaws ? 1 : 12);
    if (c.thaws) {
      EXPECT_EQ(NameOf(ice->ShowingPart), "BubbleRed(Clone)");
      EXPECT_NEAR(ice->ShowingPart->transform()->position().z, -0.1f, 1e-5f);
    }
  }
}

TEST_F(PopTest, ThawOfAPoppedLockTakesItsInnerColour) {
  Bubble* lock = OnBoard(19, 5, 10, 0, 3);
  Bubble* ice = OnBoard(12, 6, 10);
  lock->KillID = 0;
  lock->linkedBubbles = {ice};
  lock->DisconnectBubble(true);
  // The ice takes the new ID at once, before any frame has run, and it is the lock's inner 3
  // rather than its kind 19. The frosted state and the body follow later.
  EXPECT_EQ(ice->ID, 3);
  EXPECT_NEAR(TimeOf("Play(IceBreak)"), 0.0f, 0.005f);
  engine::Engine::Run(30, 0.01f);
  EXPECT_EQ(ice->FrostedState, 0);
  EXPECT_EQ(NameOf(ice->ShowingPart), "BubbleGreen(Clone)");
}

TEST_F(PopTest, GiftNeighbourOpensAfterItsBurst) {
  Bubble* popped = OnBoard(1, 5, 10);
  Bubble* gift = OnBoard(66, 6, 10);
  Bubble* gone = OnBoard(2, 4, 10);
  popped->linkedBubbles = {gone, gift};
  // The first neighbour is destroyed while still in the list. Disconnecting has to pass over that
  // entry and still reach the gift behind it.
  engine::Destroy(gone->gameObject());
  engine::Engine::Step(0.01f);
  popped->DisconnectBubble(true);
  EXPECT_FALSE(gift->gameObject()->activeSelf());
  engine::GameObject* boom = engine::GameObject::Find("GiftExplosion(Clone)");
  ASSERT_NE(boom, nullptr);
  EXPECT_NEAR(boom->transform()->position().z, gift->transform()->position().z - 1, 1e-5f);
  // The gift is hidden at once and comes back after 0.3 s: still hidden at 0.29 s, shown at 0.31
  // s. The explosion object is gone by 1.11 s.
  engine::Engine::Run(29, 0.01f);
  EXPECT_FALSE(gift->gameObject()->activeSelf());
  engine::Engine::Run(2, 0.01f);
  EXPECT_TRUE(gift->gameObject()->activeSelf());
  engine::Engine::Run(80, 0.01f);
  EXPECT_EQ(engine::GameObject::Find("GiftExplosion(Clone)"), nullptr);
}

}  // namespace
}  // namespace bubble_test

namespace bubble_test {
namespace {

TEST_F(PopTest, FreedKidsFaceFliesToTheGoalIconAndTheKidMoves) {
  engine::GameObject* icon = engine::GameObject::Create("Icon");
  icon->transform()->position({3, 5, 0});
  controller->transformIconRescue = icon->transform();
  Bubble* b = OnBoard(0, 5, 10, 51);
  Kid* kid = b->AccessoryPart->GetComponent<Kid>();
  ASSERT_NE(kid, nullptr);
  controller->StartCoroutine(b->Kill({}, -1));
  // After 0.1 s the face exists but has not left the bubble, and the kid has no destination yet.
  engine::Engine::Run(10, 0.01f);
  engine::GameObject* face = engine::GameObject::Find("Face(Clone)");
  ASSERT_NE(face, nullptr);
  // The face destroys itself later in the test. A Ref turns false then, where a raw pointer would
  // dangle.
  engine::Ref<engine::GameObject> faceRef = face;
  EXPECT_EQ(face->transform()->position(), b->transform()->position());
  EXPECT_TRUE(log.Contains(engine::LogType::Log, "Try-UnLockEnd"));
  EXPECT_TRUE(log.Contains(engine::LogType::Log, "Face Animation"));
  EXPECT_EQ(kid->destination.x, 0.0f);  // not freed yet
  // This brings the time to 0.65 s, just past the 0.6 s that a kid adds to a pop.
  engine::Engine::Run(55, 0.01f);
  EXPECT_EQ(std::abs(kid->destination.x), 3.0f);  // freed: bound for a screen edge
  EXPECT_EQ(kid->transform()->parent(), nullptr);
  // On its way to the icon, gone once its flight is over.
  ASSERT_TRUE(faceRef);
  const engine::Vector3 start = b->transform()->position();
  const engine::Vector3 now = faceRef->transform()->position();
  EXPECT_GT(now.y, start.y);
  EXPECT_LT(now.y, 5.0f);
  engine::Engine::Run(60, 0.01f);
  EXPECT_FALSE(faceRef);
}

TEST_F(PopTest, BurstOfAQuestionBubbleOrCannonHidesTheirParts) {
  for (int id : {26, 78}) {
    SCOPED_TRACE(id);
    Bubble* b = OnBoard(id);
    // The attached fire gives the body a further part, so the loop below checks it along with the
    // parts the kind brings itself.
    b->AttachFire2(5);
    controller->StartCoroutine(b->Kill({}, -1));
    engine::Engine::Run(2, 0.01f);
    for (engine::Transform* child : b->ShowingPart->transform()->children())
      EXPECT_FALSE(child->gameObject()->activeSelf());
  }
}

TEST_F(PopTest, CloudShowsItsPuffInPlaceOfItsBody) {
  Bubble* b = OnBoard(63);
  engine::GameObject* puff = b->ShowingPart->transform()->GetChild(0)->gameObject();
  // The puff is switched off by hand first, so finding it active later can only be the work of the
  // pop.
  puff->SetActive(false);
  controller->StartCoroutine(b->Kill({}, -1));
  engine::Engine::Run(2, 0.01f);
  EXPECT_TRUE(puff->activeSelf());
  EXPECT_FALSE(b->ShowingPart->GetComponent<engine::SpriteRenderer>()->enabled());
}

TEST_F(PopTest, WaterShotsSweepsEndWithTheBubble) {
  // The fixture's SetUp makes no effect helper, so this test builds one for the sweeps to draw
  // with.
  engine::GameObject* holder = engine::GameObject::Create("Effects");
  Effect* fx = holder->AddComponent<Effect>();
  BuildEffectTemplates(*fx, holder->transform());
  Bubble* b = OnBoard(1, 0, 10);
  b->effectID = 2;
  RunUntil(b->Kill({}, -1), [&] { return !b->gameObject()->activeSelf(); });
  // Two more seconds would let the sweeps go on if they outlived the bubble. At one column every
  // 0.15 s, the eighth column starts at 1.05 s and a ninth would fall at 1.2 s, after the bubble's
  // end.
  engine::Engine::Run(200, 0.01f);
  std::size_t sweeps = 0;
  for (const auto& e : sink->entries())
    if (e.call.Text() == "Play(WaterActive)") ++sweeps;
  // Columns 0..7 to the right (the bubble ends at 1.1 s) and columns -1 and 0 to the left.
  EXPECT_EQ(sweeps, 10u);
  EXPECT_EQ(Sounds(), Texts{"Water"});
}

}  // namespace
}  // namespace bubble_test

namespace bubble_test {
namespace {

// The bubble template stores a kill ID of 0, so an ice bubble on the board thaws when a
// neighbour pops.
TEST_F(PopTest, BoardBubblesThawIcedNeighboursAsMade) {
  // The kill ID is left as the template made it, unlike in the tests above that set it by hand.
  Bubble* green = OnBoard(3, 5, 10);
  Bubble* ice = OnBoard(12, 6, 10);
  EXPECT_EQ(green->KillID, 0);
  green->linkedBubbles = {ice};
  ice->linkedBubbles = {green};
  green->DisconnectBubble(true);
  engine::Engine::Run(30, 0.01f);
  EXPECT_EQ(ice->FrostedState, 0);
  EXPECT_EQ(ice->ID, 3);
}

}  // namespace
}  // namespace bubble_test
