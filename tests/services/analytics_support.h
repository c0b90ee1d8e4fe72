#pragma once
// The configuration and analytics tests: also clean settings, HTTP and device facts, key documents
// written to a temporary assets folder, and a request that is already finished.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/services_contract.h"
#include "engine/engine.h"
#include "engine/platform/device.h"
#include "engine/platform/http.h"
#include "engine/platform/resources.h"
#include "engine/platform/settings.h"
#include "engine/platform/storage.h"
#include "engine/scene.h"
#include "engine/threads.h"
#include "runtime/startup.h"
#include "services/configuration/mn_remote.h"
#include "services/services_reset.h"
#include "services_support.h"

namespace rEri::testing {

class AnalyticsRigTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    Reset();
    assets_ = std::filesystem::path(engine::Application::persistentDataPath()) /
              ("assets-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(assets_);
    std::filesystem::create_directories(assets_);
    engine::Resources::SetAssetsRoot(assets_.string());
  }
  void TearDown() override {
    Reset();
    engine::Resources::SetAssetsRoot("");
    std::error_code ec;
    std::filesystem::remove_all(assets_, ec);
    ServicesTest::TearDown();
  }

  static void Reset() {
    engine::Engine::Reset();
    ResetServicesState();
    engine::ResetDevice();
    RemoteFetch::allowed = true;
  }

  // Writes assets/<name>.json.
  void WriteAsset(const std::string& name, const std::string& text) {
    const auto path = assets_ / (name + ".json");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // A routine host kept across loads, as the boot scene has.
  static MnCoroutine* Host() {
    engine::GameObject* go = engine::GameObject::Create("Coroutine");
    return go->AddComponent<MnCoroutine>();
  }

  // Steps frames until `done` or 10 s of real time; true when it came.
  template <class F>
  static bool StepUntil(F done, float dt = 0.02f) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine::Engine::Step(dt);
    }
    return true;
  }

  std::filesystem::path assets_;
};

// A finished request with a given outcome.
class DoneRequest final : public engine::WebRequest {
 public:
  DoneRequest(std::string url, std::string error, std::string text)
      : url_(std::move(url)), error_(std::move(error)), text_(std::move(text)) {}
  const std::string& url() const override { return url_; }
  bool isDone() const override { return true; }
  const std::string& error() const override { return error_; }
  long responseCode() const override { return error_.empty() ? 200 : 0; }
  const std::string& text() const override { return text_; }
  const std::map<std::string, std::string>& GetResponseHeaders() const override { return headers_; }
  void Abort() override {}

 private:
  std::string url_, error_, text_;
  std::map<std::string, std::string> headers_;
};

}  // namespace rEri::testing
