// The frame loop's hooks and plan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"

using namespace engine;

namespace {

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};

TEST_F(FrameLoopTest, HooksChangedWhileHooksRunTakeEffectAtOnceForRemovalAndNextRunForAdding) {
  std::vector<std::string> log;
  int second = 0, late = 0;
  int first = Engine::AddFrameHook([&] {
    log.push_back("first");
    Engine::RemoveFrameHook(first);  // removes itself while running
    Engine::RemoveFrameHook(second);
    late = Engine::AddFrameHook([&] { log.push_back("late"); });
  });
  second = Engine::AddFrameHook([&] { log.push_back("second"); });
  Engine::AddFrameHook([&] { log.push_back("third"); });
  Engine::Step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
  log.clear();
  Engine::Step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"third", "late"}));
  Engine::RemoveFrameHook(late);
  log.clear();
  Engine::Step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"third"}));
}

}  // namespace
