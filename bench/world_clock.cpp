// Cost of one world-clock refresh (day count, next boundary, the refresh node fired) with the
// device in a zone that is not UTC, so every call converts through the tz database; and of the
// three tick writes. The target for the refresh is under 5 us in a Release build.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/platform/datetime.h"
#include "engine/scene.h"
#include "nodes/node_key.h"
#include "nodes/node_value.h"
#include "nodes/node_void.h"
#include "services/time/mn_world_time.h"

namespace {

using rEri::yNode::NodeObject::NodeInt;
using rEri::yNode::NodeObject::NodeLong;
using rEri::yNode::NodeObject::NodeVoid;

rEri::MnWorldTime* Clock() {
  engine::Engine::Reset();
  if (!engine::TimeZones::SetLocalZone("Europe/Berlin")) return nullptr;
  auto* clock = engine::GameObject::Create("WorldTime")->AddComponent<rEri::MnWorldTime>();
  clock->dateTimeDefault.year = 2020;
  clock->totalDaysCurrent = rEri::yNode::NodeKey<NodeInt>("totalDaysCurrent").Define({.value = 0});
  clock->onRefresh = rEri::yNode::NodeKey<NodeVoid>("onRefresh").Define();
  clock->currentTicksUTC = rEri::yNode::NodeKey<NodeLong>("currentTicksUTC").Define({.value = 0});
  clock->currentTicksLocal = rEri::yNode::NodeKey<NodeLong>("currentTicksLocal").Define({.value = 0});
  clock->nextDayTicksUTC = rEri::yNode::NodeKey<NodeLong>("nextDayTicksUTC").Define({.value = 0});
  clock->nextDayTicksLocal = rEri::yNode::NodeKey<NodeLong>("nextDayTicksLocal").Define({.value = 0});
  clock->nextWeekTicksUTC = rEri::yNode::NodeKey<NodeLong>("nextWeekTicksUTC").Define({.value = 0});
  clock->nextWeekTicksLocal = rEri::yNode::NodeKey<NodeLong>("nextWeekTicksLocal").Define({.value = 0});
  engine::Engine::Step(0);
  clock->DateTimeUtc(*engine::DateTime::Make(2024, 6, 15, 14, 24));
  return clock;
}

void BM_WorldClockRefresh(benchmark::State& state) {
  rEri::MnWorldTime* clock = Clock();
  if (!clock) {
    state.SkipWithError("no Europe/Berlin zone");
    return;
  }
  for (auto _ : state) {
    clock->OnRefresh();
    benchmark::DoNotOptimize(clock->dateTimeNext);
  }
  engine::TimeZones::ResetForTests();
  engine::Engine::Reset();
}
BENCHMARK(BM_WorldClockRefresh);

void BM_WorldClockTickWrites(benchmark::State& state) {
  rEri::MnWorldTime* clock = Clock();
  if (!clock) {
    state.SkipWithError("no Europe/Berlin zone");
    return;
  }
  for (auto _ : state) {
    clock->WorkNow();
    clock->WorkDay();
    clock->WorkWeek();
  }
  engine::TimeZones::ResetForTests();
  engine::Engine::Reset();
}
BENCHMARK(BM_WorldClockTickWrites);

}  // namespace

BENCHMARK_MAIN();
