/*
 * Checks how a particle system's playing state follows scaled time, its own settings, its object's
 * activation and copying. The tests build a system with a helper, drive it by quarter-second steps
 * or by switching its object on and off, and then read its state. Several also compare the
 * system's record of calls, which keeps their order and, when stamped, their frame and time.
 */
#include "engine/platform/particles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"

using namespace engine;

namespace {

using Texts = std::vector<std::string>;

class ParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }

  // Configures the system while its object is inactive, so the closing SetActive(true) enables it
  // with duration, loop and playOnAwake already in place.
  static ParticleSystem* Make(float duration, bool loop, bool playOnAwake = false) {
    GameObject* go = GameObject::Create("ParticleRed");
    go->SetActive(false);
    auto* p = go->AddComponent<ParticleSystem>();
    p->main().duration = duration;
    p->main().loop = loop;
    p->main().playOnAwake = playOnAwake;
    go->SetActive(true);
    return p;
  }
};

TEST_F(ParticlesTest, StopsItselfAfterItsDuration) {
  struct Case {
    const char* what;
    float timeScale, simulationSpeed;
    int stepsPlaying;  // steps of 0.25 s after which the system still plays
  } cases[] = {
      {"plain", 1, 1, 3},           // 1 s: ends with the fourth step
      {"half time scale", 0.5f, 1, 7},
      {"double speed", 1, 2, 1},
      {"stopped clock", 1, 0, 40},  // never ends while the speed is 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Reset();
    Time::timeScale(c.timeScale);
    ParticleSystem* p = Make(1.0f, false);
    p->main().simulationSpeed = c.simulationSpeed;
    Engine::Step(0.25f);
    p->Play();
    // A step advances the system by 0.25 * timeScale * simulationSpeed. At half time scale that is
    // 0.125, so 1 s is full on the eighth step and seven steps still play.
    for (int i = 0; i < c.stepsPlaying; ++i) {
      Engine::Step(0.25f);
      ASSERT_TRUE(p->isPlaying()) << "after step " << i + 1;
    }
    Engine::Step(0.25f);
    EXPECT_EQ(p->isPlaying(), c.simulationSpeed == 0);
  }
}

TEST_F(ParticlesTest, RecordShowsThePlayAndTheEndInFrames) {
  ParticleSystem* p = Make(0.5f, false);
  Engine::Step(0.25f);
  p->Play();
  Engine::Step(0.25f);
  p->Play();  // already playing: does not restart
  Engine::Run(3, 0.25f);
  EXPECT_FALSE(p->isPlaying());
  // The second Play() is recorded but changes nothing: 0.5 s from the first one at t = 0.250 ends
  // at 0.750, where a restart would have lasted until 1.000.
  EXPECT_EQ(p->record().StampedTexts(), (Texts{
                                            "frame 0 t=0.000 Enable()",
                                            "frame 1 t=0.250 Play()",
                                            "frame 2 t=0.500 Play()",
                                            "frame 3 t=0.750 Ended()",
                                        }));
}

TEST_F(ParticlesTest, LoopingPlaysUntilStopped) {
  ParticleSystem* p = Make(0.5f, true);
  p->Play();
  Engine::Run(20, 0.25f);
  EXPECT_TRUE(p->isPlaying());
  // Time adds up across loops, 20 * 0.25 = 5, instead of wrapping at the 0.5 s duration.
  EXPECT_FLOAT_EQ(p->time(), 5.0f);
  p->Stop();
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(p->record().Texts(), (Texts{"Enable()", "Play()", "Stop()"}));
}

TEST_F(ParticlesTest, PlaysOnActivationAndDeactivationSilencesIt) {
  ParticleSystem* p = Make(1.0f, true, true);
  GameObject* go = p->gameObject();
  EXPECT_TRUE(p->isPlaying()) << "play on awake";
  go->SetActive(false);
  EXPECT_FALSE(p->isPlaying());
  p->Play();
  EXPECT_FALSE(p->isPlaying()) << "an inactive system does not play";
  go->SetActive(true);
  EXPECT_TRUE(p->isPlaying());
  // The last Play() comes from play on awake, not from the test; the refused one leaves no pending
  // start.
  EXPECT_EQ(p->record().Texts(), (Texts{"Enable()", "Play()", "Disable()", "Play() inactive", "Enable()", "Play()"}));
}

TEST_F(ParticlesTest, CopyKeepsSettingsAndStartsItsOwnPlay) {
  ParticleSystem* p = Make(2.0f, false, true);
  p->main().simulationSpeed = 3;
  Engine::Run(2, 0.25f);
  // The template stands at 2 * 0.25 * 3 = 1.5 s of its 2 s here, so a copied clock would show in
  // the time check below.
  ParticleSystem* copy = Instantiate(p);
  EXPECT_FLOAT_EQ(copy->main().duration, 2.0f);
  EXPECT_FALSE(copy->main().loop);
  EXPECT_FLOAT_EQ(copy->main().simulationSpeed, 3.0f);
  EXPECT_TRUE(copy->isPlaying()) << "the active copy plays on awake";
  EXPECT_FLOAT_EQ(copy->time(), 0.0f) << "from the start, not where the template stands";
  EXPECT_EQ(copy->record().Texts(), (Texts{"Enable()", "Play()"}));
}

}  // namespace
