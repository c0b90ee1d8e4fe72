// Charging the lanterns: the fill routine's steps, the forced charge, the active clip, the log
// line, and the fill flight of a lantern-fill bubble.
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "engine/platform/media_record.h"
#include "engine/platform/particles.h"
#include "game/controller/game_manager.h"
#include "game/controller/gameplay_controller.h"
#include "game/lantern/bottle.h"
#include "game/support/puzzle_rig.h"

namespace {

bool Played(const engine::MediaSink& sink, const std::string& clip) {
  for (const auto& e : sink.entries()) {
    if (e.call.Text() == "Play(" + clip + ")") return true;
  }
  return false;
}

// A level that uses the red (0.1), yellow (0.3) and blue (0.05) lanterns.
MapData LanternLevel() {
  MapData m = PuzzleRig::MakeRecord({"0 1 2 3"});
  m.bombFill = 0.1f;
  m.fireFill = 0.3f;
  m.horzFill = 0.05f;
  m.snakeFill = 0;
  return m;
}

TEST(LanternFillTest, StartCopiesTheIncrementsAndShowsOnlyTheLanternsInUse) {
  PuzzleRig rig(LanternLevel());
  const GameManager* m = GameManager::ins.get();
  EXPECT_FLOAT_EQ(m->bombFill, 0.1f);
  EXPECT_FLOAT_EQ(m->fireFill, 0.3f);
  EXPECT_FLOAT_EQ(m->horzFill, 0.05f);
  EXPECT_FLOAT_EQ(m->snakeFill, 0);
  const Bottle* b = Bottle::ins.get();
  EXPECT_TRUE(b->bottleRed->activeSelf());
  EXPECT_TRUE(b->bottleYellow->activeSelf());
  EXPECT_TRUE(b->bottleBlue->activeSelf());
  EXPECT_FALSE(b->bottleGreen->activeSelf());
}

TEST(LanternFillTest, ChargeAddsItsIncrementInSmallStepsAndAlwaysOneStep) {
  PuzzleRig rig(LanternLevel());
  GameplayController* c = rig.controller();
  Bottle* bottle = Bottle::ins.get();
  struct Case {
    int colour;
    float start;
    int frames;  // steps the charge takes
    float end;
  };
  // Steps of 0.005, 0.01 once above 0.8; the charge stops once it added more than the increment.
  // Sums are of 32-bit floats: twenty steps of 0.005 come to just above 0.1.
  for (const Case& k : {Case{1, 0, 20, 0.1f},       // red, 0.1
                        Case{0, 0, 11, 0.055f},     // blue, 0.05
                        Case{3, 0.5f, 1, 0.505f},   // green, 0: one step
                        Case{2, 0.7f, 21 + 20, 1.0f},  // yellow, 0.3: 0.805 after 21 steps, then 0.01s; held at 1
                        Case{1, 1.0f, 0, 1.0f}}) {  // already full: nothing
    SCOPED_TRACE(k.colour);
    bottle->SetFills({});
    bottle->SetFill(k.colour, k.start);
    c->UpdateBottleStatus(k.colour, false);
    // The first step runs at the call, one more each frame.
    if (k.frames > 1) {
      rig.Step(k.frames - 2);
      EXPECT_LT(bottle->Fill(k.colour), k.end - 1e-3f);
    }
    rig.Step(5);
    EXPECT_NEAR(bottle->Fill(k.colour), k.end, 1e-4f);
  }
}

TEST(LanternFillTest, FullLanternPlaysItsActiveClipAndEveryCallIsLogged) {
  PuzzleRig rig(LanternLevel());
  GameplayController* c = rig.controller();
  Bottle* bottle = Bottle::ins.get();
  engine::LogSink log;
  engine::MediaSink sink;
  struct Case {
    int colour;
    bool forced;
    float start;
    const char* clip;  // null when none plays
  };
  for (const Case& k : {Case{1, true, 0, "RedActive"}, Case{2, false, 0.7f, "YellowActive"},
                        Case{0, false, 0.5f, nullptr}, Case{1, true, 1, nullptr}, Case{7, true, 0, nullptr},
                        Case{-1, false, 0, nullptr}}) {
    SCOPED_TRACE(k.colour);
    sink.Clear();
    log.Clear();
    bottle->SetFills({});
    if (k.colour >= 0 && k.colour < 4) bottle->SetFill(k.colour, k.start);
    c->UpdateBottleStatus(k.colour, k.forced);
    rig.Step(60);
    EXPECT_EQ(log.Texts(engine::LogType::Log), std::vector<std::string>{"Sfx-LanternFill"});
    int plays = 0;
    for (const char* clip : {"BlueActive", "RedActive", "YellowActive", "GreenActive"}) plays += Played(sink, clip);
    EXPECT_EQ(plays, k.clip ? 1 : 0);
    if (k.clip) {
      EXPECT_TRUE(Played(sink, k.clip));
    }
    if (k.forced && k.colour == 1) {
      EXPECT_FLOAT_EQ(bottle->Fill(1), 1);
    }
  }
}

TEST(LanternFillTest, FillFlightShowsTheGlowThenFillsTheLanternFully) {
  PuzzleRig rig(LanternLevel());
  GameplayController* c = rig.controller();
  Bottle* bottle = Bottle::ins.get();
  c->PopLanternFill(2, {1, 2, 0});
  EXPECT_TRUE(bottle->yellowEffect->activeSelf());
  EXPECT_FLOAT_EQ(bottle->yellowEffect->transform()->position().x, 1);
  rig.StepSeconds(1.5f);
  EXPECT_FLOAT_EQ(bottle->Fill(2), 0);
  rig.StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(bottle->Fill(2), 1);
  EXPECT_FALSE(bottle->yellowEffect->activeSelf());

  // Another colour index flies nothing.
  bottle->SetFills({});
  c->PopLanternFill(4, {1, 2, 0});
  rig.StepSeconds(2);
  EXPECT_EQ(bottle->Fills(), (std::array<float, 4>{}));
}

TEST(LanternFillTest, FillParticleIsSentToTheLanternOfItsColour) {
  PuzzleRig rig(LanternLevel());
  Bottle* bottle = Bottle::ins.get();
  const engine::Ref<engine::GameObject> lanterns[] = {bottle->bottleBlue, bottle->bottleRed, bottle->bottleYellow,
                                                       bottle->bottleGreen};
  for (int colour = 0; colour < 4; ++colour) {
    SCOPED_TRACE(colour);
    engine::GameObject* particle = bottle->GetParticle(colour, {1, 2, 0});
    ASSERT_TRUE(particle);
    EXPECT_EQ(particle->transform()->position(), (engine::Vector3{1, 2, 0}));
    const auto* seek = particle->GetComponent<engine::ParticleTarget>();
    ASSERT_TRUE(seek);
    EXPECT_EQ(seek->target.get(), lanterns[colour]->transform());
  }
  EXPECT_FALSE(bottle->GetParticle(4, {1, 2, 0}));
  EXPECT_FALSE(bottle->GetParticle(-1, {1, 2, 0}));
}

}  // namespace
