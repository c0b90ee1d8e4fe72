// The cooldown gate lets a call through once per interval of real time since start, and can tell
// the player how many seconds are left.
#include "toolkit/relay/cooldown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "services/messages/mn_popup_bar.h"
#include "toolkit/relay/relay_support.h"

namespace rEri::yNew {
namespace {

using rEri::testing::g_relayTrace;
using Strings = std::vector<std::string>;

class CooldownTest : public rEri::testing::RelayTest {
 protected:
  // Real time runs to `seconds` since start in frames of at most 0.1 s.
  static void RunTo(float seconds) {
    while (engine::Time::realtimeSinceStartup() + 0.1f <= seconds + 1e-4f) engine::Engine::Step(0.1f);
    const float rest = seconds - engine::Time::realtimeSinceStartup();
    if (rest > 1e-5f) engine::Engine::Step(rest);
  }
};

TEST_F(CooldownTest, RefusesWithinTheIntervalAndTellsTheSecondsLeft) {
  engine::GameObject* barObject = engine::GameObject::Create("Bar");
  auto* bar = barObject->AddComponent<MnPopupBar>();
  bar->text = barObject->AddComponent<engine::Text>();
  auto* gate = engine::GameObject::Create("gate")->AddComponent<MonoCooldown>();
  gate->intervalTime = 10;
  gate->canMessage = true;
  rEri::testing::TraceBool(gate->eventBool, "ready");
  RunTo(3.4f);
  gate->Call();
  EXPECT_EQ(g_relayTrace, Strings{"ready:false"});
  EXPECT_FLOAT_EQ(gate->lastTime, 0);
  EXPECT_EQ(bar->text->text, "please wait 7 seconds");
  RunTo(10);
  gate->Call();
  EXPECT_EQ(g_relayTrace, (Strings{"ready:false", "ready:true"}));
  EXPECT_NEAR(gate->lastTime, 10, 1e-4f);
  // The next interval counts from there; without canMessage nothing is shown.
  gate->canMessage = false;
  RunTo(19.5f);
  gate->Call();
  EXPECT_EQ(g_relayTrace.back(), "ready:false");
  RunTo(20.1f);
  gate->Call();
  EXPECT_EQ(g_relayTrace.back(), "ready:true");
}

TEST_F(CooldownTest, SilentWithoutWork) {
  auto* gate = engine::GameObject::Create("gate")->AddComponent<MonoCooldown>();
  gate->CanWork(false);
  rEri::testing::TraceBool(gate->eventBool, "ready");
  RunTo(1);
  gate->Call();
  EXPECT_TRUE(g_relayTrace.empty());
}

TEST_F(CooldownTest, WaitTextHasNoDecimals) {
  const std::pair<float, const char*> cases[] = {
      {6.6f, "please wait 7 seconds"}, {0.4f, "please wait 0 seconds"}, {9.5f, "please wait 10 seconds"}};
  for (const auto& [remaining, text] : cases) EXPECT_EQ(MonoCooldown::WaitText(remaining), text) << remaining;
}

}  // namespace
}  // namespace rEri::yNew
