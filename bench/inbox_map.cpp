// Mapping a 100-request "/me/apprequests" answer into the inbox's records, against simdjson
// parsing the same bytes. BM_MapVsParse runs both in each iteration and reports `ratio` =
// mapping time / parse time; target: within 3x.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "services/social/list_request.h"

namespace {

std::string Answer() {
  nlohmann::ordered_json data = nlohmann::ordered_json::array();
  for (int i = 0; i < 100; ++i) {
    const std::string n = std::to_string(i);
    data.push_back({{"id", "1234567890" + n + "_98765432" + n},
                    {"from", {{"name", "Sender Name " + n}, {"id", "10000000" + n}}},
                    {"to", {{"name", "Me Myself"}, {"id", "100000009999"}}},
                    {"message", "It is Your Turn"},
                    {"created_time", "2026-12-01T10:00:" + n + "+0000"},
                    {"data", std::to_string(1000 + i * 7)}});
  }
  nlohmann::ordered_json doc;
  doc["data"] = data;
  doc["paging"] = {{"cursors", {{"before", "QVFIUmFiY2RlZmdoaWprbG1ub3Bx"}, {"after", "QVFIUnN0dXZ3eHl6MDEyMzQ1Njc4"}}}};
  return doc.dump();
}

std::size_t Map(const std::string& text) {
  rEri::yFacebook::Invitations out;
  std::string error;
  rEri::yFacebook::ReadInvitations(text, out, error);
  return out.data.size();
}

std::size_t Parse(simdjson::dom::parser& parser, const simdjson::padded_string& text) {
  simdjson::dom::element root;
  if (parser.parse(text).get(root) != simdjson::SUCCESS) return 0;
  simdjson::dom::array data;
  if (root["data"].get_array().get(data) != simdjson::SUCCESS) return 0;
  return data.size();
}

void BM_InboxMap(benchmark::State& state) {
  const std::string text = Answer();
  for (auto _ : state) benchmark::DoNotOptimize(Map(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_InboxMap);

void BM_SimdjsonParse(benchmark::State& state) {
  const std::string text = Answer();
  const simdjson::padded_string padded(text);
  simdjson::dom::parser parser;
  for (auto _ : state) benchmark::DoNotOptimize(Parse(parser, padded));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SimdjsonParse);

// Both in each iteration, so the ratio compares the same machine state.
void BM_MapVsParse(benchmark::State& state) {
  const std::string text = Answer();
  const simdjson::padded_string padded(text);
  simdjson::dom::parser parser;
  using Clock = std::chrono::steady_clock;
  Clock::duration map{}, parse{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(Map(text));
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(Parse(parser, padded));
    const auto t2 = Clock::now();
    map += t1 - t0;
    parse += t2 - t1;
  }
  state.counters["ratio"] = parse.count() ? static_cast<double>(map.count()) / static_cast<double>(parse.count()) : 0.0;
}
BENCHMARK(BM_MapVsParse);

}  // namespace

BENCHMARK_MAIN();
