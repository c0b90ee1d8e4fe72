#pragma once
// A clean engine and clean framework statics around every node test, a listener recorder and
// an analytics sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_support.h"
#include "core/lifecycle.h"
#include "core/node_setting.h"
#include "core/player.h"
#include "core/services_contract.h"
#include "engine/engine.h"

namespace rEri::nodes_testing {

// The same clean slate as the core tests.
using rEri::testing::ResetFramework;

// Calls as "<what>@<current id>".
struct Calls {
  std::vector<std::string> log;

  void OnCall() { log.push_back("call@" + MnPlayer::CurrentId()); }
  void OnInt(std::int32_t v) { log.push_back(std::to_string(v) + "@" + MnPlayer::CurrentId()); }
  void OnFloat(float v) { log.push_back(std::to_string(v) + "@" + MnPlayer::CurrentId()); }
  void OnBool(bool v) { log.push_back(std::string(v ? "true" : "false") + "@" + MnPlayer::CurrentId()); }
};

struct AnalyticsEvents {
  std::vector<std::string> sent;
  void OnEvent(const std::string& category, const std::string& action, const std::string& label,
               const std::string& value) {
    sent.push_back(category + "|" + action + "|" + label + "|" + value);
  }
};

class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFramework();
    MnPlayer::CheckIsMy();  // "0" is the local player, as once the context exists
    StAnalytics::logEventSink = StAnalytics::EventSink::Bind(&events, &AnalyticsEvents::OnEvent);
  }
  void TearDown() override { ResetFramework(); }

  AnalyticsEvents events;
};

}  // namespace rEri::nodes_testing
