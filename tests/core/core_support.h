#pragma once
// A clean engine and clean framework statics around every framework test, and a component that
// records its hooks.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/lifecycle.h"
#include "core/node_setting.h"
#include "core/player.h"
#include "core/services_contract.h"
#include "core/app.h"
#include "engine/engine.h"

namespace rEri::testing {

inline void ResetFramework() {
  engine::Engine::Reset();
  MnPlayer::ResetForTests();
  BaseRegister::ResetForTests();
  NodeSetting::ResetForTests();
  MnRPC::ResetForTests();
  yApp::ResetForTests();
  StAnalytics::ResetForTests();
}

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFramework(); }
  void TearDown() override { ResetFramework(); }
};

// Hook trace, one token per call: A Awaked, S Started, E OnEnabled, D OnDisabled, X OnDestroyed,
// + / - SetActive(true / false), R+ / R- Register(true / false).
inline std::string g_trace;

class Recorder : public BaseRegister {
 public:
  bool withIds = false;            // tokens carry "@<current id>"
  std::string failIn;              // the token whose hook throws
  std::optional<bool> registered;  // what Register returns (default: its argument)
  std::vector<std::string> seen;   // free notes of a test

  bool Register(bool value) override {
    Hit(value ? "R+" : "R-");
    return registered.value_or(value);
  }

 protected:
  void Awaked() override { Hit("A"); }
  void Started() override { Hit("S"); }
  void OnEnabled() override { Hit("E"); }
  void OnDisabled() override {
    seen.push_back(baseMono.inDisable ? "inDisable" : "!inDisable");
    Hit("D");
  }
  void OnDestroyed() override {
    Hit("X");
    BaseRegister::OnDestroyed();
  }
  void SetActive(bool value) override {
    Hit(value ? "+" : "-");
    BaseRegister::SetActive(value);
  }

 private:
  void Hit(const std::string& token) {
    if (!g_trace.empty()) g_trace += ' ';
    g_trace += token;
    if (withIds) g_trace += "@" + MnPlayer::CurrentId();
    if (token == failIn) throw std::runtime_error("boom");
  }
};

}  // namespace rEri::testing
