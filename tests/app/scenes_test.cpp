// Every scene of the build list builds and runs clean.
#include "app/scenes.h"

#include <gtest/gtest.h>

#include <string>

#include "core/core_support.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/storage.h"
#include "runtime/node_port.h"
#include "runtime/startup.h"

namespace app::testing {
namespace {

using engine::Engine;
using engine::LogType;
using engine::SceneManager;

void ResetProgram() {
  rEri::MnSingleton::ResetForTests();
  rEri::MnThread::ResetForTests();
  SceneManager::ClearBuild();
  engine::Application::SetPersistentDataPath("");
}

class ScenesTest : public rEri::testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ResetProgram();
  }
  void TearDown() override {
    ResetProgram();
    CoreTest::TearDown();
  }
};

std::string Problems(const engine::LogSink& sink) {
  std::string s;
  for (const auto& e : sink.Entries())
    if (e.type != LogType::Log) s += "  [" + std::to_string(static_cast<int>(e.type)) + "] " + e.text + "\n";
  return s;
}

TEST_F(ScenesTest, EveryBuildSceneLoadsAndRunsWithoutWarningOrError) {
  // As the program starts.
  rEri::InstallNodePort();
  RegisterScenes();
  const int count = SceneManager::sceneCountInBuildSettings();
  ASSERT_GT(count, 0);

  engine::LogSink sink;
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE("build index " + std::to_string(i));
    ASSERT_TRUE(SceneManager::LoadScene(i));
    EXPECT_EQ(SceneManager::activeSceneIndex(), i);
    for (int frame = 0; frame < 120; ++frame) Engine::Step(1.0f / 60);
    EXPECT_EQ(Problems(sink), "") << "scene \"" << SceneManager::activeSceneName() << "\"";
    sink.Clear();
  }
  Engine::Shutdown();
  EXPECT_EQ(Problems(sink), "") << "at shutdown";
}

}  // namespace
}  // namespace app::testing
