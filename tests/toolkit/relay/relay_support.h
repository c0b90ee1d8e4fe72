#pragma once
// A clean engine and clean framework statics around each relay test, and one trace that every
// wired event writes to, so the order across components is visible.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events.h"
#include "core/lifecycle.h"
#include "core/player.h"
#include "engine/delegate.h"
#include "engine/engine.h"
#include "toolkit/utility/toolkit_reset.h"

namespace rEri::testing {

inline std::vector<std::string> g_relayTrace;

inline void ResetRelayWorld() {
  engine::Engine::Reset();
  MnPlayer::ResetForTests();
  BaseRegister::ResetForTests();
  ResetToolkitState();
  g_relayTrace.clear();
}

class RelayTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRelayWorld(); }
  void TearDown() override { ResetRelayWorld(); }
};

inline void TraceUnity(ToolEventClass::EventUnity& h, const std::string& token) {
  h.eventUnity.AddListener(engine::Delegate<void()>::Lambda(nullptr, &h, [token] { g_relayTrace.push_back(token); }));
}
inline void TraceBool(ToolEventClass::EventBool& h, const std::string& token) {
  h.eventBool.AddListener(engine::Delegate<void(bool)>::Lambda(
      nullptr, &h, [token](bool b) { g_relayTrace.push_back(token + (b ? ":true" : ":false")); }));
}

}  // namespace rEri::testing
