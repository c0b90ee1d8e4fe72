// The boot scene's network-facing managers: with nothing configured a boot and a few seconds
// of play contact nothing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/scenes.h"
#include "core/core_support.h"
#include "core/services_contract.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/http.h"
#include "engine/platform/storage.h"
#include "engine/platform/url_open.h"
#include "engine/scene.h"
#include "game/scene/puzzle_scene.h"
#include "runtime/node_port.h"
#include "runtime/startup.h"
#include "services/social/mn_facebook.h"
#include "services/social/mn_one_signal.h"
#include "services/social/mn_social.h"
#include "services/time/mn_world_time.h"
#include "services/web/mn_showcase.h"

namespace app::testing {
namespace {

using engine::Engine;
using engine::SceneManager;

// Open sockets of this process (any family).
int OpenSockets() {
  int n = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return -1;
  while (dirent* e = readdir(dir)) {
    char target[64] = {};
    const std::string path = std::string("/proc/self/fd/") + e->d_name;
    const ssize_t len = readlink(path.c_str(), target, sizeof target - 1);
    if (len > 0 && std::string(target, static_cast<std::size_t>(len)).starts_with("socket:")) ++n;
  }
  closedir(dir);
  return n;
}

// Processes whose parent is this one.
int ChildProcesses() {
  int n = 0;
  const std::string self = std::to_string(getpid());
  DIR* dir = opendir("/proc");
  if (!dir) return -1;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::ifstream status(std::string("/proc/") + e->d_name + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("PPid:")) {
        std::istringstream in(line.substr(5));
        std::string ppid;
        in >> ppid;
        if (ppid == self) ++n;
        break;
      }
  }
  closedir(dir);
  return n;
}

class BootNetworkTest : public rEri::testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Reset();
  }
  void TearDown() override {
    Reset();
    CoreTest::TearDown();
  }
  static void Reset() {
    rEri::MnSingleton::ResetForTests();
    rEri::MnThread::ResetForTests();
    SceneManager::ClearBuild();
    engine::Application::SetPersistentDataPath("");
  }
};

TEST_F(BootNetworkTest, WithNothingConfiguredTheBootContactsNothing) {
  rEri::InstallNodePort();
  RegisterScenes();
  const int sockets = OpenSockets();
  const int children = ChildProcesses();
  engine::LogSink sink;
  ASSERT_TRUE(SceneManager::LoadScene(puzzle_nodes::kBootSceneIndex));
  // Past the map's arrival and the showcase's start delay.
  for (int frame = 0; frame < 6 * 60; ++frame) Engine::Step(1.0f / 60);
  ASSERT_EQ(SceneManager::activeSceneIndex(), puzzle_nodes::kMapSceneIndex);

  // The managers are there, kept across the load.
  EXPECT_TRUE(rEri::MnWorldTime::ins);
  EXPECT_TRUE(rEri::MnShowcase::ins);
  EXPECT_TRUE(rEri::MnFacebook::ins);
  EXPECT_TRUE(rEri::MnSocial::ins);
  EXPECT_TRUE(rEri::MnOneSignal::ins);
  EXPECT_TRUE(rEri::MnPhoton::ins);
  EXPECT_TRUE(rEri::MnMulti::ins);
  EXPECT_TRUE(rEri::MnRPC::ins);
  EXPECT_EQ(rEri::MnWorldTime::ins->DateTimeUtc().Year(), 2024) << "no time source moved the clock";

  EXPECT_EQ(engine::Http::Asked(), 0u) << "an HTTP request was asked for";
  EXPECT_EQ(engine::Http::Running(), 0);
  EXPECT_TRUE(engine::UrlOpener::Recorded().empty());
  EXPECT_EQ(OpenSockets(), sockets) << "a socket was opened";
  EXPECT_EQ(ChildProcesses(), children) << "a process was started";
  std::string problems;
  for (const auto& e : sink.Entries())
    if (e.type != engine::LogType::Log) problems += e.text + "\n";
  EXPECT_EQ(problems, "");
}

}  // namespace
}  // namespace app::testing
