/*
 * Steps a small scene by hand and checks what animators, clip players and skeleton animations
 * report afterwards: their current state or clip, the warnings logged and the record of calls made
 * on them. Record stamps give the frame and the game time, and the fixture resets the engine
 * around each test so that both count from zero. Adding a component to an active object enables it
 * at once, which is why the expected records open with Enable(). The sampling test needs no scene;
 * it fills the shared motion registry itself and empties it at the end.
 */
#include "engine/platform/animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"

using namespace engine;

namespace {

using Texts = std::vector<std::string>;

class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }

  // Play accepts the names listed in states, so tests choose from these three or expect a refusal.
  // The object's name matters too, as warnings quote it as "body (Animator)".
  static Animator* MakeAnimator() {
    Animator* a = GameObject::Create("body")->AddComponent<Animator>();
    a->states = {"Break", "Burst", "Touched"};
    return a;
  }
};

TEST_F(AnimationTest, AnimatorRecordsStatesParametersAndTheEnabledFlag) {
  Animator* a = MakeAnimator();
  a->enabled(false);
  Engine::Step(0.1f);
  // The record marks this call "inactive". Enabling the component later adds an Enable() entry but
  // no second Play.
  a->Play("Touched");  // kept while disabled
  a->enabled(true);
  Engine::Step(0.1f);
  a->Play("Break");
  a->SetBool("fly", true);
  a->SetFloat("speed", 0.25f);
  EXPECT_EQ(a->record().StampedTexts(), (Texts{
                                            "frame 0 t=0.000 Enable()",
                                            "frame 0 t=0.000 Disable()",
                                            "frame 1 t=0.100 Play(Touched) inactive",
                                            "frame 1 t=0.100 Enable()",
                                            "frame 2 t=0.200 Play(Break)",
                                            "frame 2 t=0.200 SetBool(fly, 1)",
                                            "frame 2 t=0.200 SetFloat(speed, 0.25)",
                                        }));
  EXPECT_EQ(a->currentState(), "Break");
  EXPECT_TRUE(a->GetBool("fly"));
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.25f);
  // Reading a parameter that was never set is allowed and gives false or 0.
  EXPECT_FALSE(a->GetBool("unset"));
  EXPECT_FLOAT_EQ(a->GetFloat("unset"), 0.0f);
}

TEST_F(AnimationTest, UnknownNamesAreRefusedWithAWarningAndChangeNothing) {
  Animator* a = MakeAnimator();
  a->Play("Burst");
  Animation* clips = a->gameObject()->AddComponent<Animation>();
  // Differs from the "KidSaveAppear" asked for below in the case of one letter, so the refusal
  // shows that clip names are matched case-sensitively.
  clips->clips.push_back(New<AnimationClip>("KidsaveAppear", 1.1f));
  SkeletonAnimation* smoke = a->gameObject()->AddComponent<SkeletonAnimation>();
  smoke->animations = {"smoke_bubble"};
  // Opened after the valid setup calls, so the six warnings are those of the six calls below: one
  // each for the animator and the clip player, four for the skeleton.
  LogSink log;

  a->Play("Brake");
  EXPECT_FALSE(clips->Play("KidSaveAppear"));
  smoke->SetAnimation(0, "smoke_bubble_fade", true);
  // The name is known here and on the next call, so the track alone is the reason to refuse.
  // Tracks run from 0 to 15; the huge index must be turned down before it is used to size or index
  // anything.
  smoke->SetAnimation(-1, "smoke_bubble", true);
  smoke->SetAnimation(1 << 30, "smoke_bubble", true);
  // A valid track with an unknown name of 5000 characters. The warning has to stay under 300, so
  // it cannot quote the name in full.
  smoke->SetAnimation(0, std::string(5000, 'x'), true);

  EXPECT_EQ(a->currentState(), "Burst");
  // Refused calls leave no entry in the record, and the state set before them stays current.
  EXPECT_EQ(a->record().Texts(), (Texts{"Enable()", "Play(Burst)"}));
  EXPECT_EQ(clips->record().Texts(), (Texts{"Enable()"}));
  EXPECT_EQ(smoke->record().Texts(), (Texts{"Enable()"}));
  EXPECT_EQ(smoke->AnimationName(), "");
  ASSERT_EQ(log.Count(LogType::Warning), 6u);
  EXPECT_TRUE(log.Contains(LogType::Warning, "Animator.Play: no state \"Brake\" on body (Animator)"));
  EXPECT_TRUE(log.Contains(LogType::Warning, "Animation.Play: no clip \"KidSaveAppear\""));
  EXPECT_TRUE(log.Contains(LogType::Warning, "SkeletonAnimation.SetAnimation: track -1 outside 0..15"));
  for (const std::string& t : log.Texts(LogType::Warning)) EXPECT_LT(t.size(), 300u) << "bounded: " << t.size();
}

TEST_F(AnimationTest, ClipPlaysForItsLengthInGameTime) {
  Animation* anim = GameObject::Create("KidSaved")->AddComponent<Animation>();
  anim->clips = {New<AnimationClip>("KidsaveAppear", 1.0f), New<AnimationClip>("Idle", 0.5f, true)};
  Time::timeScale(0.5f);  // 0.25 s of game time per step
  Engine::Step(0.5f);
  ASSERT_TRUE(anim->Play("KidsaveAppear"));
  struct Row {
    int steps;  // steps of 0.5 s taken since the previous row
    // The clip starts at game time 0.25. After three more steps 0.75 s of its 1 s have passed and
    // it still plays; the fourth brings it to exactly 1 s, which already counts as ended.
    bool appear, idle;
  } rows[] = {{0, true, false}, {3, true, false}, {1, false, false}};
  int step = 0;
  for (const Row& r : rows) {
    // step runs on across rows, so a failure message gives the total number of steps since the
    // play.
    for (int i = 0; i < r.steps; ++i) Engine::Step(0.5f), ++step;
    EXPECT_EQ(anim->IsPlaying("KidsaveAppear"), r.appear) << "after step " << step;
    EXPECT_EQ(anim->IsPlaying("Idle"), r.idle) << "after step " << step;
    EXPECT_EQ(anim->isPlaying(), r.appear || r.idle) << "after step " << step;
  }
  anim->Play("Idle");
  // Ten steps are 2.5 s of game time, five lengths of the 0.5 s clip. They also move the clock
  // from frame 5 at 1.25 s to frame 15 at 3.75 s, where Stop is stamped.
  Engine::Run(10, 0.5f);
  EXPECT_TRUE(anim->IsPlaying("Idle")) << "a looping clip plays until stopped";
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
  // The first clip's natural end is absent: the record holds calls, not clips running out.
  EXPECT_EQ(anim->record().StampedTexts(), (Texts{
                                               "frame 0 t=0.000 Enable()",
                                               "frame 1 t=0.250 Play(KidsaveAppear)",
                                               "frame 5 t=1.250 Play(Idle)",
                                               "frame 15 t=3.750 Stop()",
                                           }));
}

TEST_F(AnimationTest, DestroyedClipReadsAsMissing) {
  Animation* anim = GameObject::Create("lantern")->AddComponent<Animation>();
  AnimationClip* active = New<AnimationClip>("RedActive", 2.0f);
  anim->clips = {New<AnimationClip>("RedAppear", 1.0f), active};
  ASSERT_TRUE(anim->Play("RedActive"));
  // Destroys the clip in the middle of its play. The player, its clip list and the record all
  // refer to it, and each must read it as none and not follow a dead object.
  DestroyImmediate(active);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(anim->GetClip("RedActive"), nullptr);
  // Two clips were put in; the destroyed one is not counted.
  EXPECT_EQ(anim->GetClipCount(), 1);
  EXPECT_FALSE(anim->record().calls().back().object) << "the record's link reads none too";
  EXPECT_EQ(anim->record().calls().back().arg, "RedActive") << "the name asked for stays";
}

TEST_F(AnimationTest, SkeletonSetAnimationRestartsEvenTheSameAnimation) {
  SkeletonAnimation* s = GameObject::Create("smoke")->AddComponent<SkeletonAnimation>();
  s->animations = {"smoke_bubble", "smoke_bubble2", "smoke_bubble_fade_out"};
  s->SetAnimation(0, "smoke_bubble_fade_out", false);
  Engine::Step(0.9f);
  // Same track, same name, 0.9 s later. The call is recorded again and not dropped as a repeat.
  s->SetAnimation(0, "smoke_bubble_fade_out", false);
  s->SetAnimation(1, "smoke_bubble2", true);
  // Without an argument the name is that of track 0. Tracks are independent, and one that was
  // never set gives an empty name.
  EXPECT_EQ(s->AnimationName(), "smoke_bubble_fade_out");
  EXPECT_EQ(s->AnimationName(1), "smoke_bubble2");
  EXPECT_EQ(s->AnimationName(2), "");
  EXPECT_EQ(s->record().StampedTexts(), (Texts{
                                            "frame 0 t=0.000 Enable()",
                                            "frame 0 t=0.000 SetAnimation(0, smoke_bubble_fade_out, once)",
                                            "frame 1 t=0.900 SetAnimation(0, smoke_bubble_fade_out, once)",
                                            "frame 1 t=0.900 SetAnimation(1, smoke_bubble2, loop)",
                                        }));
}

TEST_F(AnimationTest, CopiesKeepTheirSettingsAndStartFresh) {
  Animator* a = MakeAnimator();
  a->Play("Break");
  a->SetBool("fly", true);
  Animation* clips = a->gameObject()->AddComponent<Animation>();
  clips->clips.push_back(New<AnimationClip>("Fade", 5.0f));
  clips->Play("Fade");
  SkeletonAnimation* smoke = a->gameObject()->AddComponent<SkeletonAnimation>();
  smoke->animations = {"smoke_bubble"};
  smoke->SetAnimation(0, "smoke_bubble", true);

  // All three components are playing at this moment, so any playback state carried into the copy
  // would show up below.
  GameObject* copy = Instantiate(a->gameObject());
  auto* ca = copy->GetComponent<Animator>();
  auto* cc = copy->GetComponent<Animation>();
  auto* cs = copy->GetComponent<SkeletonAnimation>();
  EXPECT_EQ(ca->states, a->states);
  EXPECT_EQ(ca->currentState(), "");
  EXPECT_FALSE(ca->GetBool("fly"));
  // Compares pointers: the copied list refers to the same clip object, not to a duplicate of it.
  EXPECT_EQ(cc->GetClip("Fade"), clips->GetClip("Fade")) << "clips are shared assets";
  EXPECT_FALSE(cc->isPlaying());
  EXPECT_EQ(cs->animations, smoke->animations);
  EXPECT_EQ(cs->AnimationName(), "");
  // The casts give the braced list one element type; three different pointer types would not
  // deduce one.
  for (const MediaComponent* m : {static_cast<const MediaComponent*>(ca), static_cast<const MediaComponent*>(cc),
                                  static_cast<const MediaComponent*>(cs)}) {
    EXPECT_EQ(m->record().Texts(), (Texts{"Enable()"})) << m->TypeName();
    EXPECT_FALSE(m->motionLive()) << m->TypeName() << ": a copy shows no motion";
  }
}

TEST(MotionTest, SamplesBetweenKeysHoldsTheLastAndLoopsOver) {
  Motion once;
  // A key holds time, scale, alpha, offset and angle, in that order. Together the two keys run
  // from plain at 0 s to double size, half alpha and 90 degrees at 0.2 s.
  once.keys = {{0.2f, 2, 0.5f, {0, 1}, 90}, {0, 1, 1, {}, 0}};  // out of order: sorted on Set
  Motions::Set("once", once);
  Motion loop = once;
  loop.loop = true;
  Motions::Set("loop", loop);
  struct Case {
    const char* name;
    float seconds;
    float scale, alpha, dy, angle;
  };
  // Before the first key and after the last, that key's values hold. At 0.1 s the sample is
  // halfway, so scale is 1.5 and angle 45. The loop has a period of 0.2 s, so 0.25 s wraps to 0.05
  // s, a quarter of the way: scale 1.25, alpha 0.875, angle 22.5.
  const Case cases[] = {
      {"once", -1, 1, 1, 0, 0},          {"once", 0.1f, 1.5f, 0.75f, 0.5f, 45},
      {"once", 0.2f, 2, 0.5f, 1, 90},    {"once", 9, 2, 0.5f, 1, 90},
      {"loop", 0.25f, 1.25f, 0.875f, 0.25f, 22.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.seconds));
    const Motion* m = Motions::Find(c.name);
    // An assertion and not an expectation, because the next line dereferences the pointer.
    ASSERT_NE(m, nullptr);
    const MotionKey k = SampleMotion(*m, c.seconds);
    EXPECT_NEAR(k.scale, c.scale, 1e-4f);
    EXPECT_NEAR(k.alpha, c.alpha, 1e-4f);
    EXPECT_NEAR(k.offset.y, c.dy, 1e-4f);
    EXPECT_NEAR(k.angle, c.angle, 1e-3f);
  }
  EXPECT_EQ(Motions::Find("none"), nullptr);
  // A motion without keys has nothing to interpolate and must give a plain pose.
  const MotionKey plain = SampleMotion(Motion{}, 1);
  EXPECT_EQ(plain.scale, 1);
  EXPECT_EQ(plain.alpha, 1);
  // The registry is static and no fixture cleans up here, so the two motions would otherwise stay
  // for later tests.
  Motions::Clear();
}

// A motion runs from its play in game time; a disable ends it, so an object used again starts
// plain; a play while disabled starts when the component is enabled.
TEST_F(AnimationTest, AMotionRunsFromItsPlayUntilTheObjectIsDisabled) {
  Animator* a = MakeAnimator();
  EXPECT_FALSE(a->motionLive());
  a->Play("Burst");
  Engine::Step(0.25f);
  // No motion is registered under this name here: motionLive follows from the play itself.
  EXPECT_TRUE(a->motionLive());
  EXPECT_NEAR(a->motionSeconds(), 0.25f, 1e-4f);

  // Deactivating the object disables its components, and that ends the motion. Activating it again
  // does not restart it.
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  EXPECT_FALSE(a->motionLive()) << "used again: plain";
  EXPECT_EQ(a->currentState(), "Burst") << "the state itself stays";

  a->enabled(false);
  a->Play("Touched");
  EXPECT_FALSE(a->motionLive());
  // This half second passes while the component is disabled, so it must not count: the motion's
  // time reads 0 after the enable, not 0.5.
  Engine::Step(0.5f);
  a->enabled(true);
  EXPECT_TRUE(a->motionLive());
  EXPECT_NEAR(a->motionSeconds(), 0, 1e-4f) << "from the enable";

  Animation* clips = a->gameObject()->AddComponent<Animation>();
  // With a length of zero the clip is over after the first step, which separates isPlaying from
  // motionLive.
  clips->clips.push_back(New<AnimationClip>("Pulse", 0.0f));
  clips->Play("Pulse");
  Engine::Step(1);
  EXPECT_FALSE(clips->isPlaying());
  EXPECT_TRUE(clips->motionLive()) << "a motion keeps its own time, past the clip's length";
  // Stop ends the motion as well, although the clip itself had already run out.
  clips->Stop();
  EXPECT_FALSE(clips->motionLive());
}

}  // namespace
