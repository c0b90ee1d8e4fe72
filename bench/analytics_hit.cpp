// The analytics hit client: (a) one event hit composed with the identity, four sticky values and
// a label that needs escaping, whose only allocation is the hit text; (b) a flush of 100 queued
// values through the facade, the manager and the front, each costing its one hit text and
// nothing else (the client is a dry run: hits are composed, not sent).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "core/services_contract.h"
#include "engine/engine.h"
#include "engine/platform/settings.h"
#include "engine/scene.h"
#include "services/analytics/analytics_front.h"
#include "services/analytics/google_analytics.h"

namespace {

using rEri::yAnalyticsGoogle::Fields;
using rEri::yAnalyticsGoogle::GoogleAnalyticsPlatform;
using rEri::yAnalyticsGoogle::GoogleAnalyticsVy;
using rEri::yAnalyticsGoogle::HitBuilderEvent;

GoogleAnalyticsPlatform* MakeTracker() {
  engine::Settings::Set("analytics.host", "127.0.0.1");
  engine::Settings::Set("analytics.port", "8443");
  auto* t = engine::GameObject::Create("Tracker")->AddComponent<GoogleAnalyticsPlatform>();
  t->bundleIdentifier = "com.tovrin.game";
  t->appName = "Tovrin";
  t->appVersion = "Tovrin-17-Android";
  t->clientId = "0123456789abcdef0123456789abcdef";
  t->trackingCode = "UA-12345678-1";
  t->trackingCodeSet = true;
  t->dryRun = true;
  t->InitializeTracker();
  t->SetTrackerVal(Fields::DEVELOPER_ID, "tovrin");
  t->SetTrackerVal(Fields::USER_ID, "player-0042");
  t->SetTrackerVal(Fields::SCREEN_RESOLUTION, "1080x1920");
  t->SetTrackerVal(Fields::TITLE, "Map");
  return t;
}

void BM_EventHit(benchmark::State& state) {
  engine::Engine::Reset();
  GoogleAnalyticsPlatform* tracker = MakeTracker();
  HitBuilderEvent event;
  event.SetEventCategory("Ads").SetEventAction("BannerBottom:OnLoad").SetEventLabel("Adapter: mediation & co").SetEventValue("0");
  const std::uint64_t before = bench::AllocCount();
  for (auto _ : state) {
    std::string hit = tracker->ComposeEvent(event);
    benchmark::DoNotOptimize(hit.data());
  }
  bench::ReportAllocations(state, before);
  engine::Engine::Reset();
}
BENCHMARK(BM_EventHit);

// One queued value: sends its event the way a value node does.
class Queued final : public rEri::IAnalyticsSend {
 public:
  explicit Queued(std::string name) : name_(std::move(name)) {}
  void AnalyticsSend() override { rEri::StAnalytics::LogEvent("Value", name_, "", "1"); }

 private:
  std::string name_;
};

void BM_Flush100(benchmark::State& state) {
  engine::Engine::Reset();
  rEri::StAnalytics::ResetForTests();
  rEri::Analytics::MnAnalyticsGoogle::ResetForTests();
  engine::GameObject* go = engine::GameObject::Create("Analytics");
  go->AddComponent<rEri::MnAnalytics>();
  GoogleAnalyticsPlatform* tracker = MakeTracker();
  auto* logger = go->AddComponent<GoogleAnalyticsVy>();
  logger->tracker = tracker;
  auto* front = go->AddComponent<rEri::Analytics::MnAnalyticsGoogle>();
  front->tracker = tracker;
  front->logger = logger;
  front->sendLaunchEvent = false;
  front->Init();
  std::vector<std::unique_ptr<Queued>> values;
  for (int i = 0; i < 100; ++i) values.push_back(std::make_unique<Queued>("value" + std::to_string(i)));
  rEri::StAnalytics::arrayAnalytics.reserve(100);
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    for (auto& v : values) rEri::StAnalytics::arrayAnalytics.push_back(v.get());
    const std::uint64_t before = bench::AllocCount();
    rEri::StAnalytics::AnalyticsSend();
    allocs += bench::AllocCount() - before;
  }
  state.counters["allocs_per_value"] =
      benchmark::Counter(static_cast<double>(allocs) / 100.0 / static_cast<double>(state.iterations() ? state.iterations() : 1));
  rEri::StAnalytics::ResetForTests();
  engine::Engine::Reset();
}
BENCHMARK(BM_Flush100);

}  // namespace

BENCHMARK_MAIN();
