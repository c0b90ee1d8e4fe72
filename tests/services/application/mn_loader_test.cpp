// The scene loader: the flags bracket the load in order, one load at a time, a newer load keeps
// its flags from the older load's wind-down, and the smoothing follows the unscaled frame time.
#include "services/application/mn_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/scene.h"
#include "runtime/startup.h"
#include "services/services_support.h"

namespace rEri::testing {
namespace {

using engine::Engine;
using engine::SceneManager;
using NodeBool = MnLoader::NodeBool;
using NodeFloat = MnLoader::NodeFloat;
using NodeInt = MnLoader::NodeInt;

class MnLoaderTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    SceneManager::ClearBuild();
    for (int i = 0; i < 3; ++i)
      SceneManager::AddToBuild(i, std::string("S").append(std::to_string(i)), [this, i](engine::SceneBuilder& b) {
        ++builds[i];
        b.Object(std::string("Root").append(std::to_string(i)));
      });
    engine::GameObject* kept = engine::GameObject::Create("Managers");
    engine::DontDestroyOnLoad(kept);
    kept->AddComponent<MnCoroutine>();
    loader = kept->AddComponent<MnLoader>();
    loader->loadedLevel = MakeNode<NodeInt>("loadedLevel", -1);
    loader->loadingProgress = MakeNode<NodeFloat>("loadingProgress", 0.0f);
    loader->loadingEarly = MakeNode<NodeBool>("loadingEarly", false);
    loader->loadingLate = MakeNode<NodeBool>("loadingLate", false);
  }
  void TearDown() override {
    SceneManager::ClearBuild();
    ServicesTest::TearDown();
  }

  // Steps frames, noting each change of the flags as E+ E- L+ L-.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      Engine::Step(1.0f / 60);
      Note();
    }
  }
  void Note() {
    const bool e = loader->loadingEarly->Value(), l = loader->loadingLate->Value();
    if (e != early) trace += e ? "E+ " : "E- ";
    if (l != late) trace += l ? "L+ " : "L- ";
    early = e;
    late = l;
  }

  int builds[3] = {};
  MnLoader* loader = nullptr;
  std::string trace;
  bool early = false, late = false;
};

TEST_F(MnLoaderTest, FlagsBracketTheLoadInOrderAndTheLoaderEndsIdle) {
  for (float delay : {0.0f, 0.25f}) {
    SCOPED_TRACE(delay);
    trace.clear();
    loader->delay = delay;
    loader->LoadLevel(1);
    loader->LoadLevel(2);  // ignored while the first runs
    Note();
    Run(60);
    EXPECT_EQ(trace, "E+ L+ E- L- ");
    EXPECT_EQ(builds[2], 0);
    EXPECT_EQ(loader->loadedLevel->Value(), 1);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
    EXPECT_FALSE(loader->inLoad);
    EXPECT_FALSE(loader->enabled()) << "the smoothing stops with the load";
  }
  EXPECT_EQ(builds[1], 2);
}

TEST_F(MnLoaderTest, ALoadAcceptedAsTheLastEndsKeepsItsFlagsFromTheWindDown) {
  loader->delay = 0.5f;
  loader->LoadLevel(1);
  Note();
  while (loader->inLoad) Run(1);
  loader->delay = 1.0f;  // the second load's late flag comes later than the first's wind-down
  loader->LoadLevel(2);
  Note();
  trace.clear();
  Run(50);  // past the first load's wind-down, still before the second's late flag
  EXPECT_EQ(trace, "");
  EXPECT_TRUE(loader->loadingLate->Value());
  EXPECT_TRUE(loader->enabled());
  Run(150);
  EXPECT_EQ(trace, "E- L- ");
  EXPECT_EQ(loader->loadedLevel->Value(), 2);
  EXPECT_FALSE(loader->enabled());
}

TEST_F(MnLoaderTest, SmoothingMovesTowardTheTargetByEightTimesTheUnscaledFrameAtMostAllTheWay) {
  struct Case {
    float dt, timeScale, expect;
  };
  const Case cases[] = {{0.0625f, 1, 0.5f}, {0.125f, 1, 1.0f}, {0.5f, 1, 1.0f}, {0.0625f, 0, 0.5f}};
  for (const Case& c : cases) {
    engine::Time::timeScale(c.timeScale);
    loader->enabled(true);
    loader->loadingProgress->Value(0.0f);
    loader->UpdateProgress(0.9f);  // a target of 1
    Engine::Step(c.dt);
    EXPECT_FLOAT_EQ(loader->loadingProgress->Value(), c.expect) << "dt " << c.dt << " scale " << c.timeScale;
  }
}

TEST_F(MnLoaderTest, ALoaderGoneDuringItsLoadEndsTheRoutineAndAMissingSceneLeavesTheIndex) {
  engine::LogSink sink;
  loader->LoadLevel(7);  // not in the build: reported, nothing loaded
  Run(10);
  EXPECT_EQ(loader->loadedLevel->Value(), -1);
  EXPECT_FALSE(loader->inLoad);
  EXPECT_EQ(trace, "E+ L+ E- L- ");
  EXPECT_TRUE(sink.Contains(engine::LogType::Error, "build index 7"));

  loader->delay = 0.1f;
  loader->LoadLevel(1);
  engine::DestroyImmediate(loader);
  for (int i = 0; i < 30; ++i) Engine::Step(1.0f / 60);
  EXPECT_EQ(builds[1], 0) << "the load never started";
  EXPECT_EQ(sink.Count(engine::LogType::Exception), 0u);
}

TEST_F(MnLoaderTest, WithoutARoutineHostTheLoadIsRefusedAndNothingChanges) {
  engine::DestroyImmediate(MnCoroutine::ins.get());
  engine::LogSink sink;
  loader->LoadLevel(1);
  Run(5);
  EXPECT_FALSE(loader->inLoad);
  EXPECT_EQ(trace, "");
  EXPECT_TRUE(sink.Contains(engine::LogType::Warning, "Managers:LoadLevel:no routine host"));
}

}  // namespace
}  // namespace rEri::testing
